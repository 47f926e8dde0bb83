#pragma once

#include <QSortFilterProxyModel>
#include <QStringList>
#include <vector>

class CReportModel;

// Sorts a grid's records by the clicked column's items (numbers by value,
// date-times by date, texts as text) and keeps only the records that pass
// the word filter.
class CReportProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CReportProxyModel(CReportModel* pModel, QObject* parent = nullptr);

    // The words every shown record must contain and the columns searched for
    // them. Takes effect at the source model's next reset (populating).
    void SetFilter(const QStringList& words, std::vector<int> searchedColumns);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // What a record sorts by in the sort column, copied out of the records
    // so that the comparisons of a sort read one contiguous array instead of
    // chasing record and item pointers (cache misses dominate otherwise).
    struct SortKey
    {
        int kind = -1; // a CReportRecordItem::Kind, -1 for a missing item
        double number = 0.0;
        QString text; // case-folded
    };
    void PrepareSortKeys(int column) const;

    CReportModel* m_pModel;
    QStringList m_words;
    std::vector<int> m_searchedColumns;
    mutable std::vector<SortKey> m_sortKeys;
    mutable int m_nSortKeysColumn = -1;
    mutable quint64 m_nSortKeysGeneration = 0;
};
