#include "core/report/ReportProxyModel.h"

#include "core/report/ReportModel.h"
#include "core/report/ReportRecordItem.h"

#include <QEventLoop>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <thread>
#include <utility>

// What a column sorts by, fixed until the shown records change.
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

// One piece of work of a proxy: the sorts asked for, applied in turn to the
// order shown, then the filter; made on the window's thread, worked out on
// it (short lists) or on worker threads, shown on the window's thread.
struct ReportProxyJob
{
    struct Sort
    {
        int column = -1;
        int itemIndex = -1;
        bool descending = false;
        std::shared_ptr<const ReportSortKeys> keys; // null: made by the job
    };

    // Read by the work and unchanged while it runs: the records are the
    // model's, which ends the job before it frees, replaces or moves them;
    // the proxy changes the order, rows and shown marks only when no job
    // runs. An empty order is the records' own; rows are read only when
    // not all are shown.
    ReportRecordSpan records;
    const std::vector<int>* pOrder = nullptr;
    const std::vector<int>* pRows = nullptr;
    const std::vector<char>* pShown = nullptr;
    bool allShown = true;
    std::vector<Sort> sorts;
    bool filter = false;
    bool narrows = false; // the filter's rows are among those shown now
    QStringList words;
    std::vector<char> wordsInNumbers; // per word: CouldBeInNumber
    std::vector<int> searchedColumns;
    std::vector<int> searchedItems; // their item indexes; -1 for none
    int threads = 1;
    std::atomic<bool> cancelled{false};
    // Made for records about to replace the model's, kept for its reset
    // (of the model's generation `forGeneration`) rather than shown.
    bool forReset = false;
    quint64 forGeneration = 0;

    // What the work makes: the order when it sorts, the shown marks when it
    // filters (none when every record is shown), the rows unless every
    // record is shown, and their inverse unless the rows are the records'
    // own order.
    std::vector<int> order;
    std::vector<char> shown;
    std::vector<int> rows;
    std::vector<int> inverse;

    // The window's thread only.
    std::thread worker;
    QPointer<QEventLoop> loop;
};

namespace {

// Pieces of work handed to the threads, one at a time.
constexpr size_t kKeyPart = 32768;
constexpr size_t kFilterPart = 16384;
constexpr size_t kSortPart = 32768;

int WorkerThreads()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

// Runs fn(0) … fn(parts - 1) on `threads` threads, the calling one among
// them; returns when all have run.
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

// A number's shown text ("%0.f") without the heap for whole numbers, which
// every number of the console's lists is: the filter reads every number of
// every row on each keystroke.
QStringView NumberCaption(double value, char16_t (&buffer)[24], QString& fallback)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15 &&
        !(value == 0.0 && std::signbit(value))) {
        char16_t* end = buffer + std::size(buffer);
        char16_t* p = end;
        auto magnitude = quint64(value < 0 ? -value : value);
        do {
            *--p = char16_t(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            *--p = u'-';
        return QStringView(p, end - p);
    }
    fallback = CReportRecordItem::FormatNumber(value);
    return fallback;
}

// True when every record a filter of `newWords` shows is also shown by one
// of `oldWords` (each old word is part of a new word): the next filter then
// only needs to look at the rows shown now, as when the operator types on.
bool Narrows(const QStringList& oldWords, const QStringList& newWords)
{
    for (const QString& oldWord : oldWords) {
        const bool kept = std::any_of(newWords.begin(), newWords.end(), [&](const QString& word) {
            return word.contains(oldWord, Qt::CaseInsensitive);
        });
        if (!kept)
            return false;
    }
    return true;
}

// Appends a text with its case folded as QString::toCaseFolded folds it,
// quickly for the texts of the console's lists: Hangul, CJK and ASCII are
// looked at here (only A–Z fold), any other letter goes to Qt's Unicode
// tables.
void AppendFolded(QStringView text, std::vector<char16_t>& out)
{
    bool upper = false;
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        if (c < 0x80) {
            upper = upper || (c >= u'A' && c <= u'Z');
        } else if (!(c >= 0xAC00 && c <= 0xD7A3) && !(c >= 0x3000 && c <= 0x9FFF) &&
                   !(c >= 0x1100 && c <= 0x11FF)) {
            const QString folded = text.toString().toCaseFolded();
            out.insert(out.end(), folded.utf16(), folded.utf16() + folded.size());
            return;
        }
    }
    const size_t start = out.size();
    out.insert(out.end(), text.utf16(), text.utf16() + text.size());
    if (!upper)
        return;
    for (size_t i = start; i < out.size(); ++i) {
        if (out[i] >= u'A' && out[i] <= u'Z')
            out[i] = char16_t(out[i] + (u'a' - u'A'));
    }
}

// True when `word` can be part of the caption of a finite number, which
// holds only digits, "-" and the "," of grouped digits: other words skip
// number cells without writing their captions.
bool CouldBeInNumber(const QString& word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
               c == QLatin1Char(',');
    });
}

// Stable sort of records by integer keys: a least-significant-digit radix
// sort of the keys' distance from the smallest, over the 11-bit digits that
// distance needs (one or two for codes and amounts, four for dates), in
// linear time. Equal keys keep their order, as the earlier sort left them.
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
    if (threads < 2 || count <= kSortPart) {
        std::stable_sort(items.begin(), items.end(), less);
        return !cancelled;
    }
    // Few long runs: every round of merging is one more pass over memory.
    const size_t runs = 2 * size_t(threads);
    const size_t run = ((count + runs - 1) / runs + kSortPart - 1) / kSortPart * kSortPart;
    ForEachPart(threads, (count + run - 1) / run, [&](size_t part) {
        if (cancelled)
            return;
        const auto first = items.begin() + ptrdiff_t(part * run);
        std::stable_sort(first, first + ptrdiff_t(std::min(run, count - part * run)), less);
    });
    std::vector<T> merged(count);
    for (size_t width = run; width < count; width *= 2) {
        const size_t pieces = (2 * width) / kSortPart;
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
            const size_t from = std::min((task % pieces) * kSortPart, na + nb);
            const size_t to = std::min(from + kSortPart, na + nb);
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

// The keys of one column for every record; null when cancelled.
std::shared_ptr<const ReportSortKeys> MakeKeys(const ReportRecordSpan& records, int itemIndex,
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

// Sorts `order` by one column, stably: rows with equal keys keep the order
// they had (the earlier sort's). False when cancelled.
bool SortRecords(const ReportProxyJob& job, const ReportProxyJob::Sort& sort,
                 std::vector<int>& order)
{
    const ReportSortKeys& keys = *sort.keys;
    const bool descending = sort.descending;
    switch (keys.kind) {
    case ReportSortKeys::Kind::Integer:
        SortByIntegers(keys.integers, order, descending, job.cancelled);
        return !job.cancelled;
    case ReportSortKeys::Kind::Number: {
        std::vector<std::pair<double, int>> pairs(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            pairs[i] = {keys.numbers[size_t(order[i])], order[i]};
        const bool sorted =
            descending ? StableSort(
                             pairs, [](const auto& a, const auto& b) { return b.first < a.first; },
                             job.threads, job.cancelled)
                       : StableSort(
                             pairs, [](const auto& a, const auto& b) { return a.first < b.first; },
                             job.threads, job.cancelled);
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
                             job.threads, job.cancelled)
                       : StableSort(
                             sorted, [](const Key& a, const Key& b) { return a.Text() < b.Text(); },
                             job.threads, job.cancelled);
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
        const CReportRecord* leftRecord = job.records[size_t(a)];
        const CReportRecord* rightRecord = job.records[size_t(b)];
        const CReportRecordItem* left = leftRecord ? leftRecord->GetItem(sort.itemIndex) : nullptr;
        const CReportRecordItem* right =
            rightRecord ? rightRecord->GetItem(sort.itemIndex) : nullptr;
        if (!left || !right)
            return !left && right;
        return left->Compare(*right) < 0;
    };
    if (descending)
        return StableSort(
            order, [&](int a, int b) { return less(b, a); }, job.threads, job.cancelled);
    return StableSort(order, less, job.threads, job.cancelled);
}

// True when the record contains every word of the job's filter, ignoring
// case, in the shown text of a searched column.
bool Accepts(const ReportProxyJob& job, const CReportRecord* pRecord)
{
    if (job.words.isEmpty())
        return true;
    if (!pRecord)
        return false;
    char16_t buffer[24];
    QString fallback;
    for (qsizetype w = 0; w < job.words.size(); ++w) {
        const QString& word = job.words[w];
        bool found = false;
        for (int itemIndex : job.searchedItems) {
            const CReportRecordItem* item = pRecord->GetItem(itemIndex);
            if (!item)
                continue;
            const bool number = item->GetKind() == CReportRecordItem::Kind::Number;
            if (number && !job.wordsInNumbers[size_t(w)] && std::isfinite(item->GetNumber()))
                continue;
            QStringView shown = item->GetText();
            if (number && item->IsGrouped()) {
                fallback = item->GetCaption();
                shown = fallback;
            } else if (number) {
                shown = NumberCaption(item->GetNumber(), buffer, fallback);
            }
            if (shown.contains(word, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// Works a job out: its sorts, its filter, the rows they show.
void Compute(ReportProxyJob& job)
{
    const size_t count = job.records.size;
    if (!job.sorts.empty()) {
        if (job.pOrder->empty()) {
            job.order.resize(count);
            std::iota(job.order.begin(), job.order.end(), 0);
        } else {
            job.order = *job.pOrder;
        }
        for (size_t i = 0; i < job.sorts.size(); ++i) {
            ReportProxyJob::Sort& sort = job.sorts[i];
            if (sort.column < 0) {
                std::iota(job.order.begin(), job.order.end(), 0);
                continue;
            }
            for (size_t earlier = 0; earlier < i && !sort.keys; ++earlier) {
                if (job.sorts[earlier].column == sort.column)
                    sort.keys = job.sorts[earlier].keys;
            }
            if (!sort.keys)
                sort.keys = MakeKeys(job.records, sort.itemIndex, job.threads, job.cancelled);
            if (!sort.keys || !SortRecords(job, sort, job.order))
                return;
        }
    }
    const std::vector<int>& order = job.sorts.empty() ? *job.pOrder : job.order;
    const auto recordAt = [&order](size_t i) { return order.empty() ? int(i) : order[i]; };
    const std::vector<char>* shown = job.pShown;
    if (job.filter) {
        job.allShown = job.words.isEmpty();
        if (!job.allShown) {
            // Only the rows shown now can pass a narrower filter.
            const size_t candidates = job.narrows ? job.pRows->size() : count;
            job.shown = job.narrows ? *job.pShown : std::vector<char>(count, 0);
            ForEachPart(
                job.threads, (candidates + kFilterPart - 1) / kFilterPart, [&](size_t part) {
                    if (job.cancelled)
                        return;
                    const size_t end = std::min((part + 1) * kFilterPart, candidates);
                    for (size_t i = part * kFilterPart; i < end; ++i) {
                        const int record = job.narrows ? (*job.pRows)[i] : recordAt(i);
                        job.shown[size_t(record)] = Accepts(job, job.records[size_t(record)]);
                    }
                });
            if (job.cancelled)
                return;
        }
        shown = &job.shown;
    }
    if (!job.allShown) {
        job.rows.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const int record = recordAt(i);
            if ((*shown)[size_t(record)])
                job.rows.push_back(record);
        }
    } else if (order.empty()) {
        return; // the rows are the records in their own order: nothing to invert
    }
    const std::vector<int>& rows = job.allShown ? order : job.rows;
    job.inverse.assign(count, -1);
    for (size_t row = 0; row < rows.size(); ++row)
        job.inverse[size_t(rows[row])] = int(row);
}

} // namespace

CReportProxyModel::CReportProxyModel(CReportModel* pModel, QObject* parent)
    : QAbstractProxyModel(parent), m_pModel(pModel)
{
    setSourceModel(pModel);
    // Work still running on the records ends before they change.
    connect(pModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        EndWork();
        beginResetModel();
    });
    connect(pModel, &QAbstractItemModel::modelReset, this, &CReportProxyModel::OnSourceReset);
    connect(pModel, &CReportModel::recordsAboutToMove, this, &CReportProxyModel::EndWork);
    connect(pModel, &QAbstractItemModel::columnsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) {
                beginInsertColumns(QModelIndex(), first, last);
            });
    connect(pModel, &QAbstractItemModel::columnsInserted, this, [this] {
        m_keys.clear();
        endInsertColumns();
    });
    connect(pModel, &QAbstractItemModel::columnsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                EndWork();
                beginRemoveColumns(QModelIndex(), first, last);
            });
    connect(pModel, &QAbstractItemModel::columnsRemoved, this, [this] {
        m_keys.clear();
        if (m_nSortColumn >= m_pModel->GetColumnCount())
            m_nSortColumn = -1;
        endRemoveColumns();
    });
    connect(pModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // Only the icons change in place, for every row at once.
                if (rowCount() > 0 && columnCount() > 0)
                    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                                       roles);
            });
}

CReportProxyModel::~CReportProxyModel()
{
    EndWork();
}

void CReportProxyModel::OnSourceReset()
{
    Rebuild();
    endResetModel();
}

void CReportProxyModel::Rebuild()
{
    m_keys.assign(size_t(m_pModel->GetColumnCount()), nullptr);
    // Every record in the order it came, all shown: nothing per row is
    // made for that, so a list that is neither sorted nor filtered is shown
    // at once however long.
    m_nRecords = size_t(m_pModel->rowCount());
    m_bAllShown = true;
    m_order = {};
    m_rows = {};
    m_shown = {};
    m_inverse = {};
    m_pendingSorts.clear();
    m_bFilterPending = false;
    const std::shared_ptr<ReportProxyJob> job = MakeResetJob(m_pModel->ShownRecords());
    const std::shared_ptr<ReportProxyJob> prepared = std::move(m_prepared);
    m_prepared = nullptr;
    if (prepared && prepared->forGeneration == m_pModel->GetGeneration() &&
        SameWork(*prepared, *job)) {
        Take(*prepared);
        return;
    }
    // On this thread, with helpers for a long list: this is the list being
    // shown, inside the model's reset. The keys of a column are made when
    // it is first sorted by, not with the list: at a million rows the
    // number and date columns' keys would hold the window for longer than
    // the rest of the list's showing.
    Compute(*job);
    Take(*job);
}

CReportProxyModel::Preparation CReportProxyModel::PrepareRows(ReportRecordSpan records)
{
    EndWork();
    m_prepared = nullptr;
    const std::shared_ptr<ReportProxyJob> job = MakeResetJob(records);
    if (records.size < size_t(m_nBackgroundRows) || (job->sorts.empty() && job->words.isEmpty()))
        return Preparation::NotNeeded;
    job->forReset = true;
    job->forGeneration = m_pModel->GetGeneration() + 1;
    const QPointer<CReportProxyModel> self(this);
    RunInBackground(job);
    return self && m_prepared == job ? Preparation::Ready : Preparation::Ended;
}

int CReportProxyModel::ItemIndexOf(int column) const
{
    const CReportColumn* pColumn = m_pModel->GetColumn(column);
    return pColumn ? pColumn->GetItemIndex() : -1;
}

void CReportProxyModel::AddFilter(ReportProxyJob& job) const
{
    job.filter = true;
    job.words = m_words;
    for (const QString& word : m_words)
        job.wordsInNumbers.push_back(CouldBeInNumber(word));
    job.searchedColumns = m_searchedColumns;
    for (int column : m_searchedColumns)
        job.searchedItems.push_back(ItemIndexOf(column));
}

std::shared_ptr<ReportProxyJob> CReportProxyModel::MakeResetJob(ReportRecordSpan records) const
{
    // Nothing of the list shown now: no order, rows or keys.
    static const std::vector<int> kNoRows;
    static const std::vector<char> kNoMarks;
    auto job = std::make_shared<ReportProxyJob>();
    job->records = records;
    job->pOrder = &kNoRows;
    job->pRows = &kNoRows;
    job->pShown = &kNoMarks;
    if (m_nSortColumn >= 0 && m_nSortColumn < m_pModel->GetColumnCount()) {
        ReportProxyJob::Sort sort;
        sort.column = m_nSortColumn;
        sort.itemIndex = ItemIndexOf(m_nSortColumn);
        sort.descending = m_sortOrder == Qt::DescendingOrder;
        job->sorts.push_back(std::move(sort));
    }
    AddFilter(*job);
    if (records.size >= size_t(m_nBackgroundRows))
        job->threads = WorkerThreads();
    return job;
}

bool CReportProxyModel::SameWork(const ReportProxyJob& a, const ReportProxyJob& b)
{
    const auto sameSort = [](const ReportProxyJob::Sort& x, const ReportProxyJob::Sort& y) {
        return x.column == y.column && x.itemIndex == y.itemIndex && x.descending == y.descending;
    };
    return a.records.data == b.records.data && a.records.size == b.records.size &&
           std::equal(a.sorts.begin(), a.sorts.end(), b.sorts.begin(), b.sorts.end(), sameSort) &&
           a.words == b.words && a.searchedItems == b.searchedItems;
}

std::shared_ptr<ReportProxyJob> CReportProxyModel::MakeJob() const
{
    auto job = std::make_shared<ReportProxyJob>();
    job->records = m_pModel->ShownRecords();
    job->pOrder = &m_order;
    job->pRows = &m_rows;
    job->pShown = &m_shown;
    job->allShown = m_bAllShown;
    for (const SortRequest& request : m_pendingSorts) {
        ReportProxyJob::Sort sort;
        sort.column = request.column;
        sort.descending = request.descending;
        if (request.column >= 0) {
            sort.itemIndex = ItemIndexOf(request.column);
            if (size_t(request.column) < m_keys.size())
                sort.keys = m_keys[size_t(request.column)];
        }
        job->sorts.push_back(std::move(sort));
    }
    if (m_bFilterPending) {
        AddFilter(*job);
        job->narrows =
            !m_bAllShown && m_searchedColumns == m_shownColumns && Narrows(m_shownWords, m_words);
    }
    return job;
}

void CReportProxyModel::SetFilter(const QStringList& words, std::vector<int> searchedColumns)
{
    m_words = words;
    m_searchedColumns = std::move(searchedColumns);
}

void CReportProxyModel::ApplyFilter(const QStringList& words, std::vector<int> searchedColumns)
{
    m_words = words;
    m_searchedColumns = std::move(searchedColumns);
    if (m_nRecords != size_t(m_pModel->rowCount()))
        return; // the source's next reset filters
    m_bFilterPending = true;
    Settle();
}

void CReportProxyModel::sort(int column, Qt::SortOrder order)
{
    if (column >= m_pModel->GetColumnCount())
        column = -1;
    m_nSortColumn = column;
    m_sortOrder = order;
    if (m_nRecords != size_t(m_pModel->rowCount()))
        return; // the source's next reset sorts
    m_pendingSorts.push_back({column, order == Qt::DescendingOrder});
    Settle();
}

void CReportProxyModel::Settle()
{
    // A job still running is worked out again with the rest: it did not
    // show anything yet, and what is asked now goes after it.
    EndWork();
    std::shared_ptr<ReportProxyJob> job = MakeJob();
    if (m_nRecords < size_t(m_nBackgroundRows)) {
        Compute(*job);
        m_pendingSorts.clear();
        m_bFilterPending = false;
        Apply(*job);
        return;
    }
    job->threads = WorkerThreads();
    RunInBackground(job);
}

void CReportProxyModel::RunInBackground(const std::shared_ptr<ReportProxyJob>& job)
{
    m_job = job;
    job->worker = std::thread([this, job] {
        Compute(*job);
        QMetaObject::invokeMethod(
            this, [this, job] { Finish(job); }, Qt::QueuedConnection);
    });
    // The caller goes on once the rows are shown, as after work on this
    // thread; the window handles its events meanwhile.
    const QPointer<CReportProxyModel> self(this);
    QEventLoop loop;
    job->loop = &loop;
    loop.exec();
    if (self && m_job == job) {
        // Only an ending application leaves the loop early.
        Finish(job);
    }
}

void CReportProxyModel::Finish(const std::shared_ptr<ReportProxyJob>& job)
{
    if (job != m_job)
        return; // ended meanwhile
    job->worker.join();
    m_job = nullptr;
    if (job->forReset) {
        m_prepared = job;
    } else {
        m_pendingSorts.clear();
        m_bFilterPending = false;
        Apply(*job);
    }
    if (job->loop)
        job->loop->quit();
}

void CReportProxyModel::EndWork()
{
    if (!m_job)
        return;
    const std::shared_ptr<ReportProxyJob> job = std::move(m_job);
    m_job = nullptr;
    job->cancelled = true;
    job->worker.join();
    if (job->loop)
        job->loop->quit();
}

void CReportProxyModel::Take(ReportProxyJob& job)
{
    if (m_keys.size() < size_t(m_pModel->GetColumnCount()))
        m_keys.resize(size_t(m_pModel->GetColumnCount()));
    for (const ReportProxyJob::Sort& sort : job.sorts) {
        if (sort.column >= 0 && size_t(sort.column) < m_keys.size() && !m_keys[size_t(sort.column)])
            m_keys[size_t(sort.column)] = sort.keys;
    }
    if (!job.sorts.empty())
        m_order.swap(job.order);
    if (job.filter) {
        m_shown.swap(job.shown);
        m_shownWords = job.words;
        m_shownColumns = job.searchedColumns;
    }
    m_bAllShown = job.allShown;
    m_rows.swap(job.rows);
    m_inverse.swap(job.inverse);
}

void CReportProxyModel::Apply(ReportProxyJob& job)
{
    if (job.filter) {
        beginResetModel();
        Take(job);
        endResetModel();
        return;
    }
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    std::vector<int> persistentRecords;
    persistentRecords.reserve(size_t(persistent.size()));
    for (const QModelIndex& index : persistent)
        persistentRecords.push_back(SourceRow(index.row()));
    Take(job);
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        const QModelIndex source = m_pModel->index(persistentRecords[size_t(i)], 0);
        const QModelIndex row = mapFromSource(source);
        moved.append(row.isValid() ? index(row.row(), persistent[i].column()) : QModelIndex());
    }
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CReportProxyModel::SourceRow(int nRow) const
{
    if (nRow < 0 || nRow >= rowCount())
        return -1;
    if (!m_bAllShown)
        return m_rows[size_t(nRow)];
    return m_order.empty() ? nRow : m_order[size_t(nRow)];
}

QModelIndex CReportProxyModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex CReportProxyModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int CReportProxyModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_bAllShown ? m_nRecords : m_rows.size());
}

int CReportProxyModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_pModel->GetColumnCount();
}

bool CReportProxyModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QModelIndex CReportProxyModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return QModelIndex();
    return m_pModel->index(SourceRow(proxyIndex.row()), proxyIndex.column());
}

QModelIndex CReportProxyModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != m_pModel)
        return QModelIndex();
    const int record = sourceIndex.row();
    if (record < 0 || size_t(record) >= m_nRecords)
        return QModelIndex();
    if (m_bAllShown && m_order.empty())
        return index(record, sourceIndex.column());
    if (m_inverse.size() != m_nRecords) {
        m_inverse.assign(m_nRecords, -1);
        const int rows = rowCount();
        for (int row = 0; row < rows; ++row)
            m_inverse[size_t(SourceRow(row))] = row;
    }
    if (m_inverse[size_t(record)] < 0)
        return QModelIndex();
    return index(m_inverse[size_t(record)], sourceIndex.column());
}

QVariant CReportProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Columns are the source's, one for one, with or without rows.
    if (orientation == Qt::Horizontal)
        return m_pModel->headerData(section, orientation, role);
    return QAbstractItemModel::headerData(section, orientation, role);
}
