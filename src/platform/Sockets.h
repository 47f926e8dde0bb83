#pragma once

#include <cstdint>
#include <vector>

// The process's connected stream sockets, as descriptors. A database driver
// keeps its connection's socket to itself: comparing the list before and
// after a connection is opened tells which socket the connection uses.
std::vector<intptr_t> ConnectedStreamSockets();

// Ends both directions of a socket without closing it (its descriptor stays
// its owner's): whoever waits on it wakes at once and sees the connection
// end.
void ShutDownSocket(intptr_t socket);
