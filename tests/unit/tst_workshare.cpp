// Work shared with a helper thread: every round runs on both threads and returns only
// when both are done, round after round, and the helper ends with its owner.

#include "base/workshare.h"

#include "support/testmain.h"
#include <QtTest>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

class TestWorkShare : public QObject {
    Q_OBJECT
private slots:
    void everyItemOnceInEveryRound();
};

void TestWorkShare::everyItemOnceInEveryRound()
{
    constexpr int Items = 500;
    std::vector<std::atomic<int>> done(Items);
    std::set<std::thread::id> threads;
    std::mutex threadsMutex;
    {
        WorkShare share;
        // Many short rounds: a wake-up lost between two rounds would hang here, and a
        // round that returned early would leave items of it undone.
        for (int round = 1; round <= 2000; ++round) {
            std::atomic<int> next{0};
            share.run([&] {
                {
                    std::lock_guard lock(threadsMutex);
                    threads.insert(std::this_thread::get_id());
                }
                for (int i; (i = next.fetch_add(7)) < Items;)
                    for (int j = i; j < qMin(Items, i + 7); ++j)
                        done[size_t(j)].fetch_add(1);
            });
            for (int i = 0; i < Items; ++i)
                if (done[size_t(i)].load() != round)
                    QFAIL(qPrintable(QStringLiteral("item %1 ran %2 times after round %3")
                                         .arg(i)
                                         .arg(done[size_t(i)].load())
                                         .arg(round)));
        }
    } // the helper is joined here
    QCOMPARE(threads.size(), size_t(2));
}

VORLA_TEST_GUILESS_MAIN(TestWorkShare)
#include "tst_workshare.moc"
