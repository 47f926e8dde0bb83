#pragma once

#include <QStyledItemDelegate>

class CReportGrid;

// Draws each cell with the colours its record chooses for the cell's
// displayed row.
class CReportItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CReportItemDelegate(CReportGrid* pGrid);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    CReportGrid* m_pGrid;
};
