#include "views/GridRead.h"

#include "widgets/ReportGrid.h"
#include "widgets/WaitCursor.h"

#include <QPointer>

bool ReadIntoGrid(CReportGrid& grid, ProcedureCall call, std::vector<ColumnType> columns,
                  RowMaker makeRecord)
{
    const CWaitCursor wait;
    // The window takes input while the rows come: its grid may be gone by
    // the time they are there.
    const QPointer<CReportGrid> target(&grid);
    ListReadResult read = ApplicationListReader().Read(
        {&grid, std::move(call), std::move(columns), false, std::move(makeRecord)});
    if (read.outcome == ListReadOutcome::Cancelled || !target)
        return false;
    target->ReplaceContent(std::move(read.records));
    return true;
}
