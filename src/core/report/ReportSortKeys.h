#pragma once

#include "core/report/ReportModel.h"

#include <QStringView>
#include <QtGlobal>
#include <atomic>
#include <memory>
#include <vector>

// What a column sorts by, fixed until the shown records change: copied from
// the records' items into contiguous arrays, so that a sort compares keys
// without going to the records.
struct ReportSortKeys
{
    enum class Kind
    {
        Integer, // every row has a whole number or a date: `integers`
        Number,  // every row has a number, some not whole: `numbers`
        Text,    // every row has a text item: `texts`, folded
        Mixed,   // kinds differ or items are missing: items compared
    };
    Kind kind = Kind::Mixed;
    std::vector<qint64> integers;
    std::vector<double> numbers;
    // Views of the folded texts, which lie in `blocks` in row order.
    std::vector<QStringView> texts;
    std::vector<std::vector<char16_t>> blocks;
};

// The keys of the item `itemIndex` for every record, made on `threads`
// threads; null when cancelled.
std::shared_ptr<const ReportSortKeys> MakeSortKeys(const ReportRecordSpan& records, int itemIndex,
                                                   int threads, const std::atomic<bool>& cancelled);

// Sorts `order` (record numbers) by `keys`, the item `itemIndex`'s, stably:
// rows with equal keys keep the order they had (the earlier sort's); mixed
// keys compare the records' items, missing ones first. False when
// cancelled.
bool SortBySortKeys(const ReportSortKeys& keys, const ReportRecordSpan& records, int itemIndex,
                    bool descending, std::vector<int>& order, int threads,
                    const std::atomic<bool>& cancelled);
