#pragma once

#include "db/ConnectionSettings.h"
#include "support/PgCluster.h"

#include <QString>

class MessageBoxRecorder;

// The caption of the boxes with the driver's diagnostics.
inline const QString kDiagnosticsCaption = QStringLiteral("진단 정보");

// The boxes of an action during a fault: at least one, at most three with
// the driver's diagnostics, and no flood of others. Fails the current test
// otherwise.
void CheckTold(const MessageBoxRecorder& boxes);

// What a console says when the server cannot be reached.
inline const QString kCannotConnectText = QStringLiteral("서버에 접속할수 없습니다.");

// The kinds of database fault the fault tests put under the console.
enum class Fault
{
    Stopped,   // the whole server stopped, started again afterwards
    Restarted, // the whole server stopped and started while the console waited
    Hung,      // the session's server process stopped answering
};

// The boxes of one press of a write button during a fault: one box (a
// question asked before the call aside). It says that the server is away,
// in the start-up's look, when the server could not be reached again (always
// under a stopped server); otherwise it is the press's own `failure`.
void CheckToldOnce(const MessageBoxRecorder& boxes, Fault fault, const QString& failure);

// The server under the console: a private cluster with the reference
// database "faults", so that stopping it touches no other test program.
class FaultServer
{
public:
    bool Start();
    // The console's session on it; a hung call is given up after a second
    // (and the session's grace).
    ConnectionSettings Settings() const;

    // Runs SQL as the database's owner; its rows go to `rows`, "|" between
    // columns.
    bool Exec(const QString& sql, QString* rows = nullptr) const;
    // The rows of a query as text ("" when it fails), or as a number (-1).
    QString Query(const QString& sql) const;
    int Number(const QString& sql) const;

    // Puts the fault under the process's session (Hung stops the session's
    // own server process).
    bool Begin(Fault fault);
    // Ends the fault; a hung server process is let go and waited for, so
    // that whatever it still held has been carried out or dropped by then.
    bool End();

private:
    PgCluster m_cluster;
    Fault m_fault = Fault::Stopped;
    int m_nHungPid = 0;
};
