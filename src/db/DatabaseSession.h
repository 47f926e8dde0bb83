#pragma once

#include "db/ConnectionSettings.h"
#include "db/OperatorRights.h"
#include "db/ProcedureCall.h"
#include "platform/Odbc.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CStatement;

// The console's single database session: the three ways of calling a
// procedure, their diagnostics and the one reconnection after any failure.
// States: Closed and Open (IsConnected). A failed execution always
// closes and reopens the session; a call that finds it Closed reopens it and
// runs, or says that the server cannot be reached. A call the server does not
// answer within the query timeout fails like any other.
class CDatabaseSession
{
public:
    CDatabaseSession() = default;
    virtual ~CDatabaseSession();
    CDatabaseSession(const CDatabaseSession&) = delete;
    CDatabaseSession& operator=(const CDatabaseSession&) = delete;

    void SetConnectionSettings(const ConnectionSettings& settings) { m_settings = settings; }
    const ConnectionSettings& GetConnectionSettings() const { return m_settings; }

    // Opens the session: Open when it connected, Closed otherwise.
    bool ConnectDatabase();
    bool IsConnected() const { return m_bConnected; }

    // Logs an operator in with bp_Login (its value: 1 accepted, 0 refused;
    // a failure as in ExecuteProcedureReturn). The database binds the
    // operator it accepted to the connection and records them with every
    // change made on it; a console's connection changes nothing before. The
    // session keeps the token the database issues then, never the
    // password, and binds the operator again with it on every connection it
    // opens later (bp_ResumeLogin).
    // On 1 the session also reads what the database says of the operator
    // (LoginInfo: name, rights, idle limit); -1 means the identifier is
    // locked after failed logins.
    int LogIn(const QString& operatorId, const QString& password);
    // Changes an operator's password with bp_ChangePassword: 1 changed, 0
    // wrong identifier or current password, -1 identifier locked, -2 the new
    // password breaks the rule, -3 it is the current one; 0 also when the
    // call failed (LastCallFailed). On 1 the database has bound the operator
    // to the connection and ended their other logins and tokens: the session
    // takes a new token and the login's information, as after LogIn.
    int ChangePassword(const QString& operatorId, const QString& currentPassword,
                       const QString& newPassword);
    // bp_TouchLogin: tells the database the operator is at work, so that its
    // own idle limit counts from now. 1 while the login holds, 0 when it has
    // ended (or none is bound), -1 when the call failed.
    int TouchLogin();
    // Forgets the operator and the token; the next connection has none.
    void LogOut();
    const QString& Operator() const { return m_strOperator; }
    // What the database said of the operator at the latest login (empty
    // before one). Without it no right is known and every right is lacking.
    const LoginInfo& Login() const { return m_login; }
    bool HasRight(OperatorRight right) const { return m_login.known && m_login.rights.Has(right); }
    // Reads bp_GetLoginInfo again (rights may have changed); false when the
    // database gave no row or the call failed, the information then kept.
    bool ReadLoginInfo();
    // Closes the session and frees both handles; statements allocated on the
    // old connection go with it.
    void DisconnectDatabase();

    // "{call …}" on the caller's statement. SQL_SUCCESS or
    // SQL_SUCCESS_WITH_INFO on success, the failing code otherwise (after up
    // to three diagnostics and a reconnection), SQL_ERROR when the session
    // was Closed (the call is then not run).
    int ExecuteProcedure(CStatement& statement, const ProcedureCall& call);
    // The same for a procedure that returns rows and a value; the value is in
    // the statement's ReturnValue() once it is closed.
    int ExecuteProcedureReturnRows(CStatement& statement, const ProcedureCall& call);
    // Runs the call on a statement of its own and returns the procedure's
    // value; 0 on any failure and when Closed. Nothing is shown: the caller
    // says what failed, in one box (app/CallFailure.h).
    int ExecuteProcedureReturn(const ProcedureCall& call);

    // True when the latest ExecuteProcedureReturn did not run to its end (no
    // session, or the call failed), so that a caller for whom 0 also means
    // something can tell a failure from that meaning.
    bool LastCallFailed() const { return m_bLastCallFailed; }
    // True when it failed and the server could not be reached again.
    bool LastCallUnreachable() const { return m_bLastCallFailed && !m_bConnected; }
    // When the latest ExecuteProcedureReturn was refused for want of a
    // right, the database's sentence ("권한이 없습니다: …"); empty otherwise.
    const QString& LastCallRefusal() const { return m_strLastRefusal; }
    // True when the latest ExecuteProcedureReturn was refused because the
    // login had ended: the operator has been told (Notice::LoginEnded).
    bool LastCallEndedLogin() const { return m_bLastCallEndedLogin; }

    // Runs "{call …}" once on the caller's statement with no diagnostics and
    // no reconnection, whatever the outcome (the category load at start-up).
    int ExecuteProcedureDirect(CStatement& statement, const ProcedureCall& call);

    // Increases whenever the connection is closed, so statements know when
    // their handle went away with the old connection.
    uint64_t Generation() const { return m_nGeneration; }

    // What the session tells the operator, each kind in a box of its own
    // look.
    enum class Notice
    {
        Diagnostics, // a driver's record: captioned "진단 정보"
        Unreachable, // the server cannot be reached (CannotConnectText)
        Message,     // a plain message of the console
        Refused,     // a call refused for want of a right: the database's sentence
        LoginEnded,  // the login holds no more: the operator must give the password again
    };
    static QString CannotConnectText();

    // How notices reach the operator: the widget layer installs a function
    // that shows each in a message box.
    using DiagnosticsHandler = std::function<void(const QString& text, Notice kind)>;
    static void SetDiagnosticsHandler(DiagnosticsHandler handler);

    // One diagnostic record of the driver.
    struct DiagnosticRecord
    {
        QString state;
        int nativeError = 0;
        QString message;
    };
    // Shows the records 1, 2, 3 (no more, and none past `count`), stopping at
    // the first one `read` cannot give; returns how many were shown.
    static int ShowDiagnostics(int count,
                               const std::function<std::optional<DiagnosticRecord>(int)>& read);

    // Tells the operator: through the handler on the window's thread, kept
    // for later on a background reader's thread.
    static void Tell(const QString& text, Notice kind);
    struct HeldNotice
    {
        QString text;
        Notice kind;
    };
    using HeldNotices = std::vector<HeldNotice>;

    // Background reading. One thread besides the window's may use the
    // session: the reader of lists (core/ListReader.h), which marks its
    // thread with a BackgroundThread for as long as it runs. A use on any
    // other thread first calls the function set here, which ends the
    // reader's work and returns once the reader no longer uses the
    // session: never two statements on the connection at once.
    void SetBackgroundUseEnder(std::function<void()> end) { m_endBackgroundUse = std::move(end); }
    class BackgroundThread
    {
    public:
        // What the session would tell the operator meanwhile goes to `held`,
        // to be shown on the window's thread once the read has ended.
        explicit BackgroundThread(HeldNotices* held);
        ~BackgroundThread();
        BackgroundThread(const BackgroundThread&) = delete;
        BackgroundThread& operator=(const BackgroundThread&) = delete;
    };
    static bool OnBackgroundThread();

    // Which execution results count as success for each operation. Callers
    // of ExecuteProcedure, ExecuteProcedureReturnRows and
    // ExecuteProcedureDirect ask RowCallSucceeded whether the rows may be
    // fetched, and never read the driver's codes themselves.
    static bool RowCallSucceeded(int rc);
    static bool ReturnCallSucceeded(SQLRETURN rc);

private:
    friend class CStatement;
    // The test kit's reach to the connection handle (tests/support/SessionHandle.h).
    friend struct TestSessionHandle;

    // Ends a background use before the calling thread uses the connection.
    void TakeFromBackground();

    int Execute(CStatement& statement, const ProcedureCall& call, bool returnRows);
    void Reconnect();
    // Reconnects a Closed session before a call; tells the operator when the
    // server cannot be reached.
    bool Reopen();
    // Gives a statement made while the session was Closed a handle on the
    // reopened connection.
    void Attach(CStatement& statement) const;
    // Runs a call whose value comes in the output parameter on `statement`
    // and reads the value (0 for NULL) once the procedure's result sets are
    // past; the driver's code, without diagnostics or reconnection.
    SQLRETURN RunReturnCall(CStatement& statement, const ProcedureCall& call, int* value);
    // Runs a statement text under the query timeout and the watchdog.
    SQLRETURN Run(SQLHSTMT hStmt, std::u16string& text);
    int UnansweredAfterSeconds() const;
    void ReportDiagnostics(SQLHSTMT hStmt) const;
    // A failed call's first record read as a refusal of the database
    // (CallRefusal); a login that ended loses its token and is told.
    // Returns the refusal's kind.
    int HandleRefusal(SQLHSTMT hStmt);
    static std::optional<DiagnosticRecord> ReadDiagnostic(SQLHSTMT hStmt, int number);
    // Takes the token and the login's information after the database bound
    // the operator (bp_Login, bp_ChangePassword).
    void TakeLogin(const QString& operatorId);
    // PostgreSQL: procedures that return rows publish their value in a
    // session setting, read after the rows.
    void ResetPublishedReturnValue();
    int ReadPublishedReturnValue();
    // PostgreSQL: a server process, named by its number and by when its
    // server started; several hosts may hand out the same numbers, and a
    // restarted server hands them out again.
    struct ServerProcess
    {
        int number = 0;
        QString serverStart;
    };
    // The server process of the connection, and ending one the session gave
    // up waiting on.
    ServerProcess ReadServerProcess();
    void EndAbandonedServerProcess();
    // PostgreSQL: the session's time zone set to the console's own, so that
    // the server gives its clock and every business time in the console's
    // local time (the change history's moments come in UTC).
    void UseConsoleTimeZone();
    // The token with which a later connection binds the operator logged in
    // on this one; empty when the database issued none.
    QString IssueLoginToken();
    // Binds the operator again on a new connection with the token; forgets
    // the token when the database refuses it (expired, operator disabled).
    void ResumeLogin();

    bool m_bConnected = false;
    SQLHENV m_hEnv = SQL_NULL_HENV;
    SQLHDBC m_hDbc = SQL_NULL_HDBC;
    ConnectionSettings m_settings;
    QString m_strOperator;
    QString m_strLoginToken;
    LoginInfo m_login;
    QString m_strLastRefusal;
    bool m_bLastCallEndedLogin = false;
    std::function<void()> m_endBackgroundUse;
    std::atomic<uint64_t> m_nGeneration{0};
    // The sockets the driver opened for the connection.
    std::vector<intptr_t> m_sockets;
    bool m_bLastCallFailed = false;
    // The connection's server process (PostgreSQL), and the one left behind
    // by a call the watchdog ended: it may still hold that call, and would
    // carry it out once it runs again although the operator was told it
    // failed.
    ServerProcess m_serverProcess;
    ServerProcess m_abandonedProcess;
};

// The process's session (the application object's); set once at start-up.
CDatabaseSession& ApplicationSession();
void SetApplicationSession(CDatabaseSession* session);

// ExecuteProcedureReturn on the process's session.
int ExecuteProcedureReturn(const ProcedureCall& call);
