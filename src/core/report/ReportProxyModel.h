#pragma once

#include <QAbstractProxyModel>
#include <QStringList>
#include <vector>

class CReportModel;
class CReportRecordItem;

// Sorts a grid's records by the clicked column's items (numbers by value,
// date-times by date, texts as text ignoring case) and keeps only the
// records that pass the word filter.
//
// Built for lists of a million rows: the shown rows are one array of record
// numbers, sorted by comparing keys copied into contiguous arrays (numbers
// and dates made when the records are shown, a text column's folded texts on
// its first sort) without model indexes; the filter scans the items' shown
// texts in the current order, so a new filter never sorts again.
class CReportProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit CReportProxyModel(CReportModel* pModel, QObject* parent = nullptr);
    ~CReportProxyModel() override;

    // The words every shown record must contain and the columns searched for
    // them. SetFilter takes effect at the source model's next reset;
    // ApplyFilter at once, on the records shown now.
    void SetFilter(const QStringList& words, std::vector<int> searchedColumns);
    void ApplyFilter(const QStringList& words, std::vector<int> searchedColumns);

    // The record shown at a row; -1 outside the rows.
    int SourceRow(int nRow) const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_nSortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // What a column sorts by, fixed until the shown records change.
    struct ColumnKeys
    {
        enum class Kind
        {
            None,    // not made yet
            Integer, // every row has a whole number or a date: `integers`
            Number,  // every row has a number, some not whole: `numbers`
            Text,    // every row has a text item: `texts`, folded
            Mixed,   // kinds differ or items are missing: items compared
        };
        Kind kind = Kind::None;
        std::vector<qint64> integers;
        std::vector<double> numbers;
        // Views of the folded texts, which lie in `chars` in row order.
        std::vector<QStringView> texts;
        std::vector<char16_t> chars;
    };

    void OnSourceReset();
    void Rebuild();
    const ColumnKeys& KeysOf(int column) const;
    void SortOrder(std::vector<int>& order) const;
    // The rows of `candidates` (records in shown order) that pass the filter.
    // Marks each in m_shown.
    std::vector<int> Filtered(const std::vector<int>& candidates);
    bool Accepts(int record) const;
    void SetWords(const QStringList& words);
    void InvalidateInverse() { m_inverse.clear(); }

    CReportModel* m_pModel;
    QStringList m_words;
    std::vector<char> m_wordsInNumbers; // per word: CouldBeInNumber
    std::vector<int> m_searchedColumns;
    int m_nSortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    // Every record in the current sort order; the shown ones, a subsequence.
    std::vector<int> m_order;
    std::vector<int> m_rows;
    std::vector<char> m_shown; // by record
    // Record → shown row (-1 hidden), made when first asked for.
    mutable std::vector<int> m_inverse;
    mutable std::vector<ColumnKeys> m_keys;
};
