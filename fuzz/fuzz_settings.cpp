#include "FuzzTarget.h"

#include <QtGlobal>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The password read must be the file's.
    qunsetenv("TOLVANE_DB_PASSWORD");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzEntry(&FuzzSettings, data, size);
}
