#include "support/ListWait.h"

#include "widgets/OnePress.h"
#include "widgets/ReportGrid.h"

#include <QApplication>
#include <QtTest>

#include <optional>

namespace {

bool GridsSettled()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (const auto* grid = qobject_cast<CReportGrid*>(widget); grid && grid->IsWorking())
            return false;
    }
    return true;
}

} // namespace

bool WaitForLists(int timeoutMs)
{
    return QTest::qWaitFor(
        [] {
            return ApplicationListReader().IsIdle() && GridsSettled() && !DroppingQueuedPresses();
        },
        timeoutMs);
}

ListReadResult ReadAndWait(CListReader& reader, ListReadRequest request)
{
    auto result = std::make_shared<std::optional<ListReadResult>>();
    reader.Read(std::move(request), [result](ListReadResult read) { *result = std::move(read); });
    if (!QTest::qWaitFor([result] { return result->has_value(); }, 120000))
        return {};
    return std::move(**result);
}
