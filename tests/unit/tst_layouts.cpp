// The layouts and favorites stores on real files in a temporary folder.

#include "stores/ttablayout.h"

#include "support/testfiles.h"
#include "support/testmain.h"
#include <QtTest>

namespace {

// Used only as a longname, written into the file as it is and compared byte for byte.
const QString ComputerPath = QStringLiteral("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");

// On failure QVERIFY returns from this helper only, not from the test that called it; the file is
// closed when f goes out of scope.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// One temporary folder serves every slot; init runs before each slot and each data row and removes
// both files, so every test starts with neither file present.
class TestLayouts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void layoutFileOfOneLayout();
    void favoriteFileOfOneFavorite();
    void savingAgainReplacesAndMovesToTheEnd_data();
    void savingAgainReplacesAndMovesToTheEnd();
    void restoringFindsNamesInAnyLetterCase();
    void filesThatAreNotStores_data();
    void filesThatAreNotStores();
    void removingDropsForeignElements();
    void severalFavoritesOfOneName();
    void noLockFileIsLeft();

private:
    QTemporaryDir m_dir;
    QString m_layouts;
    QString m_favorites;
    // Each store method is given the file path, so one store object serves every test.
    TTabLayout m_layoutStore;
    TTabFavorites m_favoriteStore;
};

void TestLayouts::init()
{
    QVERIFY(m_dir.isValid());
    m_layouts = m_dir.filePath(QStringLiteral("layouts.xml"));
    m_favorites = m_dir.filePath(QStringLiteral("favorites.xml"));
    QFile::remove(m_layouts);
    QFile::remove(m_favorites);
}

void TestLayouts::layoutFileOfOneLayout()
{
    // Saved into a missing file: six lines, the tabs in order, shortname before longname.
    QVERIFY(m_layoutStore.WriteLayout(m_layouts, QStringLiteral("Work"),
                                      {{QStringLiteral("Windows"), QStringLiteral("C:\\Windows")},
                                       {QStringLiteral("我的电脑"), ComputerPath}}));
    // The expected bytes fix the format: CRLF line ends, one more space of indent per level, and a
    // space before each "/>".
    QCOMPARE(readFile(m_layouts),
             QByteArray("<layouts>\r\n"
                        " <layout name=\"Work\">\r\n"
                        "  <tab shortname=\"Windows\" longname=\"C:\\Windows\" />\r\n"
                        "  <tab shortname=\"我的电脑\" "
                        "longname=\"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\" />\r\n"
                        " </layout>\r\n"
                        "</layouts>\r\n"));
    QCOMPARE(m_layoutStore.ListLayouts(m_layouts), QStringList{"Work"});
    // Creating the file again replaces the saved layout with an empty root element.
    QVERIFY(m_layoutStore.CreateLayoutsFile(m_layouts));
    QCOMPARE(readFile(m_layouts), QByteArray("<layouts />\r\n"));
}

void TestLayouts::favoriteFileOfOneFavorite()
{
    // A favorite keeps its name and both tab fields on a single element.
    QVERIFY(
        m_favoriteStore.WriteFavorite(m_favorites, QStringLiteral("Sys"),
                                      {QStringLiteral("Windows"), QStringLiteral("C:\\Windows")}));
    QCOMPARE(
        readFile(m_favorites),
        QByteArray("<favorites>\r\n"
                   " <favorite name=\"Sys\" shortname=\"Windows\" longname=\"C:\\Windows\" />\r\n"
                   "</favorites>\r\n"));
    QCOMPARE(m_favoriteStore.ListFavorites(m_favorites), QStringList{"Sys"});
}

// Each row gives the name saved third, whether that save counts as new, and the order of names
// after it; a name differing only in letter case replaces the old entry, takes the new spelling
// and moves to the end, so Work, Home plus "work" gives Home, work.
void TestLayouts::savingAgainReplacesAndMovesToTheEnd_data()
{
    QTest::addColumn<QString>("again");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("same name") << "Work" << false << QStringList{"Home", "Work"};
    QTest::newRow("other letter case") << "work" << false << QStringList{"Home", "work"};
    QTest::newRow("new name") << "Play" << true << QStringList{"Work", "Home", "Play"};
}

void TestLayouts::savingAgainReplacesAndMovesToTheEnd()
{
    QFETCH(QString, again);
    QFETCH(bool, isNew);
    QFETCH(QStringList, names);
    const QList<StoredTab> three{{"a", "/a"}, {"b", "/b"}, {"c", "/c"}};
    const QList<StoredTab> two{{"x", "/x"}, {"y", "/y"}};
    QVERIFY(m_layoutStore.WriteLayout(m_layouts, QStringLiteral("Work"), three));
    QVERIFY(m_layoutStore.WriteLayout(m_layouts, QStringLiteral("Home"), three));
    // WriteLayout returns true only for a new name and false when it replaces one.
    QCOMPARE(m_layoutStore.WriteLayout(m_layouts, again, two), isNew);
    QCOMPARE(m_layoutStore.ListLayouts(m_layouts), names);
    QCOMPARE(m_layoutStore.ReadLayout(m_layouts, again), std::optional(two));

    QVERIFY(m_favoriteStore.WriteFavorite(m_favorites, QStringLiteral("Work"), three[0]));
    QVERIFY(m_favoriteStore.WriteFavorite(m_favorites, QStringLiteral("Home"), three[1]));
    QCOMPARE(m_favoriteStore.WriteFavorite(m_favorites, again, two[0]), isNew);
    QCOMPARE(m_favoriteStore.ListFavorites(m_favorites), names);
    // ReadFavorites gives every favorite of the name, and after the replacement only one is left.
    QCOMPARE(m_favoriteStore.ReadFavorites(m_favorites, again), QList<StoredTab>{two[0]});
}

void TestLayouts::restoringFindsNamesInAnyLetterCase()
{
    // A hand-edited file: capitals in element names, a layout without tabs, a foreign
    // element among the tabs, two layouts of one name (the last one counts).
    writeAll(m_layouts,
             "<Layouts>\r\n"
             " <Layout name=\"Work\"><TAB shortname=\"a\" longname=\"/a\"/>"
             "<note/><tab longname=\"/b\"/></Layout>\r\n"
             " <layout name=\"Empty\"/>\r\n"
             " <layout name=\"twice\"><tab shortname=\"1\" longname=\"/1\"/></layout>\r\n"
             " <layout name=\"TWICE\"><tab shortname=\"2\" longname=\"/2\"/></layout>\r\n"
             "</Layouts>\r\n");
    // "work" finds Work; the capitalised TAB counts, the note element is skipped and a tab without
    // shortname reads as an empty one. Empty gives an empty list, which differs from nullopt;
    // "Twice" gets the later layout; an unknown or empty name gives nullopt.
    const struct {
        const char* name;
        std::optional<QList<StoredTab>> tabs;
    } cases[] = {
        {"work", QList<StoredTab>{{"a", "/a"}, {"", "/b"}}},
        {"Empty", QList<StoredTab>{}},
        {"Twice", QList<StoredTab>{{"2", "/2"}}},
        {"Nowhere", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        QVERIFY2(m_layoutStore.ReadLayout(m_layouts, QString::fromUtf8(c.name)) == c.tabs, c.name);
}

void TestLayouts::filesThatAreNotStores_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("other root") << QByteArray("<settings><layout name=\"Work\"/></settings>");
    QTest::newRow("no element") << QByteArray("just text");
    QTest::newRow("empty") << QByteArray();
}

void TestLayouts::filesThatAreNotStores()
{
    // Nothing is listed or restored, and nothing is written over them.
    QFETCH(QByteArray, content);
    writeAll(m_layouts, content);
    writeAll(m_favorites, content);
    QVERIFY(m_layoutStore.ListLayouts(m_layouts).isEmpty());
    QVERIFY(!m_layoutStore.ReadLayout(m_layouts, QStringLiteral("Work")));
    // A file with another root is refused, not overwritten, and removing from it leaves the bytes
    // unchanged.
    QVERIFY(!m_layoutStore.WriteLayout(m_layouts, QStringLiteral("Work"), {{"a", "/a"}}));
    m_layoutStore.RemoveLayout(m_layouts, QStringLiteral("Work"));
    QCOMPARE(readFile(m_layouts), content);
    QVERIFY(!m_favoriteStore.WriteFavorite(m_favorites, QStringLiteral("Work"), {"a", "/a"}));
    m_favoriteStore.RemoveFavorite(m_favorites, QStringLiteral("Work"));
    QCOMPARE(readFile(m_favorites), content);
}

void TestLayouts::removingDropsForeignElements()
{
    writeAll(m_layouts, "<layouts><junk name=\"x\"/><layout name=\"Keep\" extra=\"1\">"
                        "<tab longname=\"/k\"/><other/></layout></layouts>");
    // Removing a name that is not there still rewrites the file: the junk element, the extra
    // attribute and the other child are dropped, and the missing shortname is written as empty.
    m_layoutStore.RemoveLayout(m_layouts, QStringLiteral("nobody"));
    QCOMPARE(readFile(m_layouts), QByteArray("<layouts>\r\n"
                                             " <layout name=\"Keep\">\r\n"
                                             "  <tab shortname=\"\" longname=\"/k\" />\r\n"
                                             " </layout>\r\n"
                                             "</layouts>\r\n"));
    writeAll(m_favorites, "<favorites><junk/><favorite longname=\"/s\" name=\"Sys\"/>"
                          "<favorite name=\"Gone\"/></favorites>");
    m_favoriteStore.RemoveFavorite(m_favorites, QStringLiteral("GONE"));
    QCOMPARE(readFile(m_favorites),
             QByteArray("<favorites>\r\n"
                        " <favorite name=\"Sys\" shortname=\"\" longname=\"/s\" />\r\n"
                        "</favorites>\r\n"));
    // Removing from a missing file writes nothing.
    QFile::remove(m_layouts);
    m_layoutStore.RemoveLayout(m_layouts, QStringLiteral("Keep"));
    QVERIFY(!QFile::exists(m_layouts));
}

void TestLayouts::severalFavoritesOfOneName()
{
    // Three favorites with two of them under "sys" in different letter cases.
    writeAll(m_favorites, "<favorites><favorite name=\"sys\" shortname=\"a\" longname=\"/a\"/>"
                          "<favorite name=\"Other\" shortname=\"o\" longname=\"/o\"/>"
                          "<favorite name=\"Sys\" shortname=\"b\" longname=\"/b\"/></favorites>");
    const QList<StoredTab> both{{"a", "/a"}, {"b", "/b"}};
    // Every favorite of a name is collected in file order, whatever its letter case; an unknown or
    // empty name matches nothing.
    QCOMPARE(m_favoriteStore.ReadFavorites(m_favorites, QStringLiteral("SYS")), both);
    QVERIFY(m_favoriteStore.ReadFavorites(m_favorites, QStringLiteral("nope")).isEmpty());
    QVERIFY(m_favoriteStore.ReadFavorites(m_favorites, QString()).isEmpty());
}

void TestLayouts::noLockFileIsLeft()
{
    QVERIFY(m_layoutStore.WriteLayout(m_layouts, QStringLiteral("Work"), {{"a", "/a"}}));
    // Removing the only layout still leaves layouts.xml in place.
    m_layoutStore.RemoveLayout(m_layouts, QStringLiteral("Work"));
    QVERIFY(m_favoriteStore.WriteFavorite(m_favorites, QStringLiteral("Sys"), {"a", "/a"}));
    // Hidden files are listed as well, so a leftover lock or temporary file would show up next to
    // the two store files.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"favorites.xml", "layouts.xml"}));
}

VORLA_TEST_GUILESS_MAIN(TestLayouts)
#include "tst_layouts.moc"
