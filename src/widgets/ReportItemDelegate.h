#pragma once

#include <QStyledItemDelegate>

class CReportGrid;

// Draws each cell with the colours its record chooses for the cell's
// displayed row; a cell too narrow for its text shows it whole as a tooltip.
class CReportItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CReportItemDelegate(CReportGrid* pGrid);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    CReportGrid* m_pGrid;
};
