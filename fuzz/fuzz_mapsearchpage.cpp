/*
 * Hands each libFuzzer input to the map search page check; no set-up is needed.
 */
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzEntry(&FuzzMapSearchPage, data, size);
}
