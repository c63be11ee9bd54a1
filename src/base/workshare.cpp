/*
 * run hands the helper a pointer to the work under the mutex and bumps the round counter to wake
 * it. It then runs the same work itself and waits until the helper reports that round done. The
 * helper starts lazily on the first call and sleeps on m_wake between rounds.
 */
#include "base/workshare.h"

#include <system_error>

WorkShare::~WorkShare()
{
    if (!m_helper.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_helper.join();
}

void WorkShare::run(const std::function<void()>& part)
{
    if (!m_helper.joinable() && !m_noHelper) {
        try {
            m_helper = std::thread([this] { helperLoop(); });
        } catch (const std::system_error&) {
            m_noHelper = true; // out of threads: the work is done here alone
        }
    }
    if (m_noHelper) {
        part();
        return;
    }
    unsigned round;
    {
        std::lock_guard lock(m_mutex);
        m_part = &part;
        round = ++m_round;
    }
    m_wake.notify_one();
    part();
    std::unique_lock lock(m_mutex);
    // This wait keeps part alive, since the helper holds only a pointer to it.
    m_doneSignal.wait(lock, [&] { return m_doneRound == round; });
    m_part = nullptr;
}

void WorkShare::helperLoop()
{
    unsigned seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_round != seen; });
        if (m_quit)
            return;
        seen = m_round;
        const std::function<void()>* part = m_part;
        lock.unlock();
        (*part)();
        lock.lock();
        m_doneRound = seen;
        m_doneSignal.notify_one();
    }
}
