#include "calls/GridRead.h"

#include "core/lists/ListTable.h"
#include "widgets/ReportGrid.h"
#include "widgets/WaitCursor.h"

#include <QEvent>
#include <QPointer>

namespace {

// Ends the grid's read when its window closes: a dialog closed with Esc
// while its history is read is not read on.
class EndOnClose : public QObject
{
public:
    explicit EndOnClose(QWidget* window) : m_window(window)
    {
        if (m_window)
            m_window->installEventFilter(this);
    }
    ~EndOnClose() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Not when the window system hides it (the console minimised).
        if (event->type() == QEvent::Close ||
            (event->type() == QEvent::Hide && !event->spontaneous()))
            ApplicationListReader().EndReadsWithin(watched);
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
};

bool ReadRows(CReportGrid& grid, ProcedureCall call, const CListColumns& columns,
              RowMaker makeRecord, int* returnValue, bool bAppend)
{
    const CWaitCursor wait;
    // The window takes input while the rows come: its grid may be gone by
    // the time they are there.
    const QPointer<CReportGrid> target(&grid);
    const EndOnClose endOnClose(grid.window());
    ListReadResult read =
        ApplicationListReader().Read({&grid, std::move(call), columns.Types(),
                                      returnValue != nullptr, std::move(makeRecord), &columns});
    if (read.outcome == ListReadOutcome::Cancelled || !target)
        return false;
    if (returnValue)
        *returnValue = read.outcome == ListReadOutcome::Done ? read.returnValue : 0;
    if (!bAppend) {
        target->ReplaceContent(std::move(read.records));
        return true;
    }
    for (std::unique_ptr<CReportRecord>& record : read.records)
        target->AddRecord(std::move(record));
    target->Populate();
    return true;
}

} // namespace

bool ReadIntoGrid(CReportGrid& grid, ProcedureCall call, const CListColumns& columns,
                  RowMaker makeRecord, int* returnValue)
{
    return ReadRows(grid, std::move(call), columns, std::move(makeRecord), returnValue, false);
}

bool ReadMoreIntoGrid(CReportGrid& grid, ProcedureCall call, const CListColumns& columns,
                      RowMaker makeRecord, int* returnValue)
{
    return ReadRows(grid, std::move(call), columns, std::move(makeRecord), returnValue, true);
}
