/*
 * Runs a private PostgreSQL cluster and breaks it on purpose while the console holds a session on
 * it. Start comes first and the console connects with Settings(); Begin then puts one fault in
 * place and End removes it, with m_fault and m_nHungPid carrying over what has to be undone.
 * CheckTold and CheckToldOnce judge the message boxes recorded meanwhile.
 */
#include "support/FaultServer.h"

#include "db/DatabaseSession.h"
#include "db/ProcedureCall.h"
#include "widgets/MessageBox.h"

#include <QtTest>

#include <csignal>
#include <sys/types.h>

bool FaultServer::Start()
{
    return m_cluster.Start() && m_cluster.CreateReferenceDatabase(QStringLiteral("faults"));
}

ConnectionSettings FaultServer::Settings() const
{
    ConnectionSettings settings;
    settings.profile = ServerProfile::PostgreSql;
    settings.driver = QStringLiteral("PostgreSQL Unicode");
    settings.server = m_cluster.SocketDir();
    settings.port = 5432;
    settings.login = QStringLiteral("tolvane");
    settings.database = QStringLiteral("faults");
    settings.queryTimeout = 1;
    return settings;
}

bool FaultServer::Exec(const QString& sql, QString* rows) const
{
    return m_cluster.Query(QStringLiteral("faults"), sql, rows);
}

QString FaultServer::Query(const QString& sql) const
{
    QString rows;
    return Exec(sql, &rows) ? rows : QString();
}

int FaultServer::Number(const QString& sql) const
{
    QString rows;
    return Exec(sql, &rows) ? rows.toInt() : -1;
}

bool FaultServer::Begin(Fault fault)
{
    m_fault = fault;
    if (fault == Fault::Stopped)
        return m_cluster.Stop();
    if (fault == Fault::Restarted)
        return m_cluster.Stop() && m_cluster.Start();
    // Asked through the process's own session and not through m_cluster, so the server process
    // stopped is the one that answers the console. The check for a positive pid also keeps kill()
    // from signalling a whole process group.
    m_nHungPid = ExecuteProcedureReturn(ProcedureCall(QStringLiteral("pg_backend_pid")));
    return m_nHungPid > 0 && kill(pid_t(m_nHungPid), SIGSTOP) == 0;
}

bool FaultServer::End()
{
    if (m_fault == Fault::Stopped)
        return m_cluster.Start();
    if (m_fault == Fault::Restarted)
        return true;
    if (m_nHungPid <= 0)
        return true;
    kill(pid_t(m_nHungPid), SIGCONT);
    const QString gone =
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(m_nHungPid);
    // Polls for about 10 seconds (400 times 25 ms) until the process has left pg_stat_activity. On
    // a timeout the pid is kept, so another End() tries again.
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (Number(gone) == 0) {
            m_nHungPid = 0;
            return true;
        }
        QTest::qWait(25);
    }
    return false;
}

void CheckTold(const MessageBoxRecorder& boxes)
{
    int diagnostics = 0;
    for (const MessageBoxRecorder::Box& box : boxes.Boxes())
        if (box.caption == kDiagnosticsCaption && box.text.startsWith(QLatin1String("SQLSTATE")))
            ++diagnostics;
    QVERIFY2(!boxes.Boxes().empty(), "the operator was not told");
    QVERIFY2(diagnostics <= 3, qPrintable(boxes.Texts().join(" / ")));
    QVERIFY2(boxes.Boxes().size() <= 5, qPrintable(boxes.Texts().join(" / ")));
}

void CheckToldOnce(const MessageBoxRecorder& boxes, Fault fault, const QString& failure)
{
    std::vector<MessageBoxRecorder::Box> told;
    for (const MessageBoxRecorder::Box& box : boxes.Boxes())
        if (box.buttons == MsgButtons::Ok)
            told.push_back(box);
    QVERIFY2(told.size() == 1, qPrintable(boxes.Texts().join(" / ")));
    const MessageBoxRecorder::Box& box = told.front();
    // After a hang or a restart the server may be reachable again or not, so the box's own text
    // picks the check; a stopped server allows only the first.
    if (fault == Fault::Stopped || box.text == kCannotConnectText) {
        QCOMPARE(box.text, kCannotConnectText);
        QCOMPARE(box.caption, QStringLiteral("Tolvane"));
        QCOMPARE(box.icon, MsgIcon::Exclamation);
    } else {
        QCOMPARE(box.text, failure);
    }
}
