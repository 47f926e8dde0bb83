#include "platform/Console.h"

#include <cstdio>

#include <windows.h>

namespace {

bool HasHandle(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

} // namespace

void UseStartingConsole()
{
    // Output already redirected (a pipe, a file, Wine's terminal) stays so.
    if (HasHandle(STD_OUTPUT_HANDLE) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}
