#include "widgets/ReportItemDelegate.h"

#include "widgets/ReportGrid.h"

#include <QHelpEvent>
#include <QToolTip>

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

bool CReportItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (!m_pGrid->IsCellCut(index)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Rich text, so that a long value wraps rather than running off the
    // screen; its own line breaks and blanks kept.
    const QString text = index.data(Qt::DisplayRole).toString().toHtmlEscaped();
    QToolTip::showText(event->globalPos(),
                       QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(text), view,
                       option.rect);
    return true;
}
