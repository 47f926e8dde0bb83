#include "platform/Sockets.h"

#include <algorithm>

#include <windows.h>
#include <winsock2.h>

namespace {

// Winsock answers only after WSAStartup; the count is the process's, so
// this one start is harmless beside the drivers' own.
bool WinsockStarted()
{
    static const bool started = [] {
        WSADATA data = {};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

} // namespace

std::vector<intptr_t> ConnectedStreamSockets()
{
    std::vector<intptr_t> sockets;
    if (!WinsockStarted())
        return sockets;
    // Windows lists no socket of a process; a socket is a kernel handle,
    // and handles are small multiples of four, reused lowest first. Every
    // value up to well past the process's handle count is asked whether it
    // is a connected stream socket (any other handle gets WSAENOTSOCK).
    DWORD handleCount = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handleCount);
    const uintptr_t last = uintptr_t(std::max<DWORD>(4096, handleCount * 8)) * 4;
    for (uintptr_t value = 4; value <= last; value += 4) {
        const SOCKET socket = SOCKET(value);
        int type = 0;
        int typeLength = sizeof type;
        sockaddr_storage peer = {};
        int peerLength = sizeof peer;
        if (getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &typeLength) ==
                0 &&
            type == SOCK_STREAM &&
            getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0)
            sockets.push_back(intptr_t(value));
    }
    return sockets;
}

void ShutDownSocket(intptr_t socket)
{
    shutdown(SOCKET(socket), SD_BOTH);
}
