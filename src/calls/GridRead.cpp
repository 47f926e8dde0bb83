#include "calls/GridRead.h"

#include "core/lists/ListTable.h"
#include "widgets/OnePress.h"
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

void ReadRows(CReportGrid& grid, ProcedureCall call, const CListColumns& columns,
              RowMaker makeRecord, GridReadDone then, ReturnValue value, bool bAppend)
{
    // Until the rows are shown (or the read ended): the wait cursor, the
    // read ending with the window, and the press that asked for the list.
    struct Pending
    {
        CWaitCursor wait;
        EndOnClose endOnClose;
        std::shared_ptr<void> press = HoldPress();
        explicit Pending(QWidget* window) : endOnClose(window) {}
    };
    auto pending = std::make_shared<Pending>(grid.window());
    // The window takes input while the rows come: its grid may be gone by
    // the time they are there.
    const QPointer<CReportGrid> target(&grid);
    const bool bWithValue = value == ReturnValue::Read;
    ApplicationListReader().Read(
        {&grid, std::move(call), columns.Types(), bWithValue, std::move(makeRecord), &columns},
        [target, pending, then = std::move(then), bWithValue, bAppend](ListReadResult read) {
            if (!target)
                return;
            if (read.outcome == ListReadOutcome::Cancelled) {
                if (then)
                    then(false, 0);
                return;
            }
            const int returnValue =
                bWithValue && read.outcome == ListReadOutcome::Done ? read.returnValue : 0;
            const auto shown = [pending, then, returnValue] {
                if (then)
                    then(true, returnValue);
            };
            if (!bAppend) {
                target->ReplaceContent(std::move(read.records), shown);
                return;
            }
            for (std::unique_ptr<CReportRecord>& record : read.records)
                target->AddRecord(std::move(record));
            target->Populate();
            shown();
        });
}

} // namespace

void ReadIntoGrid(CReportGrid& grid, ProcedureCall call, const CListColumns& columns,
                  RowMaker makeRecord, GridReadDone then, ReturnValue value)
{
    ReadRows(grid, std::move(call), columns, std::move(makeRecord), std::move(then), value, false);
}

void ReadMoreIntoGrid(CReportGrid& grid, ProcedureCall call, const CListColumns& columns,
                      RowMaker makeRecord, GridReadDone then, ReturnValue value)
{
    ReadRows(grid, std::move(call), columns, std::move(makeRecord), std::move(then), value, true);
}
