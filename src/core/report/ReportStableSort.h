#pragma once

#include "core/report/ReportWorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

// The pieces of output one merge task writes, and below which a list is
// sorted on one thread.
constexpr size_t kStableSortPart = 32768;

// How many elements of `a` come before the k-th place when a and b (both
// sorted) are merged stably, a's elements first among equals.
template <class It, class Less>
size_t SplitOfMerge(It a, size_t na, It b, size_t nb, size_t k, const Less& less)
{
    size_t low = k > nb ? k - nb : 0;
    size_t high = std::min(k, na);
    while (low < high) {
        const size_t i = low + (high - low) / 2;
        const size_t j = k - i;
        // a[i] goes before b[j - 1]: the split lies after i.
        if (j > 0 && !less(b[j - 1], a[i]))
            low = i + 1;
        else
            high = i;
    }
    return low;
}

// std::stable_sort, on several threads for long lists: two runs a thread
// sorted side by side, then merged pairwise, each merge cut into pieces of
// the output. The result is the same: a stable sort has one outcome. False
// when cancelled, with `items` in some order.
template <class T, class Less>
bool StableSort(std::vector<T>& items, const Less& less, int threads,
                const std::atomic<bool>& cancelled)
{
    const size_t count = items.size();
    if (threads < 2 || count <= kStableSortPart) {
        std::stable_sort(items.begin(), items.end(), less);
        return !cancelled;
    }
    // Few long runs: every round of merging is one more pass over memory.
    const size_t runs = 2 * size_t(threads);
    const size_t run =
        ((count + runs - 1) / runs + kStableSortPart - 1) / kStableSortPart * kStableSortPart;
    ForEachPart(threads, (count + run - 1) / run, [&](size_t part) {
        if (cancelled)
            return;
        const auto first = items.begin() + ptrdiff_t(part * run);
        std::stable_sort(first, first + ptrdiff_t(std::min(run, count - part * run)), less);
    });
    std::vector<T> merged(count);
    for (size_t width = run; width < count; width *= 2) {
        const size_t pieces = (2 * width) / kStableSortPart;
        const size_t pairs = (count + 2 * width - 1) / (2 * width);
        ForEachPart(threads, pairs * pieces, [&](size_t task) {
            if (cancelled)
                return;
            const size_t low = (task / pieces) * 2 * width;
            if (low >= count)
                return;
            const size_t middle = std::min(low + width, count);
            const size_t high = std::min(low + 2 * width, count);
            const auto a = items.begin() + ptrdiff_t(low);
            const auto b = items.begin() + ptrdiff_t(middle);
            const size_t na = middle - low;
            const size_t nb = high - middle;
            const size_t from = std::min((task % pieces) * kStableSortPart, na + nb);
            const size_t to = std::min(from + kStableSortPart, na + nb);
            if (from >= to)
                return;
            const size_t aFrom = SplitOfMerge(a, na, b, nb, from, less);
            const size_t aTo = SplitOfMerge(a, na, b, nb, to, less);
            std::merge(a + ptrdiff_t(aFrom), a + ptrdiff_t(aTo), b + ptrdiff_t(from - aFrom),
                       b + ptrdiff_t(to - aTo), merged.begin() + ptrdiff_t(low + from), less);
        });
        if (cancelled)
            return false;
        items.swap(merged);
    }
    return !cancelled;
}
