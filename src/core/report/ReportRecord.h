#pragma once

#include "core/report/ReportItemMetrics.h"
#include "core/report/ReportRecordItem.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

// One row of a grid: it owns its cells (items), which the grid's columns pick
// by item index, and decides how each cell is drawn. The row classes of the
// console derive from it, keep the values their views need again, and add
// their items in column order.
//
// The items live in one array of the record. A pointer that an Add… call
// returns is good until the next item is added: use it at once (to set an
// icon) or reserve the items first.
class CReportRecord
{
public:
    CReportRecord();
    virtual ~CReportRecord();
    CReportRecord(const CReportRecord&) = delete;
    CReportRecord& operator=(const CReportRecord&) = delete;

    // Room for this many items, so that adding them allocates once.
    void ReserveItems(int nCount);

    // The record keeps a copy of the item.
    CReportRecordItem* AddItem(const CReportRecordItem& item);
    CReportRecordItem* AddItem(std::unique_ptr<CReportRecordItem> pItem);
    CReportRecordItem* AddText(QString strText);
    CReportRecordItem* AddNumber(double dValue);
    // Shown as "yyyy-MM-dd HH:mm:ss" unless another format is given.
    CReportRecordItem* AddDateTime(const QDateTime& dtValue);

    int GetItemCount() const { return int(m_items.size()); }
    // Null for an index the record has no item for.
    CReportRecordItem* GetItem(int nIndex) const;

    // Asked for every cell before it is drawn. nDisplayRow is the row's
    // position among the displayed rows (after sorting and filtering). The
    // rule shared by all rows: odd displayed rows are tinted, and a cell
    // whose text contains "Undeliverable" is drawn red.
    virtual void GetItemMetrics(int nDisplayRow, const QString& strCaption,
                                CReportItemMetrics& metrics) const;

protected:
    virtual QColor GetOddRowColor() const;

private:
    // Mutable so that a const record hands out its items for their icons.
    mutable std::vector<CReportRecordItem> m_items;
};
