#include "core/report/ReportTable.h"

#include "core/report/ReportModel.h"
#include "core/report/ReportRecordItemNumber.h"

#include <cmath>

namespace {

CReportTableCell MakeCell(const CReportRecordItem* item)
{
    CReportTableCell cell;
    if (!item)
        return cell;
    cell.strText = item->GetCaption();
    if (item->GetKind() == CReportRecordItem::Kind::Number) {
        // The value as shown (the grid shows no decimals), so that a sum in
        // the spreadsheet is the sum of what the operator saw. A value the
        // grid shows as "nan" or "inf" stays a text: a spreadsheet has no
        // such number.
        bool bParsed = false;
        const double value =
            (item->IsGrouped() ? CReportRecordItem::FormatNumber(item->GetNumber()) : cell.strText)
                .toDouble(&bParsed);
        if (bParsed && std::isfinite(value)) {
            cell.bNumber = true;
            cell.dValue = value;
            cell.figure = item->GetFigure();
        }
    } else if (item->GetKind() == CReportRecordItem::Kind::Text &&
               item->GetFigure() != CReportRecordItem::Figure::None &&
               std::isfinite(item->GetFigureValue())) {
        cell.bNumber = true;
        cell.dValue = item->GetFigureValue();
        cell.figure = item->GetFigure();
    }
    return cell;
}

} // namespace

CReportTable MakeReportTable(const CReportModel& model, const std::vector<int>& columns,
                             const std::vector<int>& records)
{
    CReportTable table;
    for (int column : columns) {
        const CReportColumn* description = model.GetColumn(column);
        table.header << (description ? description->GetCaption() : QString());
        table.columnWidths.push_back(description ? description->GetWidth() : 0);
    }
    table.rows.reserve(records.size());
    for (int record : records) {
        std::vector<CReportTableCell> cells;
        cells.reserve(columns.size());
        for (int column : columns)
            cells.push_back(MakeCell(model.GetItem(record, column)));
        table.rows.push_back(std::move(cells));
    }
    return table;
}
