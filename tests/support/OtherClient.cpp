/*
 * Runs psql in a process of its own beside the test's session, so that two clients can contend for
 * the same database. Start launches a command and Output waits for its end, with WaitForLock
 * between them when the command has to be blocked first; RunEach does a whole round by itself.
 */
#include "support/OtherClient.h"

#include "support/TestDatabase.h"

OtherClient::OtherClient(const QString& user)
{
    m_process.setProcessEnvironment(PgClientEnvironment(TestDatabase::Instance().SocketDir(), user,
                                                        TestDatabase::Instance().Name()));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

void OtherClient::Start(const QString& sql)
{
    m_process.start(QStringLiteral("psql"),
                    {QStringLiteral("-XqAt"), QStringLiteral("-v"),
                     QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), sql});
    m_process.waitForStarted();
}

QString OtherClient::Output(bool* succeeded)
{
    const bool ended = m_process.waitForFinished(120000);
    if (succeeded)
        *succeeded =
            ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    if (!ended)
        return QStringLiteral("(still running)");
    return QString::fromUtf8(m_process.readAll()).trimmed();
}

bool OtherClient::WaitForLock()
{
    return WaitUntilInDatabase(
        QStringLiteral("EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
                       "AND wait_event_type = 'Lock')"));
}

QString OtherClient::RunEach(const QString& sql, const QString& user)
{
    OtherClient client(user);
    client.m_process.start(QStringLiteral("psql"), {QStringLiteral("-XAtq")});
    client.m_process.write(sql.toUtf8());
    // psql reads statements until its input ends; with the channel left open, Output would wait
    // for its full two minutes.
    client.m_process.closeWriteChannel();
    return client.Output();
}
