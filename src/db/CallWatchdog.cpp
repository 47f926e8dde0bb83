/*
 * Runs one lasting thread that shuts down a call's sockets when its deadline passes. A Watch arms
 * the shared watchdog on construction and disarms it on destruction; the mutex guards the state
 * both sides use, and the condition variable wakes the thread for a new deadline or the stop.
 */
#include "db/CallWatchdog.h"

#include "platform/Sockets.h"

CCallWatchdog& CCallWatchdog::Instance()
{
    static CCallWatchdog watchdog;
    return watchdog;
}

CCallWatchdog::~CCallWatchdog()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

CCallWatchdog::Watch::Watch(const std::vector<intptr_t>& sockets, int seconds)
{
    if (seconds <= 0 || sockets.empty())
        return;
    Instance().Arm(sockets, std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
    m_bArmed = true;
}

CCallWatchdog::Watch::~Watch()
{
    if (m_bArmed)
        Instance().Disarm();
}

bool CCallWatchdog::Watch::Expired() const
{
    if (!m_bArmed)
        return false;
    CCallWatchdog& watchdog = Instance();
    const std::lock_guard<std::mutex> lock(watchdog.m_mutex);
    return watchdog.m_bExpired;
}

void CCallWatchdog::Arm(const std::vector<intptr_t>& sockets,
                        std::chrono::steady_clock::time_point deadline)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The thread starts with the first armed call and then serves later ones.
        if (!m_thread.joinable())
            m_thread = std::thread(&CCallWatchdog::Run, this);
        m_sockets = sockets;
        m_deadline = deadline;
        m_bArmed = true;
        m_bExpired = false;
    }
    m_wake.notify_all();
}

bool CCallWatchdog::Disarm()
{
    // Once this returns the sockets are left alone: the descriptors may be
    // closed and reused as soon as the call is over.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_bArmed = false;
    m_sockets.clear();
    return m_bExpired;
}

void CCallWatchdog::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop) {
        // Nothing to time: no call runs, or its sockets were already shut down; the expired flag
        // stays set until the next Arm.
        if (!m_bArmed || m_bExpired) {
            m_wake.wait(lock);
            continue;
        }
        if (m_wake.wait_until(lock, m_deadline) != std::cv_status::timeout)
            continue;
        // Disarm does not wake the thread, so a wait can run out after its call ended or a later
        // one began; the state is checked again before sockets are touched.
        if (m_bArmed && !m_bExpired && std::chrono::steady_clock::now() >= m_deadline) {
            for (const intptr_t socket : m_sockets)
                ShutDownSocket(socket);
            m_bExpired = true;
        }
    }
}
