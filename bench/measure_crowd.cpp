// A crowd of consoles on one database, for bench/run.sh crowd. Each console
// is a session of its own (CDatabaseSession, its statements and procedure
// calls, with the views' and dialogs' procedures, arguments and columns),
// driven on a thread of its own through an operator's mix without pauses:
// the lists (a category's shops, the customers, a shop's menu, a shop's
// balance history), shop and menu item saves, prepaid charges and points
// given to the same few shops and customers from every session at once, and
// bad-customer registrations and releases at those shops. Every session
// logs its operator in after connecting (bench1, bench2, ...), as the
// console does, so the change history records who made each change.
//   measure_crowd [SESSIONS [SECONDS [ALONE_SECONDS]]]   default 50 30 10
// First one session runs the mix alone (the floor), then all of them
// together, the change history recorded as in production. Then the history
// triggers are switched off on this database and the same two phases run
// again, as long, with the same seeds: the cost of recording is the
// difference between the pairs, the same run, the same machine. The
// triggers are switched on again before the program returns.
// Afterwards the database is checked against what the sessions saw: every
// balance moved by exactly its movements, each movement's balance is the one
// before it plus its amount, and the credits each session saw succeed are
// the movement rows the run added, no more and no fewer; in the recorded
// phases every credit, registration and new menu item has exactly one
// history row naming the session's operator, and the unrecorded phases
// added no history at all. Prints a table of calls per second and latencies
// per procedure (recorded phases), the writes' latencies recorded beside
// unrecorded, the history rows per write, the server's settings, what the
// server's sessions were doing meanwhile, the load average, and the checks.
// Exit status 1 when a call failed or a check did not hold. The database is
// the one of the settings file in TOLVANE_BENCH_SETTINGS (bench/run.sh makes
// it afresh for every run, so one left with its triggers off by a run that
// died halfway is not kept); TOLVANE_CROWD_HOT (default 3) is how many shops
// and customers every session credits.
#include "BenchDatabase.h"
#include "db/DatabaseSession.h"
#include "db/Statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <random>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The kinds of call, one per procedure, in the table's order.
enum Kind
{
    SelectShopData,
    SelectCustomer,
    SelectMenu,
    SelectCashList,
    GetShopData,
    SaveShopInfo,
    UpdateShopUrl,
    SelectMenuGroup,
    RegMenu,
    SetCompanyCash,
    SelectCustomerCashList,
    SetCustomerCash,
    SelectBadCustomer,
    RegBadCustomer,
    CancelBadCustomer,
    KindCount
};

const char* const kProcedures[KindCount] = {
    "bp_SelectShopData",
    "bp_SelectCustomer",
    "bp_SelectMenu",
    "bp_SelectCashList",
    "bp_GetShopData",
    "bp_SaveShopInfo",
    "bp_UpdateShopUrl",
    "bp_SelectMenuGroup",
    "bp_RegMenu",
    "bp_SetCompanyCash",
    "bp_SelectCustomerCashList",
    "bp_SetCustomerCash",
    "bp_SelectBadCustomer",
    "bp_RegBadCustomer",
    "bp_CancelBadCustomer",
};

ProcedureCall Call(Kind kind, std::initializer_list<QVariant> arguments = {})
{
    return ProcedureCall(QString::fromLatin1(kProcedures[kind]), arguments);
}

// A credit a session saw succeed: the movement it was told of.
struct Credit
{
    bool shop; // a shop's prepaid balance, else a customer's points
    int code;
    int amount;
    int movement;
};

// What one session saw in one phase.
struct Tally
{
    std::vector<double> latencies[KindCount]; // ms, calls that answered
    long failed[KindCount] = {};
    // Answers the procedures give when another operator was first: a
    // registration already there, a release already made.
    long already[KindCount] = {};
    std::vector<Credit> credits;
    // The other rows the session saw its calls make, each to be found once
    // in the change history, and the changes that make a history row too.
    std::vector<int> registrations; // registration codes
    std::vector<int> newItems;      // menu codes
    long itemChanges = 0;
    long releases = 0;           // answered 1
    std::vector<QString> faults; // the first few, for the report
};

void NoteFault(Tally& tally, const QString& text)
{
    if (tally.faults.size() < 5)
        tally.faults.push_back(text);
}

// What the sessions work on, read before the run.
struct World
{
    int categories = 0;
    std::vector<int> shops;     // live shops
    std::vector<int> menuShops; // live shops with menu groups
    std::vector<int> customers;
    std::vector<int> hotShops;
    std::vector<int> hotCustomers;
    std::vector<int> badPool; // customers registered and released at the hot shops
};

// Diagnostics the sessions would have shown the operator.
std::atomic<long> g_diagnostics{0};
QMutex g_diagnosticsMutex;
QStringList g_diagnosticTexts;

double NowMs()
{
    return double(std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count()) /
           1e3;
}

// One console: its session and the operator's actions on it.
class Console
{
public:
    Console(CDatabaseSession& session, const World& world, unsigned seed)
        : m_session(session), m_world(world), m_random(seed)
    {
    }

    void Step(Tally& tally)
    {
        m_tally = &tally;
        // The operator's mix: lists most, then credits, saves and the
        // bad-customer register.
        static const int weights[] = {16, 3, 14, 10, 8, 8, 12, 12, 7, 7};
        std::discrete_distribution<int> action(std::begin(weights), std::end(weights));
        switch (action(m_random)) {
        case 0:
            ShopList();
            break;
        case 1:
            CustomerList();
            break;
        case 2:
            Menu(Pick(m_world.menuShops));
            break;
        case 3:
            CashList(Pick(m_world.shops));
            break;
        case 4:
            SaveShop();
            break;
        case 5:
            SaveMenuItem();
            break;
        case 6:
            ChargeShop();
            break;
        case 7:
            GivePoints();
            break;
        case 8:
            RegisterBadCustomer();
            break;
        default:
            ReleaseBadCustomer();
            break;
        }
    }

private:
    int Pick(const std::vector<int>& from)
    {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(m_random)];
    }
    int Between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    // Half the time one of the shops every session works on.
    int SomeShop(const std::vector<int>& from)
    {
        return Between(0, 1) ? Pick(m_world.hotShops) : Pick(from);
    }

    // A row procedure read whole, as the views read it: call, every row, close.
    bool Rows(Kind kind, const ProcedureCall& call, std::vector<ColumnType> columns,
              bool returnValue, const std::function<void(const CStatement&)>& row = {},
              int* value = nullptr)
    {
        CStatement statement(m_session);
        statement.BindColumns(columns);
        const double start = NowMs();
        const int rc = returnValue ? m_session.ExecuteProcedureReturnRows(statement, call)
                                   : m_session.ExecuteProcedure(statement, call);
        if (!SQL_SUCCEEDED(rc)) {
            ++m_tally->failed[kind];
            NoteFault(*m_tally, QStringLiteral("%1: SQLRETURN %2").arg(call.Procedure()).arg(rc));
            return false;
        }
        while (statement.Fetch()) {
            if (row)
                row(statement);
        }
        statement.Close();
        m_tally->latencies[kind].push_back(NowMs() - start);
        if (value)
            *value = statement.ReturnValue();
        return true;
    }

    // A procedure run for its value. Sets `ran` false when the call failed.
    int Value(Kind kind, const ProcedureCall& call, bool* ran)
    {
        const double start = NowMs();
        const int value = m_session.ExecuteProcedureReturn(call);
        *ran = !m_session.LastCallFailed();
        if (*ran)
            m_tally->latencies[kind].push_back(NowMs() - start);
        else
            Fail(kind, call, QStringLiteral("the call failed"));
        return value;
    }

    void Fail(Kind kind, const ProcedureCall& call, const QString& why)
    {
        ++m_tally->failed[kind];
        QStringList arguments;
        for (const QVariant& argument : call.Arguments())
            arguments << argument.toString();
        NoteFault(*m_tally,
                  QStringLiteral("%1(%2): %3").arg(call.Procedure(), arguments.join(", "), why));
    }

    void ShopList()
    {
        Rows(SelectShopData, Call(SelectShopData, {Between(1, m_world.categories)}),
             {ColumnType::Long, ColumnType::Text, ColumnType::Text, ColumnType::Text,
              ColumnType::Text, ColumnType::Long, ColumnType::Long, ColumnType::Long,
              ColumnType::Long, ColumnType::Long, ColumnType::Long, ColumnType::Text,
              ColumnType::Text, ColumnType::Text, ColumnType::Text},
             false, [](const CStatement& s) { (void)s.TextView(2); });
    }

    void CustomerList()
    {
        Rows(SelectCustomer, Call(SelectCustomer),
             {ColumnType::Long, ColumnType::Text, ColumnType::Text, ColumnType::Long,
              ColumnType::Long, ColumnType::Long, ColumnType::Timestamp, ColumnType::Timestamp,
              ColumnType::Text, ColumnType::Text, ColumnType::Text},
             false, [](const CStatement& s) { (void)s.TextView(2); });
    }

    struct MenuItem
    {
        int code;
        int number;
        QString name;
        int group;
    };

    std::vector<MenuItem> Menu(int shop)
    {
        std::vector<MenuItem> items;
        Rows(SelectMenu, Call(SelectMenu, {shop}),
             {ColumnType::Long, ColumnType::Long, ColumnType::Long, ColumnType::Text,
              ColumnType::Long, ColumnType::Text, ColumnType::Long, ColumnType::Text},
             false, [&](const CStatement& s) {
                 items.push_back({s.Long(1), s.Long(3), s.Text(4), s.Long(7)});
             });
        return items;
    }

    // The balance dialog's list; false when the read failed.
    bool CashList(int shop)
    {
        return Rows(SelectCashList, Call(SelectCashList, {shop}),
                    {ColumnType::Long, ColumnType::Long, ColumnType::Text, ColumnType::Timestamp},
                    true);
    }

    // The shop editor: the shop read, saved as read, its change time stamped.
    void SaveShop()
    {
        const int shop = SomeShop(m_world.shops);
        std::vector<QVariant> arguments;
        Rows(GetShopData, Call(GetShopData, {shop}),
             {ColumnType::Long, ColumnType::Text, ColumnType::Text, ColumnType::Text,
              ColumnType::Text, ColumnType::Long, ColumnType::Long, ColumnType::Short,
              ColumnType::Long, ColumnType::Long, ColumnType::Long, ColumnType::Text,
              ColumnType::Text, ColumnType::Text, ColumnType::Text, ColumnType::Text,
              ColumnType::Long, ColumnType::Long},
             false, [&](const CStatement& s) {
                 arguments = {s.Long(1),  s.Text(2),  s.Text(3),       s.Text(4),  s.Text(5),
                              s.Long(6),  s.Long(7),  int(s.Short(8)), s.Long(9),  s.Long(10),
                              s.Long(11), s.Text(12), s.Text(13),      s.Text(14), s.Text(15),
                              s.Long(17), s.Long(18)};
             });
        if (arguments.empty()) {
            Fail(GetShopData, Call(GetShopData, {shop}), QStringLiteral("no row for a live shop"));
            return;
        }
        bool ran = false;
        const ProcedureCall save(QString::fromLatin1(kProcedures[SaveShopInfo]), arguments);
        if (Value(SaveShopInfo, save, &ran) != shop) {
            if (ran)
                Fail(SaveShopInfo, save, QStringLiteral("not the shop's code"));
            return;
        }
        const ProcedureCall stamp(QString::fromLatin1(kProcedures[UpdateShopUrl]), arguments);
        if (Value(UpdateShopUrl, stamp, &ran) != shop && ran)
            Fail(UpdateShopUrl, stamp, QStringLiteral("not the shop's code"));
    }

    // The menu list, the item editor's group chooser, and the item saved:
    // a price changed, now and then a new item.
    void SaveMenuItem()
    {
        const int shop = SomeShop(m_world.menuShops);
        const std::vector<MenuItem> items = Menu(shop);
        std::vector<int> groups;
        int counted = -1;
        if (!Rows(
                SelectMenuGroup, Call(SelectMenuGroup, {shop}),
                {ColumnType::Long, ColumnType::Text}, true,
                [&](const CStatement& s) { groups.push_back(s.Long(1)); }, &counted))
            return;
        if (groups.empty() || counted != int(groups.size())) {
            Fail(SelectMenuGroup, Call(SelectMenuGroup, {shop}),
                 QStringLiteral("%1 groups, %2 published").arg(groups.size()).arg(counted));
            return;
        }
        const bool change = !items.empty() && Between(1, 10) <= 7;
        MenuItem item{0, 900 + Between(0, 99), QStringLiteral("시험 메뉴 %1").arg(shop),
                      Pick(groups)};
        if (change) {
            item = items[size_t(Between(0, int(items.size()) - 1))];
            if (item.group == 0)
                item.group = Pick(groups);
        }
        const ProcedureCall call = Call(
            RegMenu, {item.code, shop, item.number, item.name, Between(10, 400) * 100, item.group});
        bool ran = false;
        const int code = Value(RegMenu, call, &ran);
        if (ran && (code <= 0 || (change && code != item.code)))
            Fail(RegMenu, call, QStringLiteral("returned %1").arg(code));
        else if (ran && change)
            ++m_tally->itemChanges;
        else if (ran)
            m_tally->newItems.push_back(code);
    }

    // The balance dialogs: the history, the charge, the history again.
    void Charge(bool shop)
    {
        const int code = Pick(shop ? m_world.hotShops : m_world.hotCustomers);
        const Kind list = shop ? SelectCashList : SelectCustomerCashList;
        const Kind charge = shop ? SetCompanyCash : SetCustomerCash;
        const auto readList = [&] {
            return Rows(
                list, Call(list, {code}),
                {ColumnType::Long, ColumnType::Long, ColumnType::Text, ColumnType::Timestamp},
                true);
        };
        if (!readList())
            return;
        // Now and then a take-back: amounts of both signs.
        const int amount = Between(1, 10) <= 2 ? -Between(1, 30) * 100 : Between(1, 100) * 100;
        const ProcedureCall call =
            Call(charge, {code, amount, QStringLiteral("부하 시험 적립 %1").arg(amount)});
        bool ran = false;
        const int movement = Value(charge, call, &ran);
        if (!ran)
            return;
        if (movement <= 0) {
            Fail(charge, call, QStringLiteral("returned %1").arg(movement));
            return;
        }
        m_tally->credits.push_back({shop, code, amount, movement});
        readList();
    }
    void ChargeShop() { Charge(true); }
    void GivePoints() { Charge(false); }

    std::vector<int> BadCustomers(int shop)
    {
        std::vector<int> codes;
        Rows(SelectBadCustomer, Call(SelectBadCustomer, {shop}),
             {ColumnType::Long, ColumnType::Text, ColumnType::Text, ColumnType::Text,
              ColumnType::Timestamp},
             true, [&](const CStatement& s) { codes.push_back(s.Long(1)); });
        return codes;
    }

    void RegisterBadCustomer()
    {
        const int shop = Pick(m_world.hotShops);
        BadCustomers(shop);
        const ProcedureCall call =
            Call(RegBadCustomer,
                 {shop, Pick(m_world.badPool), QStringLiteral("부하 시험: 주문 취소 반복")});
        bool ran = false;
        const int result = Value(RegBadCustomer, call, &ran);
        if (ran && result == -1)
            ++m_tally->already[RegBadCustomer];
        else if (ran && result < 1)
            Fail(RegBadCustomer, call, QStringLiteral("returned %1").arg(result));
        else if (ran)
            m_tally->registrations.push_back(result);
        BadCustomers(shop);
    }

    // A release of a row the list showed; another operator may have
    // released it since.
    void ReleaseBadCustomer()
    {
        const int shop = Pick(m_world.hotShops);
        const std::vector<int> shown = BadCustomers(shop);
        if (shown.empty())
            return;
        const ProcedureCall call =
            Call(CancelBadCustomer, {shop, shown[size_t(Between(0, int(shown.size()) - 1))]});
        bool ran = false;
        const int result = Value(CancelBadCustomer, call, &ran);
        if (ran && result == 0)
            ++m_tally->already[CancelBadCustomer];
        else if (ran && result != 1)
            Fail(CancelBadCustomer, call, QStringLiteral("returned %1").arg(result));
        else if (ran)
            ++m_tally->releases;
        BadCustomers(shop);
    }

    CDatabaseSession& m_session;
    const World& m_world;
    std::mt19937 m_random;
    Tally* m_tally = nullptr;
};

// The checker's own fixed queries, on a connection of its own: every column
// read as text, integer parameters bound.
class Checker
{
public:
    explicit Checker(CDatabaseSession& session) : m_session(session) {}

    std::vector<QStringList> Query(const char* sql, std::vector<SQLBIGINT> parameters = {})
    {
        std::vector<QStringList> rows;
        // The session's statement, driven by hand; it frees its handle.
        CStatement statement(m_session);
        SQLHSTMT hStmt = statement.Handle();
        if (hStmt == SQL_NULL_HSTMT)
            Die(sql, hStmt);
        for (size_t i = 0; i < parameters.size(); ++i)
            SQLBindParameter(hStmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT,
                             0, 0, &parameters[i], 0, nullptr);
        std::u16string text = QString::fromUtf8(sql).toStdU16String();
        if (!SQL_SUCCEEDED(
                SQLExecDirectW(hStmt, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS)))
            Die(sql, hStmt);
        SQLSMALLINT columns = 0;
        SQLNumResultCols(hStmt, &columns);
        while (SQL_SUCCEEDED(SQLFetch(hStmt))) {
            QStringList row;
            for (SQLUSMALLINT column = 1; column <= columns; ++column) {
                char16_t buffer[512] = {};
                SQLLEN indicator = 0;
                SQLGetData(hStmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
                row << (indicator == SQL_NULL_DATA ? QString() : QString::fromUtf16(buffer));
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<int> Codes(const char* sql)
    {
        std::vector<int> codes;
        for (const QStringList& row : Query(sql))
            codes.push_back(row[0].toInt());
        return codes;
    }

    long long Number(const char* sql) { return Query(sql).at(0).at(0).toLongLong(); }

private:
    [[noreturn]] static void Die(const char* sql, SQLHSTMT hStmt)
    {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (hStmt != SQL_NULL_HSTMT)
            SQLGetDiagRecW(SQL_HANDLE_STMT, hStmt, 1, state, &native, message, 512, &length);
        std::fprintf(stderr, "check query failed: %s\n%s\n", sql,
                     qPrintable(QString::fromUtf16(reinterpret_cast<const char16_t*>(message))));
        std::exit(1);
    }

    CDatabaseSession& m_session;
};

// The tables whose changes the history records, each through its trigger
// <table>_change_history.
const char* const kRecordedTables[] = {"shops",  "power_links",    "menu_groups",
                                       "events", "customers",      "point_movements",
                                       "menus",  "cash_movements", "bad_customers"};

// The history triggers switched off on the bench's database for the
// unrecorded phases, and on again when the guard goes, on whichever path
// main returns. All nine switch in one statement, so a failure leaves none
// switched. The wait for the tables' locks is bounded: a session left in a
// transaction would otherwise hang the run.
class RecordingOff
{
public:
    explicit RecordingOff(Checker& checker) : m_checker(checker)
    {
        Switch("DISABLE");
        m_off = true;
    }
    ~RecordingOff() { Restore(); }
    RecordingOff(const RecordingOff&) = delete;
    RecordingOff& operator=(const RecordingOff&) = delete;

    void Restore()
    {
        if (!m_off)
            return;
        m_off = false;
        Switch("ENABLE");
    }

private:
    void Switch(const char* how)
    {
        QByteArray sql = "DO $$ BEGIN PERFORM set_config('lock_timeout', '30s', true);";
        for (const char* table : kRecordedTables)
            sql += QByteArray(" ALTER TABLE ") + table + ' ' + how + " TRIGGER " + table +
                   "_change_history;";
        sql += " END $$";
        m_checker.Query(sql.constData());
    }

    Checker& m_checker;
    bool m_off = false;
};

// A balance and what its movements add up to.
struct Account
{
    long long balance = 0;
    long long moved = 0;
};
using Accounts = std::map<std::pair<bool, int>, Account>; // (shop?, code)

Accounts ReadAccounts(Checker& checker)
{
    Accounts accounts;
    const auto read = [&](bool shop, const char* sql) {
        for (const QStringList& row : checker.Query(sql))
            accounts[{shop, row[0].toInt()}] = {row[1].toLongLong(), row[2].toLongLong()};
    };
    read(true, "SELECT s.shop_code, s.cash_balance, coalesce(m.moved, 0) FROM shops s "
               "LEFT JOIN (SELECT shop_code, sum(amount) AS moved FROM cash_movements "
               "GROUP BY shop_code) m USING (shop_code)");
    read(false, "SELECT c.customer_code, c.point_balance, coalesce(m.moved, 0) FROM customers c "
                "LEFT JOIN (SELECT customer_code, sum(amount) AS moved FROM point_movements "
                "GROUP BY customer_code) m USING (customer_code)");
    return accounts;
}

// What the server's sessions of a phase were doing, sampled every 200 ms.
struct Activity
{
    long samples = 0;
    double running = 0;              // active, on a processor or waiting for one
    double locks = 0;                // waiting for a row or transaction lock
    double otherWaits = 0;           // LWLock, IO, IPC, ...
    double client = 0;               // idle: waiting for the console's next call
    std::map<QString, double> waits; // "type/event" of the active sessions' waits
};

class ActivitySampler
{
public:
    explicit ActivitySampler(Checker& checker) : m_checker(checker) {}
    void Start(std::set<int> processes)
    {
        m_processes = std::move(processes);
        m_activity = {};
        m_stop = false;
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (
                !m_wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_stop; }))
                Sample();
        });
    }
    // The server's WAL position in bytes, read between phases (never while
    // sampling: the sampler's thread has the session then).
    long long WalPosition()
    {
        return m_checker.Number("SELECT (pg_current_wal_lsn() - '0/0'::pg_lsn)::bigint");
    }
    Activity Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
        return m_activity;
    }

private:
    void Sample()
    {
        const auto rows =
            m_checker.Query("SELECT pid, state, wait_event_type, wait_event "
                            "FROM pg_stat_activity WHERE datname = current_database()");
        ++m_activity.samples;
        for (const QStringList& row : rows) {
            if (!m_processes.count(row[0].toInt()))
                continue;
            if (row[1] != QLatin1String("active"))
                m_activity.client += 1;
            else if (row[2].isEmpty())
                m_activity.running += 1;
            else {
                (row[2] == QLatin1String("Lock") ? m_activity.locks : m_activity.otherWaits) += 1;
                m_activity.waits[row[2] + QLatin1Char('/') + row[3]] += 1;
            }
        }
    }

    Checker& m_checker;
    std::set<int> m_processes;
    Activity m_activity;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};

// The machine's busy and total processor time so far (jiffies), from /proc/stat.
std::pair<double, double> MachineCpu()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {0, 0};
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    double total = 0;
    double idle = 0;
    for (int i = 1; i < fields.size(); ++i) {
        total += fields[i].toDouble();
        if (i == 4 || i == 5) // idle, iowait
            idle += fields[i].toDouble();
    }
    return {total - idle, total};
}

// The processor time (s) the server processes of these sessions have used
// so far, from /proc (the server runs on this machine).
double ServerCpuSeconds(const std::vector<int>& processes, size_t count)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    double seconds = 0;
    for (size_t i = 0; i < count && i < processes.size(); ++i) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(processes[i]));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // Fields after the command's closing parenthesis: utime and stime
        // are the 12th and 13th.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            seconds += (fields[11].toDouble() + fields[12].toDouble()) / tick;
    }
    return seconds;
}

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromLatin1(fields.value(0)), QString::fromLatin1(fields.value(1)),
             QString::fromLatin1(fields.value(2)));
}

struct Phase
{
    std::vector<Tally> tallies;
    double seconds = 0;
    Activity activity;
    double machineBusy = 0; // share of the machine's processors in use
    double processCpu = 0;  // this process's processor time per second (1: one processor)
    double serverCpu = 0;   // the same for the sessions' server processes
    long long walBytes = 0; // WAL the server wrote meanwhile
    QString loadBefore;
    QString loadAfter;
};

// `count` sessions run the mix together for `seconds`, each on its own
// thread, all starting at once.
Phase RunPhase(std::vector<std::unique_ptr<CDatabaseSession>>& sessions,
               const std::vector<int>& processes, size_t count, double seconds, const World& world,
               ActivitySampler& sampler, unsigned seedBase)
{
    Phase phase;
    phase.tallies.resize(count);
    phase.loadBefore = LoadAverage();
    std::mutex mutex;
    std::condition_variable go;
    bool started = false;
    double deadline = 0;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            Console console(*sessions[i], world, seedBase + unsigned(i));
            {
                std::unique_lock<std::mutex> lock(mutex);
                go.wait(lock, [&] { return started; });
            }
            while (NowMs() < deadline)
                console.Step(phase.tallies[i]);
        });
    }
    const auto cpuBefore = MachineCpu();
    const double processBefore = ProcessCpuMs();
    const double serverBefore = ServerCpuSeconds(processes, count);
    const long long walBefore = sampler.WalPosition();
    sampler.Start(std::set<int>(processes.begin(), processes.begin() + long(count)));
    const double start = NowMs();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        deadline = start + seconds * 1e3;
        started = true;
    }
    go.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    phase.seconds = (NowMs() - start) / 1e3;
    phase.activity = sampler.Stop();
    phase.walBytes = sampler.WalPosition() - walBefore;
    const auto cpuAfter = MachineCpu();
    phase.machineBusy =
        cpuAfter.second > cpuBefore.second
            ? (cpuAfter.first - cpuBefore.first) / (cpuAfter.second - cpuBefore.second)
            : 0;
    phase.processCpu = (ProcessCpuMs() - processBefore) / 1e3 / phase.seconds;
    phase.serverCpu = (ServerCpuSeconds(processes, count) - serverBefore) / phase.seconds;
    phase.loadAfter = LoadAverage();
    return phase;
}

double Percentile(std::vector<double>& values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::ceil(p * double(values.size())));
    return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

QString Ms(double value)
{
    const int digits = value >= 100 ? 0 : (value >= 10 ? 1 : 2);
    return QString::number(value, 'f', digits);
}

struct Figures
{
    long calls = 0;
    long failed = 0;
    long already = 0;
    double perSecond = 0;
    double p50 = 0, p95 = 0, p99 = 0;
};

Figures Summarise(const Phase& phase, const std::function<bool(int)>& counted)
{
    Figures f;
    std::vector<double> all;
    for (const Tally& tally : phase.tallies) {
        for (int k = 0; k < KindCount; ++k) {
            if (!counted(k))
                continue;
            all.insert(all.end(), tally.latencies[k].begin(), tally.latencies[k].end());
            f.failed += tally.failed[k];
            f.already += tally.already[k];
        }
    }
    f.calls = long(all.size());
    f.perSecond = phase.seconds > 0 ? double(f.calls) / phase.seconds : 0;
    f.p50 = Percentile(all, 0.50);
    f.p95 = Percentile(all, 0.95);
    f.p99 = Percentile(all, 0.99);
    return f;
}

// One procedure's figures, or (kind -1) every call's.
Figures Summarise(const Phase& phase, int kind)
{
    return Summarise(phase, [kind](int k) { return kind < 0 || k == kind; });
}

// The calls that change rows the history records.
const Kind kWrites[] = {SaveShopInfo,    UpdateShopUrl,  RegMenu,          SetCompanyCash,
                        SetCustomerCash, RegBadCustomer, CancelBadCustomer};

bool IsWrite(int kind)
{
    return std::find(std::begin(kWrites), std::end(kWrites), kind) != std::end(kWrites);
}

// A difference in ms with its sign, and in percent of the unrecorded figure.
QString MsDifference(double recorded, double unrecorded)
{
    const double difference = recorded - unrecorded;
    return QLatin1Char(difference < 0 ? '-' : '+') + Ms(std::fabs(difference));
}

QString Percent(double recorded, double unrecorded)
{
    if (unrecorded <= 0)
        return QStringLiteral("—");
    return QString::asprintf("%+.0f %%", (recorded - unrecorded) / unrecorded * 100);
}

// The change history the recorded phases added (change codes above `from`
// up to `to`) against what their sessions saw: each credit, registration and
// new menu item has exactly one insert row naming the operator of the session
// that made it (a movement no other row), no insert row is one no session
// saw made, every row names a bench session's operator, each release is one
// update row, and nothing the mix leaves unrecorded (the balances, the use
// counters, the shops' change time) was recorded. Prints the rows per write
// and what does not hold; true when everything does.
bool CheckHistory(Checker& checker, const std::vector<const Phase*>& phases,
                  const std::vector<QString>& operators, long long from, long long to)
{
    using Key = std::pair<QString, int>;                             // table, row code
    std::map<std::pair<QString, QString>, long> rows;                // (table, action)
    std::map<Key, std::vector<std::pair<QString, QString>>> history; // (action, operator)
    long anonymous = 0;
    const std::set<QString> names(operators.begin(), operators.end());
    for (const QStringList& row :
         checker.Query("SELECT table_name, action, row_code, operator_id FROM change_history "
                       "WHERE change_code > ? AND change_code <= ?",
                       {from, to})) {
        ++rows[{row[0], row[1]}];
        history[{row[0], row[2].toInt()}].push_back({row[1], row[3]});
        anonymous += !names.count(row[3]);
    }

    // What the sessions saw their calls make, and whose they were.
    struct Expected
    {
        long made = 0;
        long unmatched = 0; // no insert row, more than one, or (movements) other rows
        long misnamed = 0;  // the one insert row names another operator or none
    };
    std::map<Kind, Expected> expected;
    std::set<Key> made;
    long itemChanges = 0;
    long releases = 0;
    const auto expect = [&](Kind kind, const char* table, int code, const QString& name,
                            bool movement) {
        Expected& e = expected[kind];
        ++e.made;
        const Key key(QString::fromLatin1(table), code);
        made.insert(key);
        long inserts = 0;
        bool named = true;
        const auto found = history.find(key);
        const size_t all = found == history.end() ? 0 : found->second.size();
        for (size_t i = 0; i < all; ++i) {
            if (found->second[i].first == QLatin1String("insert")) {
                ++inserts;
                named = named && found->second[i].second == name;
            }
        }
        if (inserts != 1 || (movement && all != 1))
            ++e.unmatched;
        else if (!named)
            ++e.misnamed;
    };
    for (const Phase* phase : phases) {
        for (size_t i = 0; i < phase->tallies.size(); ++i) {
            const Tally& tally = phase->tallies[i];
            for (const Credit& credit : tally.credits)
                expect(credit.shop ? SetCompanyCash : SetCustomerCash,
                       credit.shop ? "cash_movements" : "point_movements", credit.movement,
                       operators[i], true);
            for (int code : tally.registrations)
                expect(RegBadCustomer, "bad_customers", code, operators[i], false);
            for (int code : tally.newItems)
                expect(RegMenu, "menus", code, operators[i], false);
            itemChanges += tally.itemChanges;
            releases += tally.releases;
        }
    }
    long unseen = 0;
    for (const auto& [key, entries] : history) {
        for (const auto& entry : entries)
            unseen += entry.first == QLatin1String("insert") && !made.count(key);
    }
    const auto count = [&](const char* table, const char* action) {
        const auto found = rows.find({QString::fromLatin1(table), QString::fromLatin1(action)});
        return found == rows.end() ? 0L : found->second;
    };
    const auto calls = [&](Kind kind) {
        long n = 0;
        for (const Phase* phase : phases) {
            for (const Tally& tally : phase->tallies)
                n += long(tally.latencies[kind].size());
        }
        return n;
    };

    std::printf("- change history rows the recorded phases added, by write, beside what the "
                "sessions saw:\n");
    std::printf("  - bp_SaveShopInfo, bp_UpdateShopUrl: shops update %ld, for %ld saves of a "
                "shop as read and %ld change times stamped (neither changes a recorded "
                "column)\n",
                count("shops", "update"), calls(SaveShopInfo), calls(UpdateShopUrl));
    std::printf("  - bp_RegMenu: menus insert %ld for %ld new items, menus update %ld for %ld "
                "price changes (a price drawn the same as before records nothing)\n",
                count("menus", "insert"), expected[RegMenu].made, count("menus", "update"),
                itemChanges);
    std::printf("  - bp_SetCompanyCash: cash_movements insert %ld for %ld credits (the shop's "
                "balance is not recorded)\n",
                count("cash_movements", "insert"), expected[SetCompanyCash].made);
    std::printf("  - bp_SetCustomerCash: point_movements insert %ld for %ld credits (the "
                "customer's balance is not recorded)\n",
                count("point_movements", "insert"), expected[SetCustomerCash].made);
    std::printf("  - bp_RegBadCustomer: bad_customers insert %ld for %ld registrations\n",
                count("bad_customers", "insert"), expected[RegBadCustomer].made);
    std::printf("  - bp_CancelBadCustomer: bad_customers update %ld for %ld releases\n",
                count("bad_customers", "update"), releases);
    // Rows of tables and actions no write of the mix changes a recorded
    // column of: a balance, a counter or a time stamp recorded after all.
    static const std::set<std::pair<QString, QString>> kinds = {
        {"menus", "insert"},           {"menus", "update"},         {"cash_movements", "insert"},
        {"point_movements", "insert"}, {"bad_customers", "insert"}, {"bad_customers", "update"}};
    long strays = 0;
    for (const auto& [kind, n] : rows) {
        if (kinds.count(kind))
            continue;
        strays += n;
        std::printf("  - not made by any write of the mix: %s %s %ld\n", qPrintable(kind.first),
                    qPrintable(kind.second), n);
    }

    bool holds = strays == 0 && unseen == 0 && anonymous == 0 &&
                 count("bad_customers", "update") == releases &&
                 count("menus", "update") <= itemChanges;
    const std::pair<const char*, Kind> seenKinds[] = {{"shop credits", SetCompanyCash},
                                                      {"customer credits", SetCustomerCash},
                                                      {"registrations", RegBadCustomer},
                                                      {"new menu items", RegMenu}};
    for (const auto& [what, kind] : seenKinds) {
        const Expected& e = expected[kind];
        std::printf("- %s the sessions saw succeed in the recorded phases: %ld; without "
                    "exactly one history row of their insert: %ld; naming another operator "
                    "than their session's, or none: %ld\n",
                    what, e.made, e.unmatched, e.misnamed);
        holds = holds && e.unmatched == 0 && e.misnamed == 0;
    }
    std::printf(
        "- history rows of the recorded phases: %ld; naming no bench session's "
        "operator: %ld; inserts of rows no session saw made: %ld; of tables and "
        "actions the mix leaves unrecorded: %ld\n",
        long(std::accumulate(rows.begin(), rows.end(), 0L,
                             [](long sum, const auto& entry) { return sum + entry.second; })),
        anonymous, unseen, strays);
    return holds;
}

void PrintActivity(const char* name, const Phase& phase, size_t sessions)
{
    const Activity& a = phase.activity;
    const double n = a.samples ? double(a.samples) : 1;
    std::printf("- %s: %zu session(s), %.1f s; the server's sessions on average: %.2f running, "
                "%.2f waiting for a lock, %.2f in other waits, %.2f waiting for the console "
                "(%ld samples); processor time per second: the sessions' server processes "
                "%.2f, this process (the consoles) %.2f, the whole machine %.2f of %d; load "
                "average %s at the start, %s at the end\n",
                name, sessions, phase.seconds, a.running / n, a.locks / n, a.otherWaits / n,
                a.client / n, a.samples, phase.serverCpu, phase.processCpu,
                phase.machineBusy * double(std::thread::hardware_concurrency()),
                int(std::thread::hardware_concurrency()), qPrintable(phase.loadBefore),
                qPrintable(phase.loadAfter));
    // What continuous archiving keeps of the phase, per hour at its pace.
    std::printf("  WAL written: %.1f MB, %.0f MB per hour at this pace\n",
                double(phase.walBytes) / 1048576,
                phase.seconds > 0 ? double(phase.walBytes) / 1048576 / phase.seconds * 3600 : 0);
    std::vector<std::pair<double, QString>> waits;
    for (const auto& [event, count] : a.waits)
        waits.emplace_back(count / n, event);
    std::sort(waits.rbegin(), waits.rend());
    QStringList top;
    for (size_t i = 0; i < waits.size() && i < 6; ++i)
        top << QStringLiteral("%1 %2").arg(waits[i].second).arg(waits[i].first, 0, 'f', 2);
    if (!top.isEmpty())
        std::printf("  waits (sessions on average): %s\n",
                    qPrintable(top.join(QStringLiteral(", "))));
}

int EnvInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "");
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    const auto argument = [&](int index, int fallback) {
        bool ok = false;
        const int value = args.value(index).toInt(&ok);
        return ok && value > 0 ? value : fallback;
    };
    if (args.size() > 4 || (args.size() > 1 && argument(1, 0) == 0)) {
        std::fprintf(stderr, "usage: measure_crowd [SESSIONS [SECONDS [ALONE_SECONDS]]]\n");
        return 2;
    }
    const size_t sessionCount = size_t(argument(1, 50));
    const int seconds = argument(2, 30);
    const int aloneSeconds = argument(3, 10);
    const int hot = EnvInt("TOLVANE_CROWD_HOT", 3);

    CDatabaseSession::SetDiagnosticsHandler([](const QString& text, CDatabaseSession::Notice) {
        ++g_diagnostics;
        const QMutexLocker lock(&g_diagnosticsMutex);
        if (g_diagnosticTexts.size() < 10)
            g_diagnosticTexts << text;
    });
    ConnectionSettings connection;
    {
        CDatabaseSession probe;
        if (!OpenBenchDatabase(probe, &connection))
            return 1;
    }
    const auto connect = [](const ConnectionSettings& settings) {
        auto session = std::make_unique<CDatabaseSession>();
        session->SetConnectionSettings(settings);
        session->ConnectDatabase();
        return session;
    };
    // The checker reads the tables and the sessions' activity: the
    // administrator's, not the consoles' login.
    auto checkSession = connect(ObserverSettings(connection));
    if (!checkSession->IsConnected()) {
        std::fprintf(stderr, "the observer could not connect\n");
        return 1;
    }
    Checker checker(*checkSession);
    // A connection of its own for the sampler: the checker's is its
    // thread's while a phase runs.
    auto sampleSession = connect(ObserverSettings(connection));
    Checker sampleChecker(*sampleSession);
    ActivitySampler sampler(sampleChecker);

    World world;
    world.categories = int(checker.Number("SELECT count(*) FROM categories"));
    world.shops =
        checker.Codes("SELECT shop_code FROM shops WHERE deleted_at IS NULL ORDER BY shop_code");
    world.menuShops = checker.Codes(
        "SELECT DISTINCT g.shop_code FROM menu_groups g JOIN shops s USING (shop_code) "
        "WHERE s.deleted_at IS NULL ORDER BY 1");
    world.customers = checker.Codes("SELECT customer_code FROM customers ORDER BY 1");
    if (world.categories == 0 || world.menuShops.size() < size_t(hot) ||
        world.customers.size() < size_t(hot) + 12) {
        std::fprintf(stderr, "the database has too few shops with menus or customers\n");
        return 1;
    }
    world.hotShops.assign(world.menuShops.begin(), world.menuShops.begin() + hot);
    world.hotCustomers.assign(world.customers.begin(), world.customers.begin() + hot);
    world.badPool.assign(world.customers.begin() + hot, world.customers.begin() + hot + 12);

    // Every session connects before the clock starts, one after another, and
    // logs its operator in as the console does. Their server
    // processes, for the sampler.
    std::vector<std::unique_ptr<CDatabaseSession>> sessions;
    std::vector<QString> operators;
    std::vector<int> processes;
    checker.Query("INSERT INTO operators (operator_id, password_hash) "
                  "SELECT 'bench' || i, crypt('bench' || i, gen_salt('bf', 4)) "
                  "FROM generate_series(1, ?) i ON CONFLICT DO NOTHING",
                  {SQLBIGINT(sessionCount)});
    // What a console of the crowd does: read lists, credit, register.
    checker.Query("INSERT INTO operator_rights (operator_id, right_code) "
                  "SELECT 'bench' || i, r FROM generate_series(1, ?) i, "
                  "unnest(ARRAY['shops', 'customers', 'money', 'delete']) r ON CONFLICT DO NOTHING",
                  {SQLBIGINT(sessionCount)});
    for (size_t i = 0; i < sessionCount; ++i) {
        sessions.push_back(connect(connection));
        if (!sessions.back()->IsConnected()) {
            std::fprintf(stderr, "session %zu could not connect\n", i + 1);
            return 1;
        }
        operators.push_back(QStringLiteral("bench%1").arg(i + 1));
        if (sessions.back()->LogIn(operators.back(), operators.back()) != 1) {
            std::fprintf(stderr, "session %zu: its operator was not accepted\n", i + 1);
            return 1;
        }
        processes.push_back(
            Checker(*sessions.back()).Query("SELECT pg_backend_pid()").at(0).at(0).toInt());
    }

    const Accounts before = ReadAccounts(checker);
    const long long cashFrom =
        checker.Number("SELECT coalesce(max(movement_code), 0) FROM cash_movements");
    const long long pointsFrom =
        checker.Number("SELECT coalesce(max(movement_code), 0) FROM point_movements");
    const char* const lastChange = "SELECT coalesce(max(change_code), 0) FROM change_history";
    const long long historyFrom = checker.Number(lastChange);

    std::fprintf(stderr, "One session alone for %d s, its changes recorded…\n", aloneSeconds);
    Phase alone = RunPhase(sessions, processes, 1, aloneSeconds, world, sampler, 1);
    std::fprintf(stderr, "%zu sessions for %d s, their changes recorded…\n", sessionCount, seconds);
    Phase crowd = RunPhase(sessions, processes, sessionCount, seconds, world, sampler, 1000);
    const long long historyTo = checker.Number(lastChange);

    // The same two phases, as long and with the same seeds, with nothing
    // recorded.
    RecordingOff recordingOff(checker);
    std::fprintf(stderr, "One session alone for %d s, nothing recorded…\n", aloneSeconds);
    Phase aloneBare = RunPhase(sessions, processes, 1, aloneSeconds, world, sampler, 1);
    std::fprintf(stderr, "%zu sessions for %d s, nothing recorded…\n", sessionCount, seconds);
    Phase crowdBare = RunPhase(sessions, processes, sessionCount, seconds, world, sampler, 1000);
    const long long bareHistory =
        checker.Query("SELECT count(*) FROM change_history WHERE change_code > ?", {historyTo})
            .at(0)
            .at(0)
            .toLongLong();
    recordingOff.Restore();
    QByteArray tables;
    for (const char* table : kRecordedTables)
        tables += QByteArray(tables.isEmpty() ? "'" : ", '") + table + '\'';
    const long long triggersOn =
        checker.Number(("SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                        "WHERE t.tgname = c.relname || '_change_history' AND t.tgenabled = 'O' "
                        "AND c.relname IN (" +
                        tables + ")")
                           .constData());
    const std::array<const Phase*, 4> phases = {&alone, &crowd, &aloneBare, &crowdBare};

    // The table, of the recorded phases: production's figures.
    std::printf("Calls per second and latency (ms: call, every row read, closed) of each "
                "procedure, %zu sessions together beside one session alone, the changes "
                "recorded\n\n",
                sessionCount);
    std::printf("| call | crowd: calls/s | p50 | p95 | p99 | alone: calls/s | p50 | p95 | p99 "
                "| p50 ratio | failed |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int kind = -1; kind < KindCount; ++kind) {
        const Figures c = Summarise(crowd, kind);
        const Figures a = Summarise(alone, kind);
        std::printf("| %s | %.1f | %s | %s | %s | %.1f | %s | %s | %s | %.2f× | %ld |\n",
                    kind < 0 ? "every call" : kProcedures[kind], c.perSecond, qPrintable(Ms(c.p50)),
                    qPrintable(Ms(c.p95)), qPrintable(Ms(c.p99)), a.perSecond,
                    qPrintable(Ms(a.p50)), qPrintable(Ms(a.p95)), qPrintable(Ms(a.p99)),
                    a.p50 > 0 ? c.p50 / a.p50 : 0.0, c.failed + a.failed);
    }
    long failures = 0;
    for (const Phase* phase : phases)
        failures += Summarise(*phase, -1).failed;

    // The writes again, recorded beside unrecorded.
    std::printf("\nThe cost of recording: latency (ms) of the calls that write, the changes "
                "recorded (the phases above) beside the same phases run again with the history "
                "triggers off; cost: the p50 recorded less the p50 unrecorded\n\n");
    std::printf("| write | alone p50: recorded | unrecorded | alone p95: recorded | unrecorded "
                "| cost | cost %% | crowd p50: recorded | unrecorded | crowd p95: recorded "
                "| unrecorded | cost | cost %% | crowd calls/s: recorded | unrecorded | failed "
                "unrecorded |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int row = -1; row < int(std::size(kWrites)); ++row) {
        const std::function<bool(int)> counted = [row](int k) {
            return row < 0 ? IsWrite(k) : k == kWrites[row];
        };
        const Figures a = Summarise(alone, counted);
        const Figures ab = Summarise(aloneBare, counted);
        const Figures c = Summarise(crowd, counted);
        const Figures cb = Summarise(crowdBare, counted);
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %.1f | "
                    "%.1f | %ld |\n",
                    row < 0 ? "every write" : kProcedures[kWrites[row]], qPrintable(Ms(a.p50)),
                    qPrintable(Ms(ab.p50)), qPrintable(Ms(a.p95)), qPrintable(Ms(ab.p95)),
                    qPrintable(MsDifference(a.p50, ab.p50)), qPrintable(Percent(a.p50, ab.p50)),
                    qPrintable(Ms(c.p50)), qPrintable(Ms(cb.p50)), qPrintable(Ms(c.p95)),
                    qPrintable(Ms(cb.p95)), qPrintable(MsDifference(c.p50, cb.p50)),
                    qPrintable(Percent(c.p50, cb.p50)), c.perSecond, cb.perSecond,
                    ab.failed + cb.failed);
    }
    // Every call beside the same without recording, with the processor
    // time the sessions' server processes spent per call: in the crowd the
    // machine is full, and that time is what recording takes from the others.
    std::printf("\nEvery call, recorded / unrecorded:\n\n");
    const auto everyCall = [](const char* name, const Phase& recorded, const Phase& bare) {
        const Figures r = Summarise(recorded, -1);
        const Figures b = Summarise(bare, -1);
        const auto serverMs = [](const Phase& phase, const Figures& f) {
            return f.calls > 0 ? phase.serverCpu * phase.seconds * 1e3 / double(f.calls) : 0.0;
        };
        std::printf("- %s: %.1f / %.1f calls/s, p50 %s / %s ms, p95 %s / %s ms; the server's "
                    "processor time per call %.3f / %.3f ms\n",
                    name, r.perSecond, b.perSecond, qPrintable(Ms(r.p50)), qPrintable(Ms(b.p50)),
                    qPrintable(Ms(r.p95)), qPrintable(Ms(b.p95)), serverMs(recorded, r),
                    serverMs(bare, b));
    };
    everyCall("alone", alone, aloneBare);
    everyCall("crowd", crowd, crowdBare);

    std::printf("\nAnswered \"already\" because another session was first (not failures), in "
                "the crowd, recorded / unrecorded: %ld / %ld registrations (-1), %ld / %ld "
                "releases (0).\n",
                Summarise(crowd, RegBadCustomer).already,
                Summarise(crowdBare, RegBadCustomer).already,
                Summarise(crowd, CancelBadCustomer).already,
                Summarise(crowdBare, CancelBadCustomer).already);

    std::printf("\nThe server and the machine:\n\n");
    QStringList server;
    for (const QStringList& row :
         checker.Query("SELECT name, setting || coalesce(unit, '') FROM pg_settings WHERE name IN "
                       "('server_version', 'max_connections', 'shared_buffers', 'fsync', "
                       "'synchronous_commit', 'wal_level', 'default_transaction_isolation', "
                       "'deadlock_timeout', 'work_mem', 'max_worker_processes') ORDER BY name"))
        server << row.join(QStringLiteral(" = "));
    std::printf("- server settings: %s\n", qPrintable(server.join(QStringLiteral(", "))));
    std::printf("- data: %zu live shops (%zu with menus), %zu customers, %d categories; "
                "credits to %d shops and %d customers, bad customers at those shops from %zu "
                "customers\n",
                world.shops.size(), world.menuShops.size(), world.customers.size(),
                world.categories, hot, hot, world.badPool.size());
    PrintActivity("alone, recorded", alone, 1);
    PrintActivity("crowd, recorded", crowd, sessionCount);
    PrintActivity("alone, unrecorded", aloneBare, 1);
    PrintActivity("crowd, unrecorded", crowdBare, sessionCount);

    // The checks.
    std::printf("\nChecks:\n\n");
    bool holds = failures == 0 && g_diagnostics == 0;
    std::map<std::pair<bool, int>, std::vector<const Credit*>> seen;
    for (const Phase* phase : phases) {
        for (const Tally& tally : phase->tallies) {
            for (const Credit& credit : tally.credits)
                seen[{credit.shop, credit.code}].push_back(&credit);
        }
    }
    const Accounts after = ReadAccounts(checker);
    long changed = 0;
    long notSum[2][2] = {};
    for (const auto& [key, account] : after) {
        const auto old = before.find(key);
        const Account start = old == before.end() ? Account{} : old->second;
        // What a balance holds beyond its movements (carried over from
        // before the history was kept) stays as it was.
        if (account.balance - account.moved != start.balance - start.moved)
            ++changed;
        notSum[key.first][1] += account.balance != account.moved;
        if (old != before.end())
            notSum[key.first][0] += start.balance != start.moved;
    }
    std::printf("- balances not equal to the sum of their movements (carried over from before "
                "the history was kept), before / after the run: shops %ld / %ld, customers "
                "%ld / %ld\n",
                notSum[1][0], notSum[1][1], notSum[0][0], notSum[0][1]);
    std::printf("- balances that moved by other than the sum of their new movements: %ld\n",
                changed);
    holds = holds && changed == 0 && notSum[1][0] == notSum[1][1] && notSum[0][0] == notSum[0][1];

    // Every movement added during the run, in code order per shop or
    // customer: each one's balance is the one before plus its amount, and
    // they are exactly the credits the sessions saw succeed.
    std::map<std::pair<bool, int>, std::vector<std::array<long long, 3>>> added;
    for (const QStringList& row : checker.Query(
             "SELECT 1, shop_code, movement_code, amount, balance FROM cash_movements "
             "WHERE movement_code > ? UNION ALL "
             "SELECT 0, customer_code, movement_code, amount, balance FROM point_movements "
             "WHERE movement_code > ? ORDER BY 1, 2, 3",
             {cashFrom, pointsFrom}))
        added[{row[0] == "1", row[1].toInt()}].push_back(
            {row[2].toLongLong(), row[3].toLongLong(), row[4].toLongLong()});
    long broken = 0;
    long mismatched = 0;
    long rows = 0;
    long credits = 0;
    for (const auto& [key, credited] : seen)
        credits += long(credited.size());
    std::set<std::pair<bool, int>> keys;
    for (const auto& entry : added)
        keys.insert(entry.first);
    for (const auto& entry : seen)
        keys.insert(entry.first);
    for (const auto& key : keys) {
        const auto& movements = added[key];
        rows += long(movements.size());
        long long balance = before.count(key) ? before.at(key).balance : 0;
        std::set<long long> codes;
        long long sum = 0;
        for (const auto& movement : movements) {
            if (movement[2] != balance + movement[1])
                ++broken;
            balance = movement[2];
            codes.insert(movement[0]);
            sum += movement[1];
        }
        if (after.count(key) && !movements.empty() && after.at(key).balance != balance)
            ++broken;
        std::set<long long> seenCodes;
        long long seenSum = 0;
        for (const Credit* credit : seen[key]) {
            seenCodes.insert(credit->movement);
            seenSum += credit->amount;
        }
        if (codes != seenCodes || sum != seenSum || seenCodes.size() != seen[key].size()) {
            ++mismatched;
            std::printf("  %s %d: %zu movements adding %lld, %zu credits seen adding %lld\n",
                        key.first ? "shop" : "customer", key.second, movements.size(), sum,
                        seen[key].size(), seenSum);
        }
    }
    std::printf("- credits the sessions saw succeed: %ld; movement rows added: %ld; shops and "
                "customers whose rows differ from their credits (lost or doubled): %ld\n",
                credits, rows, mismatched);
    std::printf("- movements whose balance is not the one before plus their amount: %ld\n", broken);
    std::printf("- failed calls: %ld; diagnostics the operator would have seen: %ld\n", failures,
                g_diagnostics.load());
    holds = holds && mismatched == 0 && broken == 0;
    holds = CheckHistory(checker, {&alone, &crowd}, operators, historyFrom, historyTo) && holds;
    std::printf("- change history rows the unrecorded phases added: %lld\n", bareHistory);
    std::printf("- history triggers on again after the run: %lld of %zu\n", triggersOn,
                std::size(kRecordedTables));
    holds = holds && bareHistory == 0 && triggersOn == (long long)std::size(kRecordedTables);
    for (const Phase* phase : phases) {
        for (const Tally& tally : phase->tallies) {
            for (const QString& fault : tally.faults)
                std::printf("  %s\n", qPrintable(fault));
        }
    }
    for (const QString& text : g_diagnosticTexts)
        std::printf("  진단 정보: %s\n", qPrintable(text));
    std::printf("\n%s\n", holds ? "Every check holds." : "FAILED: see above.");
    std::fflush(stdout);
    return holds ? 0 : 1;
}
