#include "db/DatabaseSession.h"

#include "db/CallRefusal.h"
#include "db/CallWatchdog.h"
#include "db/SessionTimeZone.h"
#include "db/Statement.h"
#include "log/Log.h"
#include "platform/Sockets.h"

#include <QDebug>
#include <QSysInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// One handler serves every session in the process. Being a function-local static, it exists from
// its first use, so it can be installed before any session is made.
CDatabaseSession::DiagnosticsHandler& Handler()
{
    static CDatabaseSession::DiagnosticsHandler handler;
    return handler;
}

// Not owned: the pointer is stored and read here but not deleted.
CDatabaseSession* g_pApplicationSession = nullptr;

// Set on the background reader's thread: where its notices are kept.
thread_local CDatabaseSession::HeldNotices* t_pHeldNotices = nullptr;
// Kept apart from the pointer above because a background thread may have no list to hold notices:
// the flag still keeps its notices away from the handler.
thread_local bool t_bBackgroundThread = false;

std::u16string Wide(const QString& text)
{
    return text.toStdU16String();
}

// The cast needs a two-byte SQLWCHAR. The string's terminating null lets calls pass SQL_NTS, and
// the string must outlive the ODBC call that uses the pointer.
SQLWCHAR* WidePtr(std::u16string& text)
{
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

// Also limits the driver records logged when a connection attempt fails.
constexpr int kMaxDiagnosticBoxes = 3;

const QString kCannotConnect = QStringLiteral("서버에 접속할수 없습니다.");

// Seconds past the query timeout before the session stops waiting on the
// server: a server that answers gets the time to cancel the statement
// itself, which leaves the connection usable.
constexpr int kUnansweredGraceSeconds = 2;

// The sockets in `after` that are not in `before`.
std::vector<intptr_t> NewSockets(std::vector<intptr_t> before, std::vector<intptr_t> after)
{
    // set_difference needs both ranges sorted. With before {5, 9} and after {9, 12, 5} the result
    // is {12}: the socket that appeared while connecting.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    std::vector<intptr_t> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    return added;
}

// Where the session goes, for the log: every setting but the password.
QString Destination(const ConnectionSettings& s)
{
    // Ports per host replace the common port in the log when there are some: {5432, 5433} prints
    // as "5432,5433", an empty list prints s.port.
    QStringList ports;
    for (const int port : s.hostPorts)
        ports << QString::number(port);
    return QStringLiteral("%1 server \"%2\" port %3, database \"%4\", login \"%5\", driver \"%6\"")
        .arg(ConnectionSettings::ProfileName(s.profile), s.server,
             ports.isEmpty() ? QString::number(s.port) : ports.join(QLatin1Char(',')))
        .arg(s.database, s.login, s.driver);
}

// The driver's records on a handle, "SQLSTATE native: message" each.
QStringList DiagnosticLines(SQLSMALLINT handleType, SQLHANDLE handle, int maxRecords)
{
    QStringList lines;
    // ODBC numbers diagnostic records from 1. Asking past the last one gives SQL_NO_DATA, which
    // ends the loop before maxRecords.
    for (SQLSMALLINT number = 1; number <= maxRecords; ++number) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(handleType, handle, number, state, &nativeError, message,
                                          SQLSMALLINT(std::size(message)), &length)))
            break;
        // The driver reports the full message length even when it cut the text to the buffer. A
        // message of 1500 characters gives min(1500, 1023) = 1023, the part that is really there.
        const auto chars = std::min<qsizetype>(length, qsizetype(std::size(message)) - 1);
        lines << QStringLiteral("%1 %2: %3")
                     .arg(QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5))
                     .arg(nativeError)
                     .arg(QString::fromUtf16(reinterpret_cast<const char16_t*>(message), chars));
    }
    return lines;
}

} // namespace

// Disconnecting from here can still call the function set by SetBackgroundUseEnder, so whatever
// that function refers to must outlive the session.
CDatabaseSession::~CDatabaseSession()
{
    DisconnectDatabase();
}

void CDatabaseSession::SetDiagnosticsHandler(DiagnosticsHandler handler)
{
    Handler() = std::move(handler);
}

QString CDatabaseSession::CannotConnectText()
{
    return kCannotConnect;
}

// On a background thread a notice is queued, or dropped when no list was given; the handler is not
// called there. On other threads it goes to the handler, or nowhere while none is installed.
void CDatabaseSession::Tell(const QString& text, Notice kind)
{
    if (t_bBackgroundThread) {
        if (t_pHeldNotices)
            t_pHeldNotices->push_back({text, kind});
        return;
    }
    if (Handler())
        Handler()(text, kind);
}

// The list is written without a lock, so its owner must keep it alive for this object's lifetime
// and read it after the background work has ended.
CDatabaseSession::BackgroundThread::BackgroundThread(HeldNotices* held)
{
    t_bBackgroundThread = true;
    t_pHeldNotices = held;
}

// Resets the thread to the plain state rather than to an earlier one, so these objects must not be
// nested on one thread.
CDatabaseSession::BackgroundThread::~BackgroundThread()
{
    t_bBackgroundThread = false;
    t_pHeldNotices = nullptr;
}

bool CDatabaseSession::OnBackgroundThread()
{
    return t_bBackgroundThread;
}

// Does nothing on the background thread itself, which would otherwise wait for its own work to
// end. Public operations call it before they touch a handle or the connection state.
void CDatabaseSession::TakeFromBackground()
{
    if (!t_bBackgroundThread && m_endBackgroundUse)
        m_endBackgroundUse();
}

bool CDatabaseSession::RowCallSucceeded(int rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// ODBC 3 returns SQL_NO_DATA when an executed update or delete touched no rows. Such a procedure
// did run, and its return value is still read.
bool CDatabaseSession::ReturnCallSucceeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA;
}

bool CDatabaseSession::ConnectDatabase()
{
    TakeFromBackground();
    // Open only once the connection holds its time zone and operator.
    m_bConnected = false;
    std::u16string connection = Wide(BuildConnectionString(m_settings));

    const bool prepared =
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_hEnv) == SQL_SUCCESS &&
        SQLSetEnvAttr(m_hEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                      SQL_IS_INTEGER) == SQL_SUCCESS &&
        SQLAllocHandle(SQL_HANDLE_DBC, m_hEnv, &m_hDbc) == SQL_SUCCESS &&
        SQLSetConnectAttrW(m_hDbc, SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(intptr_t(m_settings.DriverLoginTimeout())),
                           0) == SQL_SUCCESS &&
        // The bulk-copy attribute only means something to the SQL Server driver.
        !(m_settings.profile == ServerProfile::SqlServer && m_settings.bcpAttribute != 0 &&
          SQLSetConnectAttrW(m_hDbc, m_settings.bcpAttribute,
                             reinterpret_cast<SQLPOINTER>(intptr_t(m_settings.bcpValue)),
                             SQL_IS_INTEGER) != SQL_SUCCESS);
    if (!prepared) {
        qCWarning(lcDb) << "the ODBC driver manager could not prepare a connection";
        return false;
    }

    const std::vector<intptr_t> socketsBefore = ConnectedStreamSockets();
    SQLWCHAR completed[256];
    SQLSMALLINT completedLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(m_hDbc, nullptr, WidePtr(connection), SQL_NTS, completed,
                                           255, &completedLength, SQL_DRIVER_NOPROMPT);
    // The connection's own sockets, for the watchdog of a call that gets no
    // answer.
    if (SQL_SUCCEEDED(rc))
        m_sockets = NewSockets(socketsBefore, ConnectedStreamSockets());
    // The completed string may carry the password: wipe it at once.
    std::fill(std::begin(completed), std::end(completed), SQLWCHAR(0));
    std::fill(connection.begin(), connection.end(), u'\0');
    if (!SQL_SUCCEEDED(rc)) {
        // The driver's reasons name the server and the login, not the
        // connection string.
        qCWarning(lcDb).noquote() << "cannot connect to" << Destination(m_settings);
        for (const QString& line : DiagnosticLines(SQL_HANDLE_DBC, m_hDbc, kMaxDiagnosticBoxes))
            qCWarning(lcDb).noquote() << "  " << line;
        return false;
    }
    qCInfo(lcDb).noquote() << "connected to" << Destination(m_settings);
    m_serverProcess =
        m_settings.profile == ServerProfile::PostgreSql ? ReadServerProcess() : ServerProcess();
    if (m_settings.profile == ServerProfile::PostgreSql)
        UseConsoleTimeZone();
    if (!m_strLoginToken.isEmpty())
        ResumeLogin();
    m_bConnected = true;
    return true;
}

int CDatabaseSession::LogIn(const QString& operatorId, const QString& password)
{
    // The reference database keeps the workstation's host name with the
    // login and its access records (SQL Server has HOST_NAME() itself).
    const ProcedureCall login =
        m_settings.profile == ServerProfile::PostgreSql
            ? ProcedureCall(QStringLiteral("bp_Login"),
                            {operatorId, password, QSysInfo::machineHostName()})
            : ProcedureCall(QStringLiteral("bp_Login"), {operatorId, password});
    const int result = ExecuteProcedureReturn(login);
    if (result == 1)
        TakeLogin(operatorId);
    return result;
}

int CDatabaseSession::ChangePassword(const QString& operatorId, const QString& currentPassword,
                                     const QString& newPassword)
{
    // The login it makes keeps the host name, as bp_Login's does.
    const ProcedureCall change =
        m_settings.profile == ServerProfile::PostgreSql
            ? ProcedureCall(QStringLiteral("bp_ChangePassword"),
                            {operatorId, currentPassword, newPassword, QSysInfo::machineHostName()})
            : ProcedureCall(QStringLiteral("bp_ChangePassword"),
                            {operatorId, currentPassword, newPassword});
    const int result = ExecuteProcedureReturn(change);
    // Every earlier token of the operator has ended with the change.
    if (result == 1)
        TakeLogin(operatorId);
    return result;
}

int CDatabaseSession::TouchLogin()
{
    const int result = ExecuteProcedureReturn(ProcedureCall(QStringLiteral("bp_TouchLogin")));
    return LastCallFailed() ? -1 : result;
}

void CDatabaseSession::TakeLogin(const QString& operatorId)
{
    m_strOperator = operatorId;
    m_strLoginToken = IssueLoginToken();
    if (m_strLoginToken.isEmpty())
        qCWarning(lcDb) << "the server issued no login token: a new connection will have no "
                           "operator";
    m_login = LoginInfo();
    if (!ReadLoginInfo())
        qCWarning(lcDb) << "the server told nothing of the operator: no right is known";
}

void CDatabaseSession::LogOut()
{
    // The database records the end of the login; a session that is gone
    // has nothing to end.
    if (m_bConnected && !m_strOperator.isEmpty())
        ExecuteProcedureReturn(ProcedureCall(QStringLiteral("bp_Logout")));
    m_strOperator.clear();
    m_strLoginToken.clear();
    m_login = LoginInfo();
}

bool CDatabaseSession::ReadLoginInfo()
{
    TakeFromBackground();
    const ProcedureCall call(QStringLiteral("bp_GetLoginInfo"));
    CStatement statement(*this);
    statement.BindColumns({ColumnType::Text, ColumnType::Text, ColumnType::Text, ColumnType::Long});
    std::u16string text = Wide(
        m_settings.profile == ServerProfile::PostgreSql ? call.SelectText() : call.CallText(false));
    bool read = false;
    if (statement.Handle() != SQL_NULL_HSTMT && SQL_SUCCEEDED(Run(statement.Handle(), text)) &&
        statement.Fetch()) {
        LoginInfo info;
        info.known = true;
        info.operatorId = statement.Text(1);
        info.operatorName = statement.Text(2);
        info.rights = COperatorRights::Parse(statement.Text(3));
        const int idleMinutes = statement.Long(4);
        info.idleMinutes = idleMinutes > 0 ? idleMinutes : LoginInfo::kDefaultIdleMinutes;
        m_login = info;
        read = true;
    }
    statement.Close();
    return read;
}

// Returns an empty string when there is no handle, the call fails or no row comes back. LogIn logs
// a warning for all three alike.
QString CDatabaseSession::IssueLoginToken()
{
    const ProcedureCall call(QStringLiteral("bp_IssueLoginToken"));
    CStatement statement(*this);
    statement.BindColumns({ColumnType::Text});
    std::u16string text = Wide(
        m_settings.profile == ServerProfile::PostgreSql ? call.SelectText() : call.CallText(false));
    QString token;
    if (statement.Handle() != SQL_NULL_HSTMT && SQL_SUCCEEDED(Run(statement.Handle(), text)) &&
        statement.Fetch())
        token = statement.Text(1);
    statement.Close();
    return token;
}

void CDatabaseSession::ResumeLogin()
{
    CStatement statement(*this);
    // The token goes as a bound parameter and is never logged.
    int value = 0;
    const bool ran = ReturnCallSucceeded(RunReturnCall(
        statement, ProcedureCall(QStringLiteral("bp_ResumeLogin"), {m_strLoginToken}), &value));
    const bool bound = ran && value == 1;
    statement.Close();
    if (bound) {
        qCInfo(lcDb).noquote() << "operator" << m_strOperator
                               << "bound again on the new connection";
        if (!m_login.known)
            ReadLoginInfo();
        return;
    }
    if (!ran) {
        // The connection may have gone at once; the next one tries again.
        qCWarning(lcDb) << "the operator could not be bound again on the new connection";
        return;
    }
    qCWarning(lcDb) << "the server refused the login token: the connection has no operator";
    m_strLoginToken.clear();
    // The operator gives the password again (the idle lock asks for it).
    Tell(QStringLiteral("로그인 확인 기간이 지났습니다. 다시 로그인하십시오."), Notice::LoginEnded);
}

// May be called repeatedly or on a session that was never opened, since null handles are skipped.
void CDatabaseSession::DisconnectDatabase()
{
    TakeFromBackground();
    m_bConnected = false;
    // Raised before the handles are freed, so a statement that compares generations does not use
    // or free a handle that went with the connection.
    ++m_nGeneration;
    // The system may give the same socket numbers to other connections, so the watchdog must not
    // keep them past this one.
    m_sockets.clear();
    if (m_hDbc != SQL_NULL_HDBC) {
        // ODBC requires this order: disconnect, free the connection, then free the environment.
        // Disconnecting also frees the statements still allocated on the connection.
        SQLDisconnect(m_hDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_hDbc);
        m_hDbc = SQL_NULL_HDBC;
    }
    if (m_hEnv != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_hEnv);
        m_hEnv = SQL_NULL_HENV;
    }
}

void CDatabaseSession::Reconnect()
{
    DisconnectDatabase();
    ConnectDatabase();
    EndAbandonedServerProcess();
}

// On failure the number stays 0, which EndAbandonedServerProcess takes as nothing to end. The
// start time is kept as text because it is compared for equality and not calculated with.
CDatabaseSession::ServerProcess CDatabaseSession::ReadServerProcess()
{
    CStatement statement(*this);
    statement.BindColumns({ColumnType::Long, ColumnType::Text});
    std::u16string text =
        Wide(QStringLiteral("SELECT pg_backend_pid(), pg_postmaster_start_time()::text"));
    if (statement.Handle() == SQL_NULL_HSTMT || !SQL_SUCCEEDED(Run(statement.Handle(), text)))
        return {};
    ServerProcess process;
    if (statement.Fetch())
        process = {statement.Long(1), statement.Text(2)};
    statement.Close();
    return process;
}

void CDatabaseSession::UseConsoleTimeZone()
{
    const auto set = [this](const QString& zone) {
        CStatement statement(*this);
        // The zone goes as a bound parameter, as every argument does.
        const ProcedureCall call(QStringLiteral("set_config"), {QStringLiteral("TimeZone"), zone});
        std::u16string text = Wide(QStringLiteral("SELECT set_config(?, ?, false)"));
        const bool done = statement.Handle() != SQL_NULL_HSTMT &&
                          statement.BindArguments(call, false) &&
                          SQL_SUCCEEDED(Run(statement.Handle(), text));
        statement.Close();
        return done;
    };
    const QString zone = SessionTimeZoneName();
    if (set(zone)) {
        qCDebug(lcDb).noquote() << "session time zone" << zone;
        return;
    }
    // A server whose zone database lacks the system's zone: its offset now.
    const QString offset = FixedOffsetTimeZoneName(QDateTime::currentDateTime().offsetFromUtc());
    if (set(offset))
        qCWarning(lcDb).noquote() << "the server does not know the time zone" << zone
                                  << "; the session keeps its offset now," << offset;
    else
        qCWarning(lcDb).noquote() << "the session's time zone could not be set to" << zone
                                  << "; times are shown in the server's zone";
}

void CDatabaseSession::EndAbandonedServerProcess()
{
    const ServerProcess process = std::exchange(m_abandonedProcess, ServerProcess());
    // Only right after giving up, and only on the server it runs on: on
    // another host (the session may have found a new primary) or after a
    // restart the number may be another session's.
    if (process.number <= 0 || !m_bConnected || m_settings.profile != ServerProfile::PostgreSql)
        return;
    if (process.serverStart.isEmpty() || process.serverStart != m_serverProcess.serverStart) {
        qCWarning(lcDb) << "the server process of the call given up on was on a server the "
                           "session no longer reaches: left alone";
        return;
    }
    // The database ends it for the console: only a process of the same
    // login, never this connection's.
    CStatement statement(*this);
    statement.BindColumns({ColumnType::Long});
    const bool ended = SQL_SUCCEEDED(ExecuteProcedureDirect(
                           statement, ProcedureCall(QStringLiteral("bp_EndAbandonedCall"),
                                                    {int(process.number)}))) &&
                       statement.Fetch() && statement.Long(1) == 1;
    statement.Close();
    qCWarning(lcDb).noquote() << QStringLiteral("the server process of the call given up on %1")
                                     .arg(ended ? QStringLiteral("was ended")
                                                : QStringLiteral("could not be ended"));
}

// Used for calls on a caller's statement. ExecuteProcedureReturn calls Reconnect directly instead,
// because there the caller reports the failure.
bool CDatabaseSession::Reopen()
{
    Reconnect();
    // A call that cannot run must not look like one that found nothing.
    if (!m_bConnected)
        Tell(kCannotConnect, Notice::Unreachable);
    return m_bConnected;
}

// A statement that already has a handle is left alone. If allocation fails the handle stays null,
// and Execute then takes its failure path.
void CDatabaseSession::Attach(CStatement& statement) const
{
    if (statement.Handle() != SQL_NULL_HSTMT || m_hDbc == SQL_NULL_HDBC)
        return;
    SQLHSTMT hStmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_hDbc, &hStmt)))
        return;
    statement.m_hStmt = hStmt;
    // Without the current generation the statement would take its new handle for one from a closed
    // connection.
    statement.m_nGeneration = m_nGeneration;
}

int CDatabaseSession::UnansweredAfterSeconds() const
{
    // With the default of 30 seconds the session gives up after 30 + 2 = 32. A query timeout of 0
    // gives 0, so neither limit applies.
    return m_settings.queryTimeout > 0 ? m_settings.queryTimeout + kUnansweredGraceSeconds : 0;
}

// Callers check the handle for null first. The watch covers the execution and ends with this
// function, so later waits on the server need one of their own.
SQLRETURN CDatabaseSession::Run(SQLHSTMT hStmt, std::u16string& text)
{
    // The driver asks the server to give up on a slow statement; the
    // watchdog stops waiting on a server that does not answer at all.
    if (m_settings.queryTimeout > 0)
        SQLSetStmtAttrW(hStmt, SQL_ATTR_QUERY_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(SQLULEN(m_settings.queryTimeout)), 0);
    const CCallWatchdog::Watch watch(m_sockets, UnansweredAfterSeconds());
    const SQLRETURN rc = SQLExecDirectW(hStmt, WidePtr(text), SQL_NTS);
    // A hung server process reads the call once it runs again: it is ended
    // as soon as the session is reopened.
    if (watch.Expired())
        m_abandonedProcess = m_serverProcess;
    return rc;
}

int CDatabaseSession::ShowDiagnostics(
    int count, const std::function<std::optional<DiagnosticRecord>(int)>& read)
{
    int shown = 0;
    // Both limits hold: a count of 5 shows three records, a count of 2 shows two. If record 2
    // cannot be read, one has been shown and 1 is returned.
    for (int number = 1; number <= kMaxDiagnosticBoxes && number <= count; ++number) {
        const std::optional<DiagnosticRecord> record = read(number);
        if (!record)
            break;
        const QString text = QStringLiteral("SQLSTATE:%1, NativeError:%2, 진단정보:%3")
                                 .arg(record->state)
                                 .arg(record->nativeError)
                                 .arg(record->message);
        qCWarning(lcDb).noquote() << "diagnostics:" << text;
        Tell(text, Notice::Diagnostics);
        ++shown;
    }
    return shown;
}

std::optional<CDatabaseSession::DiagnosticRecord> CDatabaseSession::ReadDiagnostic(SQLHSTMT hStmt,
                                                                                   int number)
{
    SQLWCHAR state[6] = {};
    SQLINTEGER nativeError = 0;
    QVarLengthArray<SQLWCHAR, 512> message(512);
    SQLSMALLINT messageLength = 0;
    SQLRETURN rc = SQLGetDiagRecW(SQL_HANDLE_STMT, hStmt, SQLSMALLINT(number), state, &nativeError,
                                  message.data(), SQLSMALLINT(message.size()), &messageLength);
    if (rc == SQL_SUCCESS_WITH_INFO && messageLength >= message.size()) {
        // Long messages are read whole rather than cut.
        message.resize(messageLength + 1);
        rc = SQLGetDiagRecW(SQL_HANDLE_STMT, hStmt, SQLSMALLINT(number), state, &nativeError,
                            message.data(), SQLSMALLINT(message.size()), &messageLength);
    }
    if (!SQL_SUCCEEDED(rc))
        return std::nullopt;
    const auto chars = std::min<qsizetype>(messageLength, message.size() - 1);
    return DiagnosticRecord{
        QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5), int(nativeError),
        QString::fromUtf16(reinterpret_cast<const char16_t*>(message.data()), chars)};
}

void CDatabaseSession::ReportDiagnostics(SQLHSTMT hStmt) const
{
    if (hStmt == SQL_NULL_HSTMT)
        return;
    SQLINTEGER count = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagFieldW(SQL_HANDLE_STMT, hStmt, 0, SQL_DIAG_NUMBER, &count, 0, &length);
    ShowDiagnostics(count, [hStmt](int number) { return ReadDiagnostic(hStmt, number); });
}

int CDatabaseSession::HandleRefusal(SQLHSTMT hStmt)
{
    const std::optional<DiagnosticRecord> record =
        hStmt == SQL_NULL_HSTMT ? std::nullopt : ReadDiagnostic(hStmt, 1);
    if (!record)
        return int(CallRefusal::Kind::None);
    const CallRefusal refusal = CallRefusal::FromDiagnostic(record->state, record->message);
    switch (refusal.kind) {
    case CallRefusal::Kind::None:
        break;
    case CallRefusal::Kind::NoRight:
        qCWarning(lcDb).noquote() << "refused by the database:" << refusal.text;
        m_strLastRefusal = refusal.text;
        break;
    case CallRefusal::Kind::LoginEnded:
        // The token ended with the login: the connection reopened after this
        // failure has no operator until the password is given again.
        qCWarning(lcDb).noquote() << "the operator's login has ended:" << refusal.text;
        m_strLoginToken.clear();
        m_bLastCallEndedLogin = true;
        Tell(refusal.text, Notice::LoginEnded);
        break;
    }
    return int(refusal.kind);
}

int CDatabaseSession::ExecuteProcedure(CStatement& statement, const ProcedureCall& call)
{
    return Execute(statement, call, false);
}

int CDatabaseSession::ExecuteProcedureReturnRows(CStatement& statement, const ProcedureCall& call)
{
    return Execute(statement, call, true);
}

int CDatabaseSession::Execute(CStatement& statement, const ProcedureCall& call, bool returnRows)
{
    TakeFromBackground();
    if (!m_bConnected) {
        qCWarning(lcDb).noquote() << call.Procedure() +
                                         QStringLiteral(": no session, reopening it first");
        // Reopened, the session runs the call: the operator's first action
        // after an outage does what was asked.
        if (!Reopen())
            return SQL_ERROR;
        Attach(statement);
    }
    if (!call.IsValid()) {
        qCWarning(lcDb) << "refused a malformed procedure call" << call.Procedure();
        return SQL_ERROR;
    }
    const bool postgres = m_settings.profile == ServerProfile::PostgreSql;
    if (returnRows && postgres)
        ResetPublishedReturnValue();

    statement.m_bReturnRows = returnRows;
    SQLHSTMT hStmt = statement.Handle();
    SQLRETURN rc = SQL_ERROR;
    if (hStmt != SQL_NULL_HSTMT) {
        const bool outputParameter = returnRows && !postgres;
        std::u16string text = Wide(postgres ? call.SelectText() : call.CallText(outputParameter));
        rc = statement.BindArguments(call, outputParameter) ? Run(hStmt, text) : SQL_ERROR;
    }
    // Detail on request names the procedure only: arguments are the
    // operator's data, passwords among them.
    qCDebug(lcDb).noquote() << call.Procedure() << "SQLRETURN" << rc;
    if (RowCallSucceeded(rc))
        return rc;
    if (statement.WasCancelled()) {
        // Ended on purpose: nothing to tell, and the connection is sound.
        qCInfo(lcDb).noquote() << call.Procedure() << "cancelled";
        return rc;
    }

    qCWarning(lcDb).noquote() << QStringLiteral("%1 failed, SQLRETURN %2; the session is reopened")
                                     .arg(call.Procedure())
                                     .arg(rc);
    // A refusal for want of a right is told in the database's words alone,
    // a login that ended brings the lock; anything else with its diagnostics.
    m_strLastRefusal.clear();
    m_bLastCallEndedLogin = false;
    const int refusal = HandleRefusal(hStmt);
    if (refusal == int(CallRefusal::Kind::NoRight))
        Tell(m_strLastRefusal, Notice::Refused);
    else if (refusal == int(CallRefusal::Kind::None))
        ReportDiagnostics(hStmt);
    Reconnect();
    return rc;
}

// Does not look at m_bConnected: a closed session shows itself by a null handle, which gives
// SQL_ERROR. The statement is marked as having no return value to deliver.
int CDatabaseSession::ExecuteProcedureDirect(CStatement& statement, const ProcedureCall& call)
{
    TakeFromBackground();
    SQLHSTMT hStmt = statement.Handle();
    if (hStmt == SQL_NULL_HSTMT || !call.IsValid())
        return SQL_ERROR;
    statement.m_bReturnRows = false;
    std::u16string text = Wide(call.CallText(false));
    return statement.BindArguments(call, false) ? Run(hStmt, text) : SQL_ERROR;
}

// Writes the value on success alone, so callers set it beforehand. A NULL from the procedure
// becomes 0.
SQLRETURN CDatabaseSession::RunReturnCall(CStatement& statement, const ProcedureCall& call,
                                          int* value)
{
    SQLHSTMT hStmt = statement.Handle();
    if (hStmt == SQL_NULL_HSTMT)
        return SQL_ERROR;
    std::u16string text = Wide(call.CallText(true));
    const SQLRETURN rc = statement.BindArguments(call, true) ? Run(hStmt, text) : SQL_ERROR;
    if (!ReturnCallSucceeded(rc))
        return rc;
    // Output parameters arrive after any result sets of the procedure.
    if (m_settings.profile == ServerProfile::SqlServer) {
        // Run's watch has already ended, and moving through the result sets can wait on the server
        // too, so this loop gets a full time limit of its own.
        const CCallWatchdog::Watch watch(m_sockets, UnansweredAfterSeconds());
        while (SQL_SUCCEEDED(SQLMoreResults(hStmt))) {
        }
    }
    *value = statement.m_nReturnInd == SQL_NULL_DATA ? 0 : statement.m_nReturn;
    return rc;
}

int CDatabaseSession::ExecuteProcedureReturn(const ProcedureCall& call)
{
    TakeFromBackground();
    m_bLastCallFailed = true;
    m_strLastRefusal.clear();
    m_bLastCallEndedLogin = false;
    if (!m_bConnected) {
        qCWarning(lcDb).noquote() << call.Procedure() +
                                         QStringLiteral(": no session, reopening it first");
        Reconnect();
        if (!m_bConnected)
            return 0;
    }
    if (!call.IsValid()) {
        qCWarning(lcDb) << "refused a malformed procedure call" << call.Procedure();
        return 0;
    }
    CStatement statement(*this);
    SQLHSTMT hStmt = statement.Handle();
    int result = 0;
    const SQLRETURN rc = RunReturnCall(statement, call, &result);
    if (ReturnCallSucceeded(rc)) {
        statement.Close();
        m_bLastCallFailed = false;
        qCDebug(lcDb).noquote() << call.Procedure() << "returned" << result;
        return result;
    }
    // Its diagnostics are not shown, and their text may quote the arguments
    // (the login's password among them): the state alone is logged.
    const QStringList diagnostics = DiagnosticLines(SQL_HANDLE_STMT, hStmt, 1);
    // The caller tells a missing right (LastCallRefusal); an ended login is
    // told here, once.
    HandleRefusal(hStmt);
    qCWarning(lcDb).noquote()
        << QStringLiteral("%1 failed, SQLRETURN %2, SQLSTATE %3; the session is reopened")
               .arg(call.Procedure())
               .arg(rc)
               .arg(diagnostics.isEmpty() ? QStringLiteral("none") : diagnostics.front().left(5));
    statement.Close();
    Reconnect();
    return 0;
}

void CDatabaseSession::ResetPublishedReturnValue()
{
    CStatement statement(*this);
    // The final false makes the setting last for the session and not just the current transaction,
    // so it is still in force when the procedure runs.
    std::u16string text =
        Wide(QStringLiteral("SELECT set_config('tolvane.return_value', '', false)"));
    if (statement.Handle() != SQL_NULL_HSTMT)
        Run(statement.Handle(), text);
}

int CDatabaseSession::ReadPublishedReturnValue()
{
    CStatement statement(*this);
    statement.BindColumns({ColumnType::Text});
    // The true argument makes PostgreSQL return NULL for a setting that does not exist, where it
    // would otherwise raise an error.
    std::u16string text =
        Wide(QStringLiteral("SELECT current_setting('tolvane.return_value', true)"));
    if (statement.Handle() == SQL_NULL_HSTMT || !SQL_SUCCEEDED(Run(statement.Handle(), text)))
        return 0;
    // Text that is not a whole number converts to 0, the same result as a missing row or a failed
    // query, so callers cannot tell these apart from a real 0.
    const int value = statement.Fetch() ? statement.Text(1).trimmed().toInt() : 0;
    statement.Close();
    return value;
}

// SetApplicationSession must have been called first: the assertion is active in debug builds, and
// the pointer is dereferenced either way.
CDatabaseSession& ApplicationSession()
{
    Q_ASSERT(g_pApplicationSession);
    return *g_pApplicationSession;
}

// The caller keeps ownership and must keep the session alive while it is set here.
void SetApplicationSession(CDatabaseSession* session)
{
    g_pApplicationSession = session;
}

// Updates LastCallFailed on the application's session, so callers ask that session whether a 0 was
// a failure.
int ExecuteProcedureReturn(const ProcedureCall& call)
{
    return ApplicationSession().ExecuteProcedureReturn(call);
}
