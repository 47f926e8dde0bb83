#pragma once

#include "core/ListReader.h"
#include "widgets/ReportGrid.h"

#include <QEventLoop>
#include <QTimer>
#include <functional>

// The console hands a list's rows, and a long sort's or filter's, to the
// window's event loop once they are there: what times them runs that loop,
// here in the measuring program, until the grid shows them. It looks every
// millisecond, a cost below what is measured.
inline void RunEventsUntil(const std::function<bool()>& done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start();
    loop.exec();
}

// Until the grid shows the rows of the sort or filter asked for.
inline void UntilGridShown(const CReportGrid& grid)
{
    RunEventsUntil([&grid] { return !grid.IsWorking(); });
}

// Until every list read has been shown, and the grid's rows worked out.
inline void UntilListShown(const CReportGrid& grid)
{
    RunEventsUntil([&grid] { return ApplicationListReader().IsIdle() && !grid.IsWorking(); });
}
