#pragma once

#include "core/report/ReportRecordItem.h"

#include <QString>
#include <QStringList>
#include <vector>

class CReportModel;

// One cell as a grid shows it. A number item, and a text that writes a
// figure ("1,500원", "5%"), keep the value as well, so that a spreadsheet
// gets a number it can add up rather than a text, shown as the grid shows
// it.
struct CReportTableCell
{
    using Figure = CReportRecordItem::Figure;

    QString strText;
    bool bNumber = false;
    double dValue = 0.0;
    Figure figure = Figure::None; // how the grid writes the number
};

// A grid's content as the operator sees it, apart from any widget: the
// captions of the shown columns, their widths in pixels and the shown rows,
// each with one cell per column.
struct CReportTable
{
    QStringList header;
    std::vector<int> columnWidths;
    std::vector<std::vector<CReportTableCell>> rows;
};

// The table of `columns` (model columns, in the order shown) for `records`
// (model rows, in the order shown).
CReportTable MakeReportTable(const CReportModel& model, const std::vector<int>& columns,
                             const std::vector<int>& records);
