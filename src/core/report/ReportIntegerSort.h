#pragma once

#include <QtGlobal>
#include <atomic>
#include <vector>

// Stable sort of records by integer keys (`keys` by record number, `order`
// the record numbers to sort): a least-significant-digit radix sort of the
// keys' distance from the smallest, over the 11-bit digits that distance
// needs (one or two for codes and amounts, four for dates), in linear time.
// Equal keys keep their order, as the earlier sort left them. Stops, with
// `order` in some order, when `cancelled` is set.
void SortByIntegers(const std::vector<qint64>& keys, std::vector<int>& order, bool descending,
                    const std::atomic<bool>& cancelled);
