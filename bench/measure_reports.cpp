// The statistics reports over a year beside the same report over a day, for
// bench/run.sh. The process calls the procedure through the console's
// session and reads every row, as the statistics view does:
//   measure_reports calls|payments DAY
// DAY ("yyyy-MM-dd") is the day's report and the last day of the year's
// (the 365 days that end with it, whole days as the view sends them); the
// year with part-day ends runs from 13:30:00 on the day before that year to
// 09:15:00 on DAY. After a warming call of each, the three are called in
// turn nine times. Prints "key value" lines: day_ms, year_ms and
// year_parts_ms (the medians of the nine), and rows (the report's rows).
// The database is the one of the settings file in TOLVANE_BENCH_SETTINGS.
#include "BenchDatabase.h"
#include "core/lists/ReportLists.h"
#include "db/DatabaseSession.h"
#include "db/Statement.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {

struct Period
{
    QString start;
    QString end;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "");
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    const QDate day = args.size() == 3 ? QDate::fromString(args[2], Qt::ISODate) : QDate();
    if (args.size() != 3 || (args[1] != "calls" && args[1] != "payments") || !day.isValid()) {
        std::fprintf(stderr, "usage: measure_reports calls|payments yyyy-MM-dd\n");
        return 2;
    }
    CDatabaseSession session;
    if (!OpenBenchDatabase(session))
        return 1;

    const bool calls = args[1] == "calls";
    const QString procedure =
        calls ? QStringLiteral("bp_ReportCallList") : QStringLiteral("bp_ReportCashList");
    const auto text = [](const QDate& date, const char* time) {
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1String(time);
    };
    const Period periods[] = {
        {text(day, ""), text(day, " 23:59:59")},
        {text(day.addDays(-364), ""), text(day, " 23:59:59")},
        {text(day.addDays(-365), " 13:30:00"), text(day, " 09:15:00")},
    };
    int rows = 0;
    // The view's own reading: the call, then every row through its columns.
    const auto report = [&](const Period& period) {
        CStatement statement(session);
        statement.BindColumns(calls ? CallReportList().Types() : CashReportList().Types());
        QElapsedTimer timer;
        timer.start();
        if (!SQL_SUCCEEDED(session.ExecuteProcedure(
                statement, ProcedureCall(procedure, {period.start, period.end})))) {
            std::fprintf(stderr, "%s failed\n", qPrintable(procedure));
            std::exit(1);
        }
        rows = 0;
        while (statement.Fetch()) {
            (void)statement.Text(2);
            ++rows;
        }
        statement.Close();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    for (const Period& period : periods)
        report(period);
    std::vector<double> times[3];
    for (int round = 0; round < 9; ++round) {
        for (int which = 0; which < 3; ++which)
            times[which].push_back(report(periods[which]));
    }
    std::printf("day_ms %.3f\n", Median(times[0]));
    std::printf("year_ms %.3f\n", Median(times[1]));
    std::printf("year_parts_ms %.3f\n", Median(times[2]));
    std::printf("rows %d\n", rows);
    std::fflush(stdout);
    return 0;
}
