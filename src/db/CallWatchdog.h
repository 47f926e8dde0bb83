#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Ends a database call whose server has stopped answering. The driver's
// query timeout only asks the server to stop a slow statement; a server
// that is hung, stopped or cut off behind a connection that stays up never
// acts on it, and the driver waits on its socket for good with the window
// frozen. Past its time the watchdog shuts the connection's sockets down
// from a thread of its own: the driver's wait then ends in a communication
// failure, which the session handles like any other.
class CCallWatchdog
{
public:
    static CCallWatchdog& Instance();

    // Watches one call for as long as it lives: once `seconds` have passed
    // (0: never) the sockets are shut down. Only one call runs at a time.
    class Watch
    {
    public:
        Watch(const std::vector<intptr_t>& sockets, int seconds);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

        // True when the watchdog ended the call.
        bool Expired() const;

    private:
        bool m_bArmed = false;
    };

    ~CCallWatchdog();

private:
    CCallWatchdog() = default;
    void Arm(const std::vector<intptr_t>& sockets, std::chrono::steady_clock::time_point deadline);
    bool Disarm();
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_bStop = false;
    bool m_bArmed = false;
    bool m_bExpired = false;
    std::vector<intptr_t> m_sockets;
    std::chrono::steady_clock::time_point m_deadline;
};
