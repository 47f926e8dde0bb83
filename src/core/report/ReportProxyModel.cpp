#include "core/report/ReportProxyModel.h"

#include "core/report/ReportModel.h"
#include "core/report/ReportRecordItem.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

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
void SortByIntegers(const std::vector<qint64>& keys, std::vector<int>& order, bool descending)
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

} // namespace

CReportProxyModel::CReportProxyModel(CReportModel* pModel, QObject* parent)
    : QAbstractProxyModel(parent), m_pModel(pModel)
{
    setSourceModel(pModel);
    connect(pModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(pModel, &QAbstractItemModel::modelReset, this, &CReportProxyModel::OnSourceReset);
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

CReportProxyModel::~CReportProxyModel() = default;

void CReportProxyModel::OnSourceReset()
{
    Rebuild();
    endResetModel();
}

void CReportProxyModel::Rebuild()
{
    m_keys.clear();
    m_keys.resize(size_t(m_pModel->GetColumnCount()));
    // Number and date columns get their keys now, with the list: a first
    // click then only sorts.
    if (m_pModel->rowCount() > 0) {
        for (int column = 0; column < m_pModel->GetColumnCount(); ++column) {
            const CReportRecordItem* item = m_pModel->GetItem(0, column);
            if (item && item->GetKind() != CReportRecordItem::Kind::Text)
                KeysOf(column);
        }
    }
    m_order.resize(size_t(m_pModel->rowCount()));
    std::iota(m_order.begin(), m_order.end(), 0);
    if (m_nSortColumn >= 0 && m_nSortColumn < m_pModel->GetColumnCount())
        SortOrder(m_order);
    m_shown.assign(m_order.size(), 0);
    m_rows = Filtered(m_order);
    InvalidateInverse();
}

void CReportProxyModel::SetWords(const QStringList& words)
{
    m_words = words;
    m_wordsInNumbers.clear();
    for (const QString& word : words)
        m_wordsInNumbers.push_back(CouldBeInNumber(word));
}

void CReportProxyModel::SetFilter(const QStringList& words, std::vector<int> searchedColumns)
{
    SetWords(words);
    m_searchedColumns = std::move(searchedColumns);
}

void CReportProxyModel::ApplyFilter(const QStringList& words, std::vector<int> searchedColumns)
{
    const bool narrows = searchedColumns == m_searchedColumns && Narrows(m_words, words) &&
                         m_shown.size() == m_order.size();
    SetWords(words);
    m_searchedColumns = std::move(searchedColumns);
    if (m_order.size() != size_t(m_pModel->rowCount()))
        return; // the source's next reset filters
    beginResetModel();
    if (!narrows)
        m_shown.assign(m_order.size(), 0);
    m_rows = Filtered(narrows ? m_rows : m_order);
    InvalidateInverse();
    endResetModel();
}

bool CReportProxyModel::Accepts(int record) const
{
    if (m_words.isEmpty())
        return true;
    const CReportRecord* pRecord = m_pModel->GetRecord(record);
    if (!pRecord)
        return false;
    char16_t buffer[24];
    QString fallback;
    for (qsizetype w = 0; w < m_words.size(); ++w) {
        const QString& word = m_words[w];
        bool found = false;
        for (int column : m_searchedColumns) {
            const CReportColumn* pColumn = m_pModel->GetColumn(column);
            const CReportRecordItem* item =
                pColumn ? pRecord->GetItem(pColumn->GetItemIndex()) : nullptr;
            if (!item)
                continue;
            const bool number = item->GetKind() == CReportRecordItem::Kind::Number;
            if (number && !m_wordsInNumbers[size_t(w)] && std::isfinite(item->GetNumber()))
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

std::vector<int> CReportProxyModel::Filtered(const std::vector<int>& candidates)
{
    if (m_words.isEmpty()) {
        std::fill(m_shown.begin(), m_shown.end(), 1);
        return m_order;
    }
    std::vector<int> rows;
    for (int record : candidates) {
        const bool accepted = Accepts(record);
        m_shown[size_t(record)] = accepted;
        if (accepted)
            rows.push_back(record);
    }
    return rows;
}

const CReportProxyModel::ColumnKeys& CReportProxyModel::KeysOf(int column) const
{
    if (m_keys.size() != size_t(m_pModel->GetColumnCount()))
        m_keys.assign(size_t(m_pModel->GetColumnCount()), ColumnKeys());
    ColumnKeys& keys = m_keys[size_t(column)];
    if (keys.kind != ColumnKeys::Kind::None)
        return keys;
    const int rows = m_pModel->rowCount();
    const CReportColumn* pColumn = m_pModel->GetColumn(column);
    const int itemIndex = pColumn ? pColumn->GetItemIndex() : -1;
    auto itemAt = [&](int row) {
        const CReportRecord* record = m_pModel->GetRecord(row);
        return record ? record->GetItem(itemIndex) : nullptr;
    };
    const CReportRecordItem* first = rows > 0 ? itemAt(0) : nullptr;
    keys.kind = ColumnKeys::Kind::Mixed;
    if (!first)
        return keys;
    if (first->GetKind() == CReportRecordItem::Kind::Text) {
        // The folded texts copied side by side in row order: a sort then
        // compares texts in one block rather than all over the records.
        // First the texts' places alone, in a short loop whose rows the
        // processor fetches from memory side by side; then their characters.
        keys.texts.resize(size_t(rows));
        size_t total = 0;
        for (int row = 0; row < rows; ++row) {
            const CReportRecordItem* item = itemAt(row);
            if (!item || item->GetKind() != CReportRecordItem::Kind::Text) {
                keys.texts = {};
                return keys;
            }
            keys.texts[size_t(row)] = item->GetText();
            total += size_t(item->GetText().size());
        }
        std::vector<size_t> ends(keys.texts.size());
        keys.chars.reserve(total);
        for (size_t row = 0; row < keys.texts.size(); ++row) {
            AppendFolded(keys.texts[row], keys.chars);
            ends[row] = keys.chars.size();
        }
        size_t start = 0;
        for (size_t row = 0; row < ends.size(); ++row) {
            keys.texts[row] = QStringView(keys.chars.data() + start, qsizetype(ends[row] - start));
            start = ends[row];
        }
        keys.kind = ColumnKeys::Kind::Text;
        return keys;
    }
    const CReportRecordItem::Kind kind = first->GetKind();
    // Whole numbers (every number of the console's lists) and dates sort as
    // integers; a column with a fraction anywhere as doubles.
    keys.integers.resize(size_t(rows));
    bool whole = true;
    for (int row = 0; row < rows; ++row) {
        const CReportRecordItem* item = itemAt(row);
        if (!item || item->GetKind() != kind) {
            keys.integers.clear();
            return keys;
        }
        if (kind != CReportRecordItem::Kind::Number) {
            keys.integers[size_t(row)] = item->GetDateKey();
            continue;
        }
        const double value = item->GetNumber();
        if (whole && value == std::trunc(value) && std::fabs(value) < 0x1p62)
            keys.integers[size_t(row)] = qint64(value);
        else
            whole = false;
    }
    if (whole) {
        keys.kind = ColumnKeys::Kind::Integer;
        return keys;
    }
    keys.integers = {};
    keys.numbers.resize(size_t(rows));
    for (int row = 0; row < rows; ++row)
        keys.numbers[size_t(row)] = itemAt(row)->GetNumber();
    keys.kind = ColumnKeys::Kind::Number;
    return keys;
}

void CReportProxyModel::SortOrder(std::vector<int>& order) const
{
    const int column = m_nSortColumn;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    if (column < 0) {
        std::iota(order.begin(), order.end(), 0);
        return;
    }
    const ColumnKeys& keys = KeysOf(column);
    // Rows with equal keys keep the order they had (the earlier sort's).
    switch (keys.kind) {
    case ColumnKeys::Kind::Integer:
        SortByIntegers(keys.integers, order, descending);
        return;
    case ColumnKeys::Kind::Number: {
        std::vector<std::pair<double, int>> pairs(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            pairs[i] = {keys.numbers[size_t(order[i])], order[i]};
        if (descending)
            std::stable_sort(pairs.begin(), pairs.end(),
                             [](const auto& a, const auto& b) { return b.first < a.first; });
        else
            std::stable_sort(pairs.begin(), pairs.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = pairs[i].second;
        return;
    }
    case ColumnKeys::Kind::Text: {
        struct Key
        {
            QStringView text;
            int row;
        };
        std::vector<Key> sorted(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            sorted[i] = {keys.texts[size_t(order[i])], order[i]};
        if (descending)
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const Key& a, const Key& b) { return b.text < a.text; });
        else
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const Key& a, const Key& b) { return a.text < b.text; });
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = sorted[i].row;
        return;
    }
    case ColumnKeys::Kind::None:
    case ColumnKeys::Kind::Mixed:
        break;
    }
    // Items of several kinds, or missing ones (which sort first): compared
    // one by one, as shown.
    auto less = [&](int a, int b) {
        const CReportRecordItem* left = m_pModel->GetItem(a, column);
        const CReportRecordItem* right = m_pModel->GetItem(b, column);
        if (!left || !right)
            return !left && right;
        return left->Compare(*right) < 0;
    };
    if (descending)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
    else
        std::stable_sort(order.begin(), order.end(), less);
}

void CReportProxyModel::sort(int column, Qt::SortOrder order)
{
    if (column >= m_pModel->GetColumnCount())
        column = -1;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    std::vector<int> persistentRecords;
    persistentRecords.reserve(size_t(persistent.size()));
    for (const QModelIndex& index : persistent)
        persistentRecords.push_back(SourceRow(index.row()));

    m_nSortColumn = column;
    m_sortOrder = order;
    if (m_order.size() == size_t(m_pModel->rowCount())) {
        SortOrder(m_order);
        if (m_rows.size() == m_order.size()) {
            m_rows = m_order;
        } else {
            std::vector<int> rows;
            rows.reserve(m_rows.size());
            for (int record : m_order) {
                if (m_shown[size_t(record)])
                    rows.push_back(record);
            }
            m_rows.swap(rows);
        }
        InvalidateInverse();
    }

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
    return nRow >= 0 && size_t(nRow) < m_rows.size() ? m_rows[size_t(nRow)] : -1;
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
    return parent.isValid() ? 0 : int(m_rows.size());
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
    if (m_inverse.size() != m_order.size()) {
        m_inverse.assign(m_order.size(), -1);
        for (size_t row = 0; row < m_rows.size(); ++row)
            m_inverse[size_t(m_rows[row])] = int(row);
    }
    const int record = sourceIndex.row();
    if (record < 0 || size_t(record) >= m_inverse.size() || m_inverse[size_t(record)] < 0)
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
