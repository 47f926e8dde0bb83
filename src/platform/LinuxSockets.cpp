/*
 * Finds the process's connected stream sockets by walking its descriptor table in /proc, and shuts
 * one down on request.
 */
#include "platform/Sockets.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>

std::vector<intptr_t> ConnectedStreamSockets()
{
    std::vector<intptr_t> sockets;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return sockets;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the descriptor that reads this folder,
        // which closedir ends below.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(folder))
            continue;
        struct stat status = {};
        int type = 0;
        socklen_t typeLength = sizeof type;
        sockaddr_storage peer = {};
        socklen_t peerLength = sizeof peer;
        // getpeername fails for a socket without a peer, so listening and unconnected ones are
        // left out.
        if (fstat(int(fd), &status) == 0 && S_ISSOCK(status.st_mode) &&
            getsockopt(int(fd), SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 &&
            type == SOCK_STREAM &&
            getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0)
            sockets.push_back(fd);
    }
    closedir(folder);
    return sockets;
}

void ShutDownSocket(intptr_t socket)
{
    shutdown(int(socket), SHUT_RDWR);
}
