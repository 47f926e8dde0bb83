#include "core/report/ReportSortKeys.h"

#include "core/report/ReportIntegerSort.h"
#include "core/report/ReportRecord.h"
#include "core/report/ReportStableSort.h"
#include "core/report/ReportTextFolding.h"
#include "core/report/ReportWorkerThreads.h"

#include <cmath>
#include <utility>

namespace {

// Rows handed to a thread at a time.
constexpr size_t kKeyPart = 32768;

} // namespace

std::shared_ptr<const ReportSortKeys> MakeSortKeys(const ReportRecordSpan& records, int itemIndex,
                                                   int threads, const std::atomic<bool>& cancelled)
{
    auto keys = std::make_shared<ReportSortKeys>();
    const size_t rows = records.size;
    auto itemAt = [&](size_t row) -> const CReportRecordItem* {
        const CReportRecord* record = records[row];
        return record ? record->GetItem(itemIndex) : nullptr;
    };
    const CReportRecordItem* first = rows > 0 ? itemAt(0) : nullptr;
    keys->kind = ReportSortKeys::Kind::Mixed;
    if (!first)
        return keys;
    const size_t parts = (rows + kKeyPart - 1) / kKeyPart;
    std::atomic<bool> mixed{false};
    if (first->GetKind() == CReportRecordItem::Kind::Text) {
        // The folded texts copied side by side in row order: a sort then
        // compares texts in a few blocks rather than all over the records.
        // First the texts' places alone, in a short loop whose rows the
        // processor fetches from memory side by side; then their characters.
        keys->texts.resize(rows);
        keys->blocks.resize(parts);
        ForEachPart(threads, parts, [&](size_t part) {
            if (cancelled || mixed)
                return;
            const size_t begin = part * kKeyPart;
            const size_t end = std::min(begin + kKeyPart, rows);
            size_t total = 0;
            for (size_t row = begin; row < end; ++row) {
                const CReportRecordItem* item = itemAt(row);
                if (!item || item->GetKind() != CReportRecordItem::Kind::Text) {
                    mixed = true;
                    return;
                }
                keys->texts[row] = item->GetText();
                total += size_t(item->GetText().size());
            }
            std::vector<char16_t>& chars = keys->blocks[part];
            std::vector<size_t> ends(end - begin);
            chars.reserve(total);
            for (size_t row = begin; row < end; ++row) {
                AppendFolded(keys->texts[row], chars);
                ends[row - begin] = chars.size();
            }
            size_t start = 0;
            for (size_t row = begin; row < end; ++row) {
                keys->texts[row] =
                    QStringView(chars.data() + start, qsizetype(ends[row - begin] - start));
                start = ends[row - begin];
            }
        });
        if (cancelled)
            return nullptr;
        if (mixed) {
            keys->texts = {};
            keys->blocks = {};
            return keys;
        }
        keys->kind = ReportSortKeys::Kind::Text;
        return keys;
    }
    const CReportRecordItem::Kind kind = first->GetKind();
    // Whole numbers (every number of the console's lists) and dates sort as
    // integers; a column with a fraction anywhere as doubles.
    keys->integers.resize(rows);
    std::atomic<bool> whole{true};
    ForEachPart(threads, parts, [&](size_t part) {
        const size_t end = std::min((part + 1) * kKeyPart, rows);
        for (size_t row = part * kKeyPart; row < end; ++row) {
            const CReportRecordItem* item = itemAt(row);
            if (!item || item->GetKind() != kind) {
                mixed = true;
                return;
            }
            if (kind != CReportRecordItem::Kind::Number) {
                keys->integers[row] = item->GetDateKey();
                continue;
            }
            const double value = item->GetNumber();
            if (value == std::trunc(value) && std::fabs(value) < 0x1p62)
                keys->integers[row] = qint64(value);
            else
                whole = false;
        }
    });
    if (mixed) {
        keys->integers = {};
        return keys;
    }
    if (whole) {
        keys->kind = ReportSortKeys::Kind::Integer;
        return keys;
    }
    keys->integers = {};
    keys->numbers.resize(rows);
    for (size_t row = 0; row < rows; ++row)
        keys->numbers[row] = itemAt(row)->GetNumber();
    keys->kind = ReportSortKeys::Kind::Number;
    return keys;
}

bool SortBySortKeys(const ReportSortKeys& keys, const ReportRecordSpan& records, int itemIndex,
                    bool descending, std::vector<int>& order, int threads,
                    const std::atomic<bool>& cancelled)
{
    switch (keys.kind) {
    case ReportSortKeys::Kind::Integer:
        SortByIntegers(keys.integers, order, descending, cancelled);
        return !cancelled;
    case ReportSortKeys::Kind::Number: {
        std::vector<std::pair<double, int>> pairs(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            pairs[i] = {keys.numbers[size_t(order[i])], order[i]};
        const bool sorted =
            descending ? StableSort(
                             pairs, [](const auto& a, const auto& b) { return b.first < a.first; },
                             threads, cancelled)
                       : StableSort(
                             pairs, [](const auto& a, const auto& b) { return a.first < b.first; },
                             threads, cancelled);
        if (!sorted)
            return false;
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = pairs[i].second;
        return true;
    }
    case ReportSortKeys::Kind::Text: {
        // 16 bytes a row: the sort moves them all several times.
        struct Key
        {
            const char16_t* text;
            qint32 length;
            qint32 row;
            QStringView Text() const { return QStringView(text, length); }
        };
        std::vector<Key> sorted(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            const QStringView text = keys.texts[size_t(order[i])];
            sorted[i] = {text.utf16(), qint32(text.size()), order[i]};
        }
        const bool done =
            descending ? StableSort(
                             sorted, [](const Key& a, const Key& b) { return b.Text() < a.Text(); },
                             threads, cancelled)
                       : StableSort(
                             sorted, [](const Key& a, const Key& b) { return a.Text() < b.Text(); },
                             threads, cancelled);
        if (!done)
            return false;
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = sorted[i].row;
        return true;
    }
    case ReportSortKeys::Kind::Mixed:
        break;
    }
    // Items of several kinds, or missing ones (which sort first): compared
    // one by one, as shown.
    auto less = [&](int a, int b) {
        const CReportRecord* leftRecord = records[size_t(a)];
        const CReportRecord* rightRecord = records[size_t(b)];
        const CReportRecordItem* left = leftRecord ? leftRecord->GetItem(itemIndex) : nullptr;
        const CReportRecordItem* right = rightRecord ? rightRecord->GetItem(itemIndex) : nullptr;
        if (!left || !right)
            return !left && right;
        return left->Compare(*right) < 0;
    };
    if (descending)
        return StableSort(
            order, [&](int a, int b) { return less(b, a); }, threads, cancelled);
    return StableSort(order, less, threads, cancelled);
}
