#pragma once

#include "core/ListReader.h"
#include "widgets/ReportGrid.h"

#include <QAbstractItemModel>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// The console hands a list's rows, and a long sort's or filter's, to the
// window's event loop once they are there: what times them runs that loop,
// here in the measuring program, until the grid shows them. It looks when
// the grid's rows change or the reader goes idle (a timer only as a
// fallback), so that waiting adds nothing to what is measured.
inline void RunEventsUntil(const std::function<bool()>& done, const CReportGrid& grid,
                           const CListReader* reader)
{
    QEventLoop loop;
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    const QAbstractItemModel* rows = grid.model();
    QObject::connect(rows, &QAbstractItemModel::modelReset, &loop, check);
    QObject::connect(rows, &QAbstractItemModel::layoutChanged, &loop, check);
    if (reader)
        QObject::connect(reader, &CListReader::Idle, &loop, check);
    QTimer fallback;
    fallback.setInterval(50);
    QObject::connect(&fallback, &QTimer::timeout, &loop, check);
    fallback.start();
    // Left at a check made before the rows were worked out (the reader
    // idle, the grid still to prepare them): the loop runs again.
    while (!done())
        loop.exec();
}

// Until the grid shows the rows of the sort or filter asked for.
inline void UntilGridShown(const CReportGrid& grid)
{
    RunEventsUntil([&grid] { return !grid.IsWorking(); }, grid, nullptr);
}

// Until every list read has been shown, and the grid's rows worked out.
inline void UntilListShown(const CReportGrid& grid)
{
    CListReader& reader = ApplicationListReader();
    RunEventsUntil([&] { return reader.IsIdle() && !grid.IsWorking(); }, grid, &reader);
}
