#pragma once

#include "core/ListReader.h"

// The console reads lists and works out long sorts off the window's thread
// and goes on from the window's event loop. A test that loads a list runs
// its own loop until what follows the load has run: the application's list
// reader idle (every continuation called) and no grid still working out
// rows, and the presses queued meanwhile gone by. False when that took
// longer than `timeoutMs`.
bool WaitForLists(int timeoutMs = 60000);

// One read of `reader`, its result waited for in the test's own loop.
ListReadResult ReadAndWait(CListReader& reader, ListReadRequest request);
