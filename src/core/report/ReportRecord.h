#pragma once

#include "core/report/ReportItemMetrics.h"
#include "core/report/ReportRecordItem.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <memory>

// One row of a grid: it owns its cells (items), which the grid's columns pick
// by item index, and decides how each cell is drawn. The row classes of the
// console derive from it, keep the values their views need again, and add
// their items in column order.
//
// The items live in one array of the record and their texts in the record's
// text block, which never moves: a row class that reserves its items and the
// length of its texts first costs two allocations whatever its cells. A
// pointer that an Add… call returns is good until the next item is added:
// use it at once (to set an icon) or reserve the items first.
class CReportRecord
{
public:
    CReportRecord();
    virtual ~CReportRecord();
    CReportRecord(const CReportRecord&) = delete;
    CReportRecord& operator=(const CReportRecord&) = delete;

    // Room for this many items, so that adding them allocates once.
    void ReserveItems(int nCount);
    // Room for the texts of the items still to be added (their lengths
    // summed), so that they share one block.
    void ReserveTexts(qsizetype nChars);
    void ReserveTexts(std::initializer_list<QStringView> texts);

    // The record keeps a copy of the item and of its text.
    CReportRecordItem* AddItem(const CReportRecordItem& item);
    template <class Item> CReportRecordItem* AddItem(std::unique_ptr<Item> pItem)
    {
        return pItem ? AddItem(static_cast<const CReportRecordItem&>(*pItem))
                     : AddItem(CReportRecordItem());
    }
    CReportRecordItem* AddText(QStringView text);
    CReportRecordItem* AddNumber(double dValue);
    // A number shown with its digits grouped by three ("9,000").
    CReportRecordItem* AddGroupedNumber(double dValue);
    // A text that writes a figure ("1,500원", "5%"): shown, sorted and
    // filtered as the text, and saved to a spreadsheet as dValue with the
    // figure's number format.
    CReportRecordItem* AddFigureText(QStringView text, double dValue,
                                     CReportRecordItem::Figure figure);
    // Shown as "yyyy-MM-dd HH:mm:ss" unless another format is given.
    CReportRecordItem* AddDateTime(const QDateTime& dtValue);

    int GetItemCount() const { return m_nItems; }
    // Null for an index the record has no item for. Not const: a const
    // record hands out its items for their icons.
    CReportRecordItem* GetItem(int nIndex) const;

    // Asked for every cell before it is drawn. nDisplayRow is the row's
    // position among the displayed rows (after sorting and filtering). The
    // rule shared by all rows: odd displayed rows are tinted, and a cell
    // whose text contains "Undeliverable" is drawn red.
    virtual void GetItemMetrics(int nDisplayRow, const QString& strCaption,
                                CReportItemMetrics& metrics) const;

    // The code that names this row's record among the rows of its list (a
    // shop's, a customer's), by which a list read again finds it; -1 for
    // rows that have none.
    virtual qint64 GetKey() const { return -1; }

protected:
    virtual QColor GetOddRowColor() const;

private:
    struct TextBlock;

    CReportRecordItem* Append(const CReportRecordItem& item);
    QStringView StoreText(QStringView text);

    std::unique_ptr<CReportRecordItem[]> m_items;
    int m_nItems = 0;
    int m_nItemCapacity = 0;
    // The newest block; each holds the one before.
    TextBlock* m_pTexts = nullptr;
};
