// The stored window geometry brought onto the screens.

#include "chrome/windowplacement.h"

#include "support/testmain.h"
#include <QtTest>

using windowplacement::placeOnScreens;

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void place_data();
    void place();
    void numbersAtTheEndsOfInt();
};

void TestWindowPlacement::place_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<QRect>("expected");

    // A window that is too large is cut to the area's width and to 30 less than its height (1024
    // to 994, 992 to 962). One past the right edge moves until its right side meets that edge
    // (1280 - 600 = 680, 1280 - 800 = 480).
    const QRect screen(0, 0, 1280, 1024);
    const QRect panelled(0, 32, 1280, 992); // a panel along the top
    const QList<QRect> one{screen};
    const QList<QRect> two{screen, QRect(1280, 0, 1920, 1080)};

    QTest::newRow("the first start's window stays")
        << QRect(175, 174, 600, 450) << one << QRect(175, 174, 600, 450);
    QTest::newRow("100000 square is bounded and shown whole")
        << QRect(175, 174, 100000, 100000) << one << QRect(0, 0, 1280, 994);
    QTest::newRow("32767 square under a panel")
        << QRect(0, 0, 32767, 32767) << QList<QRect>{panelled} << QRect(0, 32, 1280, 962);
    // At -32000 the window is far off every area, so it returns to the area's corner. At -300
    // enough of its top edge stays on screen, so it keeps its place.
    QTest::newRow("-32000 is brought back")
        << QRect(-32000, -32000, 600, 450) << one << QRect(0, 0, 600, 450);
    QTest::newRow("partly off the left with its title bar to grab")
        << QRect(-300, 100, 600, 450) << one << QRect(-300, 100, 600, 450);
    QTest::newRow("title bar above the screen")
        << QRect(100, -20, 600, 450) << one << QRect(100, 0, 600, 450);
    QTest::newRow("title bar under a panel")
        << QRect(100, 0, 600, 450) << QList<QRect>{panelled} << QRect(100, 32, 600, 450);
    QTest::newRow("only a corner of the title bar on the screen")
        << QRect(1250, 500, 600, 450) << one << QRect(680, 500, 600, 450);
    QTest::newRow("on the second screen")
        << QRect(1500, 100, 800, 600) << two << QRect(1500, 100, 800, 600);
    QTest::newRow("the second screen is gone")
        << QRect(2000, 100, 800, 600) << one << QRect(480, 100, 800, 600);
    // A negative width gives way to the 400 by 300 minimum, which wins even over a 320 by 240
    // screen.
    QTest::newRow("a size below the minimum")
        << QRect(10, 10, -5, 20) << one << QRect(10, 10, 400, 300);
    QTest::newRow("a screen smaller than the minimum")
        << QRect(50, 50, 600, 450) << QList<QRect>{QRect(0, 0, 320, 240)} << QRect(0, 0, 400, 300);
}

void TestWindowPlacement::place()
{
    QFETCH(QRect, stored);
    QFETCH(QList<QRect>, areas);
    QFETCH(QRect, expected);
    // The last argument is the minimum size that the expected rectangles never go below.
    QCOMPARE(placeOnScreens(stored.left(), stored.top(), stored.width(), stored.height(), areas,
                            QSize(400, 300)),
             expected);
}

void TestWindowPlacement::numbersAtTheEndsOfInt()
{
    const QList<QRect> one{QRect(0, 0, 1280, 1024)};
    // Extreme ints must not overflow. The first call matches the oversized window, and in the
    // second the minimum size sits at y 694, whose bottom, 694 + 300 = 994, is the same limit.
    QCOMPARE(placeOnScreens(INT_MAX, INT_MIN, INT_MAX, INT_MAX, one, QSize(400, 300)),
             QRect(0, 0, 1280, 994));
    QCOMPARE(placeOnScreens(INT_MIN, INT_MAX, INT_MIN, INT_MIN, one, QSize(400, 300)),
             QRect(0, 694, 400, 300));
}

VORLA_TEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
