#include "core/report/ReportProxyModel.h"

#include "core/report/ReportFilter.h"
#include "core/report/ReportModel.h"
#include "core/report/ReportRecordItemDateTime.h"
#include "core/report/ReportRecordItemNumber.h"
#include "core/report/ReportRecordItemText.h"

CReportProxyModel::CReportProxyModel(CReportModel* pModel, QObject* parent)
    : QSortFilterProxyModel(parent), m_pModel(pModel)
{
    setSourceModel(pModel);
    setSortRole(CReportModel::SortRole);
}

void CReportProxyModel::SetFilter(const QStringList& words, std::vector<int> searchedColumns)
{
    m_words = words;
    m_searchedColumns = std::move(searchedColumns);
}

bool CReportProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_words.isEmpty() || sourceParent.isValid())
        return true;
    QStringList shownTexts;
    shownTexts.reserve(qsizetype(m_searchedColumns.size()));
    for (int column : m_searchedColumns)
        shownTexts.append(m_pModel->GetCaption(sourceRow, column));
    return MatchesFilterWords(m_words, shownTexts);
}

void CReportProxyModel::PrepareSortKeys(int column) const
{
    // Rebuilt once per sort: whenever the shown records or the column change.
    if (column == m_nSortKeysColumn && m_pModel->GetGeneration() == m_nSortKeysGeneration &&
        m_sortKeys.size() == size_t(m_pModel->rowCount()))
        return;
    const int rows = m_pModel->rowCount();
    m_sortKeys.assign(size_t(rows), SortKey());
    for (int row = 0; row < rows; ++row) {
        const CReportRecordItem* item = m_pModel->GetItem(row, column);
        if (!item)
            continue;
        SortKey& key = m_sortKeys[size_t(row)];
        key.kind = int(item->GetKind());
        switch (item->GetKind()) {
        case CReportRecordItem::Kind::Number:
            key.number = static_cast<const CReportRecordItemNumber*>(item)->GetValue();
            break;
        case CReportRecordItem::Kind::DateTime:
            key.number = double(static_cast<const CReportRecordItemDateTime*>(item)->GetSortKey());
            break;
        case CReportRecordItem::Kind::Text:
            key.text = static_cast<const CReportRecordItemText*>(item)->GetValue().toCaseFolded();
            break;
        }
    }
    m_nSortKeysColumn = column;
    m_nSortKeysGeneration = m_pModel->GetGeneration();
}

bool CReportProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    PrepareSortKeys(left.column());
    const SortKey& a = m_sortKeys[size_t(left.row())];
    const SortKey& b = m_sortKeys[size_t(right.row())];
    if (a.kind < 0 || b.kind < 0)
        return a.kind < 0 && b.kind >= 0; // a missing item sorts first
    if (a.kind != b.kind) {
        // Items of different kinds in one column compare as shown.
        return m_pModel->GetItem(left.row(), left.column())
                   ->Compare(*m_pModel->GetItem(right.row(), right.column())) < 0;
    }
    if (a.kind == int(CReportRecordItem::Kind::Text))
        return a.text.compare(b.text) < 0;
    return a.number < b.number;
}
