#pragma once

#include "FuzzEntries.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The body of LLVMFuzzerTestOneInput: an input the entry finds mishandled
// is a crash to libFuzzer, which keeps it.
inline int RunFuzzEntry(QString (*entry)(const QByteArray&), const uint8_t* data, size_t size)
{
    // Not copied: a read past the input's end is caught by AddressSanitizer
    // instead of landing on a terminating zero that the stored bytes lack.
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString broken = entry(input);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "fuzz entry: %s\n", qUtf8Printable(broken));
        std::abort();
    }
    return 0;
}
