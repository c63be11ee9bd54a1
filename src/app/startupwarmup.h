#pragma once
// Start-up work that needs nothing of the program but whose results the window's first
// frame needs: done on a thread of its own while the user-interface thread connects to
// the display and builds the window, so that the window shows sooner.

#include <thread>

class StartupWarmup {
public:
    /// Starts the work; made first thing in main.
    StartupWarmup();
    /// Waits for the work (long done by then).
    ~StartupWarmup();
    StartupWarmup(const StartupWarmup&) = delete;
    StartupWarmup& operator=(const StartupWarmup&) = delete;

private:
    std::thread m_thread;
};
