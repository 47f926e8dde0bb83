// One measurement of a big list as the operator meets it, for bench/run.sh.
// The process loads the list once through the view's own code (call, fetch,
// records, grid) and then does one thing on the fresh list, timing it next
// to its floor in the same process:
//   measure_lists shops|customers load|sort-number|sort-text|filter|reload-kept
//   measure_lists shops|customers stall|stall-sorted|cancel
//   measure_lists shops|customers sort-text-gap|filter-gap
// The database is the one of the settings file in TOLVANE_BENCH_SETTINGS.
// Prints "key value" lines: rows, load_ms, load_cpu_ms (the processor time
// of the load in the whole process: the reader's thread that calls, fetches
// and makes the records, and the window's thread that fills the grid),
// window_cpu_ms (the window's thread alone), peak_kb (peak resident memory
// right after the load), base_kb (the same before it) and list_kb (the
// difference); reload-kept also again_ms, again_cpu_ms and again_peak_kb,
// the same for the list read a second time; and for the action <action>_ms and
// <action>_floor_ms. "stall" and "cancel" make their own loads (see
// MeasureStall and MeasureCancel) and print only their own figures;
// "stall-sorted" measures the list read again after a sort by its text
// column and a filter. The
// floors: std::stable_sort of the column's raw keys (ints, or the shown texts
// as QStrings) and a case-insensitive scan of the rows' shown texts, made
// ready before the clock starts.
#include "BenchDatabase.h"
#include "BenchProcess.h"
#include "ShownWait.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"
#include "core/ListReader.h"
#include "core/report/ReportModel.h"
#include "views/ViewCustomer.h"
#include "views/ViewShop.h"
#include "widgets/ReportGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

long PeakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double TimeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The list's figures after the load.
struct List
{
    CReportGrid* grid;
    int numberColumn;
    int textColumn;
    QString filterWord;
};

void Print(const char* key, double value)
{
    std::printf("%s %.3f\n", key, value);
}

// The longest time the window's thread went without handling an event while
// `work` ran: a 1 ms timer on that thread notes the gaps between its ticks
// (and from the start to the first, and from the last to the end).
double LongestStallMs(const std::function<void()>& work)
{
    QElapsedTimer clock;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    qint64 last = 0;
    qint64 longest = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    probe.start();
    work();
    probe.stop();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1e6;
}

// stall: the longest stretch without an event on the window's thread while
// the view loads its list through the reader, beside the same probe over the
// idle window for as long as the load took.
void MeasureStall(const QString& action, const std::function<void()>& load, const CReportGrid& grid)
{
    QElapsedTimer took;
    took.start();
    const double stall = LongestStallMs(load);
    const int duration = int(took.elapsed());
    if (action == QLatin1String("stall"))
        Print("rows", grid.GetRowCount());
    Print(qPrintable(action + QStringLiteral("_ms")), stall);
    Print(qPrintable(action + QStringLiteral("_floor_ms")), LongestStallMs([duration] {
              QEventLoop idle;
              QTimer::singleShot(duration, &idle, &QEventLoop::quit);
              idle.exec();
          }));
}

// sort-text-gap, filter-gap: the longest stretch without an event on the
// window's thread during a first click on the text column's header, or one
// keystroke of the filter, beside the same probe over the idle window for as
// long as the action took.
void MeasureGap(const QString& action, const std::function<void()>& work)
{
    QElapsedTimer took;
    took.start();
    const double gap = LongestStallMs(work);
    const int duration = int(took.elapsed());
    Print(qPrintable(action + QStringLiteral("_ms")), gap);
    Print(qPrintable(action + QStringLiteral("_took_ms")), duration);
    Print(qPrintable(action + QStringLiteral("_floor_ms")), LongestStallMs([duration] {
              QEventLoop idle;
              QTimer::singleShot(duration, &idle, &QEventLoop::quit);
              idle.exec();
          }));
}

// One small call on the window's thread, as the next thing the operator
// does: a one-row list procedure, read and closed. False when it failed.
bool SmallCall()
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long});
    if (!SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("bp_GetVersion")))))
        return false;
    const bool read = statement.Fetch();
    statement.Close();
    return read;
}

// cancel: a load ended halfway as Esc ends it, timed from Esc until a small
// call on the session has returned, beside the same call on the idle session.
// The list is loaded whole once first, for its number of rows.
void MeasureCancel(const std::function<void()>& load, const CReportGrid& grid)
{
    SmallCall(); // the session warmed up, as the operator's would be
    load();
    const int rows = grid.GetRowCount();
    Print("rows", rows);
    bool idleAnswered = false;
    Print("cancel_floor_ms", TimeMs([&] { idleAnswered = SmallCall(); }));

    CListReader& reader = ApplicationListReader();
    QTimer halfway;
    halfway.setInterval(1);
    bool answered = false;
    double cancel = -1;
    int readWhenEnded = 0;
    QObject::connect(&halfway, &QTimer::timeout, [&] {
        if (!reader.IsReading() || reader.RowsRead() < rows / 2)
            return;
        halfway.stop();
        readWhenEnded = reader.RowsRead();
        cancel = TimeMs([&] {
            reader.EndReads();
            answered = SmallCall();
        });
    });
    halfway.start();
    load();
    halfway.stop();
    Print("cancel_ms", cancel);
    Print("cancel_rows_read", readWhenEnded);
    // A figure whose call failed, or a read that ended before halfway, is no
    // figure: run.sh drops the sample.
    Print("cancel_answered", answered && idleAnswered ? 1 : 0);
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchProcess();
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const QStringList actions{"load",  "sort-number",  "sort-text", "filter",        "reload-kept",
                              "stall", "stall-sorted", "cancel",    "sort-text-gap", "filter-gap"};
    if (args.size() != 3 || (args[1] != "shops" && args[1] != "customers") ||
        !actions.contains(args[2])) {
        std::fprintf(stderr, "usage: measure_lists shops|customers "
                             "load|sort-number|sort-text|filter|reload-kept|stall|stall-sorted|"
                             "cancel|"
                             "sort-text-gap|filter-gap\n");
        return 2;
    }
    if (!OpenBenchDatabase(ApplicationSession()))
        return 1;
    CTolvaneDoc document;
    theApp.m_pDoc = &document;
    document.OnNewDocument();

    const bool shops = args[1] == "shops";
    CViewShop shopView;
    CViewCustomer customerView;
    QWidget* view = shops ? static_cast<QWidget*>(&shopView) : &customerView;
    view->resize(1600, 800);
    view->show();
    List list;
    std::function<void()> load;
    if (shops) {
        // The views' own columns, without the other lists their first showing loads.
        shopView.AddShopListColumns();
        shopView.m_wndShopList->Populate();
        list = {shopView.m_wndShopList, 0, 1, QStringLiteral("김")};
        load = [&] {
            shopView.LoadShopList();
            UntilListShown(*shopView.m_wndShopList);
        };
    } else {
        customerView.AddCustomerListColumns();
        customerView.m_wndCustomerList->Populate();
        list = {customerView.m_wndCustomerList, 5, 1, QStringLiteral("김")};
        load = [&] {
            customerView.LoadCustomerList();
            UntilListShown(*customerView.m_wndCustomerList);
        };
    }
    application.processEvents();
    if (args[2] == "stall" || args[2] == "cancel") {
        if (args[2] == "stall")
            MeasureStall(args[2], load, *list.grid);
        else
            MeasureCancel(load, *list.grid);
        std::fflush(stdout);
        theApp.m_pDoc = nullptr;
        return 0;
    }
    // The process before the list: Qt, the driver, the views.
    const long base = PeakKilobytes();
    Print("base_kb", double(base));

    // The load runs on the reader's thread and the window's: the processor
    // time of the process counts both.
    const double loadCpu = ProcessCpuMs();
    const double windowCpu = ThreadCpuMs();
    Print("load_ms", TimeMs(load));
    Print("load_cpu_ms", ProcessCpuMs() - loadCpu);
    Print("window_cpu_ms", ThreadCpuMs() - windowCpu);
    const long peak = PeakKilobytes();
    Print("peak_kb", double(peak));
    Print("list_kb", double(peak - base));
    CReportGrid* grid = list.grid;
    const CReportModel* model = grid->GetReportModel();
    const int rows = grid->GetRowCount();
    Print("rows", rows);
    // The operator clicks a list the window has painted: its first paint
    // (the text of the rows in view laid out) and the view's delayed layout
    // run before a figure starts, not inside it.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 200)
        application.processEvents(QEventLoop::AllEvents, 20);

    const QString action = args[2];
    QHeaderView* header = grid->horizontalHeader();
    if (action == "sort-number") {
        std::vector<int> keys(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row)
            keys[size_t(row)] =
                model->index(row, list.numberColumn).data(CReportModel::SortRole).toInt();
        // As a header click does it.
        Print("sort-number_ms", TimeMs([&] {
                  header->setSortIndicator(list.numberColumn, Qt::AscendingOrder);
                  UntilGridShown(*grid);
              }));
        Print("sort-number_floor_ms", TimeMs([&] { std::stable_sort(keys.begin(), keys.end()); }));
    } else if (action == "sort-text") {
        std::vector<QString> keys(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row)
            keys[size_t(row)] = model->index(row, list.textColumn).data().toString();
        Print("sort-text_ms", TimeMs([&] {
                  header->setSortIndicator(list.textColumn, Qt::AscendingOrder);
                  UntilGridShown(*grid);
              }));
        Print("sort-text_floor_ms", TimeMs([&] { std::stable_sort(keys.begin(), keys.end()); }));
    } else if (action == "filter") {
        // What the customer view does on each change of its search edit.
        std::vector<QString> shown;
        const int columns = model->columnCount();
        shown.reserve(size_t(rows) * size_t(columns));
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column)
                shown.push_back(model->index(row, column).data().toString());
        }
        Print("filter_ms", TimeMs([&] {
                  grid->SetFilterText(list.filterWord);
                  grid->Populate();
                  UntilGridShown(*grid);
              }));
        int matched = 0;
        Print("filter_floor_ms", TimeMs([&] {
                  for (size_t row = 0; row < size_t(rows); ++row) {
                      for (int column = 0; column < columns; ++column) {
                          if (shown[row * size_t(columns) + size_t(column)].contains(
                                  list.filterWord, Qt::CaseInsensitive)) {
                              ++matched;
                              break;
                          }
                      }
                  }
              }));
        Print("filter_rows", grid->GetRowCount());
        Print("filter_floor_rows", matched);
    } else if (action == "stall-sorted") {
        // The operator sorted by name and typed a word, then reads again.
        header->setSortIndicator(list.textColumn, Qt::AscendingOrder);
        UntilGridShown(*grid);
        grid->SetFilterText(list.filterWord);
        grid->Populate();
        UntilGridShown(*grid);
        application.processEvents();
        MeasureStall(action, load, *grid);
    } else if (action == "sort-text-gap") {
        MeasureGap(action, [&] {
            header->setSortIndicator(list.textColumn, Qt::AscendingOrder);
            UntilGridShown(*grid);
        });
    } else if (action == "filter-gap") {
        MeasureGap(action, [&] {
            grid->SetFilterText(list.filterWord);
            grid->Populate();
            UntilGridShown(*grid);
        });
    } else if (action == "reload-kept") {
        // The list read again once, as after the operator's next "검색": its
        // time, the processor time of the whole process until the list it
        // replaced has been freed, and the process's peak by then (two lists
        // live at once at some point of it).
        const double againCpu = ProcessCpuMs();
        Print("again_ms", TimeMs(load));
        application.processEvents();
        QThreadPool::globalInstance()->waitForDone();
        Print("again_cpu_ms", ProcessCpuMs() - againCpu);
        Print("again_peak_kb", double(PeakKilobytes()));
        // The list read again with a row selected, whose place it keeps,
        // beside the list read again with none: after that first reading,
        // the one with none before and after it, their mean the floor.
        grid->clearSelection();
        const double before = TimeMs(load);
        grid->selectRow(grid->GetRowCount() / 2);
        Print("reload-kept_ms", TimeMs(load));
        grid->clearSelection();
        Print("reload_ms", (before + TimeMs(load)) / 2);
    }
    std::fflush(stdout);
    theApp.m_pDoc = nullptr;
    return 0;
}
