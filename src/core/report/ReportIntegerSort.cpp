#include "core/report/ReportIntegerSort.h"

#include <algorithm>
#include <utility>

void SortByIntegers(const std::vector<qint64>& keys, std::vector<int>& order, bool descending,
                    const std::atomic<bool>& cancelled)
{
    const size_t count = order.size();
    if (count < 2)
        return;
    // Unsigned keys in the wanted order: the sign bit flipped, all bits
    // inverted for a descending sort.
    auto keyOf = [&](int record) {
        const quint64 key = quint64(keys[size_t(record)]) ^ (quint64(1) << 63);
        return descending ? ~key : key;
    };
    quint64 smallest = keyOf(order[0]);
    quint64 largest = smallest;
    bool inOrder = true;
    for (size_t i = 1; i < count; ++i) {
        const quint64 key = keyOf(order[i]);
        inOrder = inOrder && largest <= key;
        smallest = std::min(smallest, key);
        largest = std::max(largest, key);
    }
    // A list that arrives in order (shops by code) has nothing to move.
    if (inOrder)
        return;
    // Each pass places the records by one digit, reading the keys where they
    // are: the only extra memory is one more array of record numbers.
    constexpr int kDigitBits = 11;
    constexpr size_t kDigits = size_t(1) << kDigitBits;
    const quint64 range = largest - smallest;
    std::vector<int> placed(count);
    std::vector<size_t> starts(kDigits);
    for (int shift = 0; shift < 64 && (range >> shift) != 0; shift += kDigitBits) {
        if (cancelled)
            return;
        auto digitOf = [&](int record) {
            return size_t(((keyOf(record) - smallest) >> shift) & (kDigits - 1));
        };
        std::fill(starts.begin(), starts.end(), 0);
        for (int record : order)
            ++starts[digitOf(record)];
        size_t total = 0;
        for (size_t& start : starts)
            total += std::exchange(start, total);
        for (int record : order)
            placed[starts[digitOf(record)]++] = record;
        order.swap(placed);
    }
}
