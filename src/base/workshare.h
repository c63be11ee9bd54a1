#pragma once
// Runs one piece of work on the calling thread and on a helper thread at once, and
// returns when both are done: for a loop over many independent items whose cost is
// mostly waiting on the kernel (examining the entries of a large folder), which two
// processors do in about half the time. The work shares its items out itself, for
// example by an atomic counter, so that a helper that starts late or is slowed down
// takes fewer.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class WorkShare {
public:
    WorkShare() = default;
    /// Waits for the helper to end (it is idle between calls).
    ~WorkShare();
    WorkShare(const WorkShare&) = delete;
    WorkShare& operator=(const WorkShare&) = delete;

    /// Runs part() here and on the helper, started by the first call; alone here when
    /// no thread can be started. part must be safe to run on two threads at once.
    void run(const std::function<void()>& part);

private:
    void helperLoop();

    std::thread m_helper;
    bool m_noHelper = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_doneSignal;
    const std::function<void()>* m_part = nullptr; // guarded by m_mutex
    unsigned m_round = 0;                          // guarded by m_mutex
    unsigned m_doneRound = 0;                      // guarded by m_mutex
    bool m_quit = false;                           // guarded by m_mutex
};
