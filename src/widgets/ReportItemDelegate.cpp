/*
 * Recolours grid cells when they are drawn: the base class first fills the style option from the
 * model, then the grid's metrics for that cell replace its background and text colours.
 */
#include "widgets/ReportItemDelegate.h"

#include "widgets/ReportGrid.h"

CReportItemDelegate::CReportItemDelegate(CReportGrid* pGrid)
    : QStyledItemDelegate(pGrid), m_pGrid(pGrid)
{
}

void CReportItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // index is the view's (the proxy's): its row is the displayed position.
    const CReportItemMetrics metrics = m_pGrid->GetItemMetrics(index.row(), index.column());
    // An invalid colour means none was chosen, so the option keeps what the base class set.
    if (metrics.clrBackground.isValid())
        option->backgroundBrush = metrics.clrBackground;
    if (metrics.clrForeground.isValid())
        option->palette.setColor(QPalette::Text, metrics.clrForeground);
}
