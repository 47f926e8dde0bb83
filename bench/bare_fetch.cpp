// The floor of a list's load: the same procedure call on the same driver,
// every column bound (wide text) and fetched in row arrays, and nothing
// else: no Qt, no strings, no records. What the console adds on top of this
// is its own cost.
//   bare_fetch CONNECTION-STRING shops|customers [cursor]
// prints "rows N", "load_ms T" (call to closed cursor), "load_cpu_ms C" (the
// processor time of this process's thread over the same span) and
// "peak_kb K" (the process's peak resident memory once the rows are read),
// "base_kb B" (the same before the call: the program and its connection) and
// "list_kb L" (the difference: what the rows cost).
// With "cursor", the call is sent as the console sends it to PostgreSQL
// (a plain query), and the connection string should ask for a cursor
// (UseDeclareFetch): the driver then holds a few thousand rows, not all.
#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

enum class Type
{
    Long,
    Text,
    Timestamp,
};

// The console's rowset and text buffer, so both read the same way.
constexpr SQLULEN kRowset = 256;
constexpr SQLLEN kTextChars = 128;

struct Column
{
    Type type;
    std::vector<char> data;
    std::vector<SQLLEN> indicator;
};

long PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

bool Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what)
{
    if (SQL_SUCCEEDED(rc))
        return true;
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRecA(type, handle, 1, state, &native, message, sizeof(message), &length);
    std::fprintf(stderr, "%s failed: %s %s\n", what, state, message);
    return false;
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if ((argc != 3 && argc != 4) ||
        (std::strcmp(argv[2], "shops") != 0 && std::strcmp(argv[2], "customers") != 0) ||
        (argc == 4 && std::strcmp(argv[3], "cursor") != 0)) {
        std::fprintf(stderr, "usage: bare_fetch CONNECTION-STRING shops|customers [cursor]\n");
        return 2;
    }
    // psqlodbc converts wide text through the character locale.
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    const bool shops = std::strcmp(argv[2], "shops") == 0;
    const std::vector<Type> types =
        shops ? std::vector<Type>{Type::Long, Type::Text, Type::Text, Type::Text, Type::Text,
                                  Type::Long, Type::Long, Type::Long, Type::Long, Type::Long,
                                  Type::Long, Type::Text, Type::Text, Type::Text, Type::Text}
              : std::vector<Type>{Type::Long, Type::Text, Type::Text,      Type::Long,
                                  Type::Long, Type::Long, Type::Timestamp, Type::Timestamp,
                                  Type::Text, Type::Text, Type::Text};
    const char* call =
        argc == 4
            ? (shops ? "SELECT * FROM bp_SelectShopData(?)" : "SELECT * FROM bp_SelectCustomer()")
            : (shops ? "{call bp_SelectShopData(?)}" : "{call bp_SelectCustomer}");

    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!Check(SQLDriverConnectA(dbc, nullptr, reinterpret_cast<SQLCHAR*>(argv[1]), SQL_NTS,
                                 nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
               SQL_HANDLE_DBC, dbc, "connect"))
        return 1;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    // The database answers an operator only: the demo one, as the console's
    // session does, before anything is timed.
    const char* login = "SELECT bp_Login('demo', 'demo1234')";
    if (!Check(SQLExecDirectA(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(login)), SQL_NTS),
               SQL_HANDLE_STMT, stmt, "login"))
        return 1;
    SQLCloseCursor(stmt);

    std::vector<Column> columns;
    for (Type type : types) {
        const size_t width = type == Type::Long   ? sizeof(SQLINTEGER)
                             : type == Type::Text ? size_t(kTextChars) * sizeof(SQLWCHAR)
                                                  : sizeof(SQL_TIMESTAMP_STRUCT);
        columns.push_back({type, std::vector<char>(width * kRowset), std::vector<SQLLEN>(kRowset)});
    }
    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> status(kRowset);
    SQLINTEGER position = 0;
    SQLLEN positionIndicator = 0;

    const long base = PeakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = ThreadCpuMs();
    if (shops)
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &position, 0,
                         &positionIndicator);
    if (!Check(SQLExecDirectA(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(call)), SQL_NTS),
               SQL_HANDLE_STMT, stmt, "call"))
        return 1;
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kRowset), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        Column& c = columns[i];
        const SQLSMALLINT cType = c.type == Type::Long   ? SQL_C_SLONG
                                  : c.type == Type::Text ? SQL_C_WCHAR
                                                         : SQL_C_TYPE_TIMESTAMP;
        SQLBindCol(stmt, SQLUSMALLINT(i + 1), cType, c.data.data(), SQLLEN(c.data.size() / kRowset),
                   c.indicator.data());
    }
    long rows = 0;
    while (SQL_SUCCEEDED(SQLFetch(stmt)))
        rows += long(fetched);
    SQLCloseCursor(stmt);
    const auto end = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs() - startCpu;
    const long peak = PeakKilobytes();

    std::printf("rows %ld\nload_ms %.3f\nload_cpu_ms %.3f\npeak_kb %ld\nbase_kb %ld\nlist_kb %ld\n",
                rows, std::chrono::duration<double, std::milli>(end - start).count(), cpu, peak,
                base, peak - base);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return 0;
}
