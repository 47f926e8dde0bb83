#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// The threads a long list's sort or filter runs on, and the one way it
// shares its work among them.

// How many threads work on one long list: the processor's, at most 8.
inline int ReportWorkerThreads()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

// Runs fn(0) … fn(parts - 1) on `threads` threads, the calling one among
// them, each taking the next part when done with one; returns when all have
// run.
template <class Fn> void ForEachPart(int threads, size_t parts, const Fn& fn)
{
    if (threads < 2 || parts < 2) {
        for (size_t part = 0; part < parts; ++part)
            fn(part);
        return;
    }
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t part = next++; part < parts; part = next++)
            fn(part);
    };
    std::vector<std::thread> helpers;
    const size_t helperCount = std::min(size_t(threads), parts) - 1;
    for (size_t i = 0; i < helperCount; ++i)
        helpers.emplace_back(run);
    run();
    for (std::thread& helper : helpers)
        helper.join();
}
