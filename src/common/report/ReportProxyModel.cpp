#include "common/report/ReportProxyModel.h"

#include "common/report/ReportFilter.h"
#include "common/report/ReportModel.h"
#include "common/report/ReportRecordItem.h"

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

bool CReportProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Straight to the items: the same order as SortRole gives, without a
    // QVariant per comparison (a sort of 100,000 rows makes millions).
    const CReportRecordItem* a = m_pModel->GetItem(left.row(), left.column());
    const CReportRecordItem* b = m_pModel->GetItem(right.row(), right.column());
    if (!a || !b)
        return !a && b; // a missing item sorts first
    return a->Compare(*b) < 0;
}
