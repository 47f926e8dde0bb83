#include "support/TestDatabase.h"

#include "support/PgCluster.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

TestDatabase& TestDatabase::Instance()
{
    static TestDatabase instance;
    return instance;
}

TestDatabase::TestDatabase()
{
    m_strName = QStringLiteral("t_%1_%2")
                    .arg(QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower())
                    .arg(QCoreApplication::applicationPid());
    m_strSocketDir = QString::fromLocal8Bit(qgetenv("TOLVANE_TEST_PGHOST"));
    if (!m_strSocketDir.isEmpty()) {
        // Copies of one template made at the same moment may find it busy.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (RunPgTool(m_strSocketDir, QStringLiteral("createdb"),
                          {QStringLiteral("-T"), QStringLiteral("tolvane_template"),
                           QStringLiteral("-O"), QStringLiteral("tolvane"), m_strName}))
                break;
            QThread::msleep(500);
        }
        return;
    }
    m_pPrivateCluster = new PgCluster;
    if (m_pPrivateCluster->Start())
        m_pPrivateCluster->CreateReferenceDatabase(m_strName);
    m_strSocketDir = m_pPrivateCluster->SocketDir();
}

TestDatabase::~TestDatabase()
{
    if (m_pPrivateCluster) {
        delete m_pPrivateCluster;
        return;
    }
    RunPgTool(m_strSocketDir, QStringLiteral("dropdb"),
              {QStringLiteral("--if-exists"), QStringLiteral("--force"), m_strName});
}

ConnectionSettings TestDatabase::Settings() const
{
    ConnectionSettings settings;
    settings.profile = ServerProfile::PostgreSql;
    settings.driver = QStringLiteral("PostgreSQL Unicode");
    settings.server = m_strSocketDir;
    settings.port = 5432;
    settings.login = QStringLiteral("tolvane");
    settings.database = m_strName;
    return settings;
}

ConnectionSettings TestDatabase::UnreachableSettings()
{
    ConnectionSettings settings = Instance().Settings();
    settings.server = QStringLiteral("/nonexistent/tolvane-socket");
    return settings;
}

bool TestDatabase::Exec(const QString& sql) const
{
    return RunPgTool(m_strSocketDir, QStringLiteral("psql"),
                     {QStringLiteral("-Xq"), QStringLiteral("-v"),
                      QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), sql},
                     QStringLiteral("tolvane"), m_strName);
}

QString WriteSettingsFile(const QString& folder, const ConnectionSettings& s,
                          const QStringList& extraLines)
{
    const QString path = folder + QStringLiteral("/Tolvane.ini");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringList lines{QStringLiteral("[database]"),
                      QStringLiteral("profile=%1").arg(ConnectionSettings::ProfileName(s.profile)),
                      QStringLiteral("driver=%1").arg(s.driver),
                      QStringLiteral("server=%1").arg(s.server),
                      QStringLiteral("port=%1").arg(s.port),
                      QStringLiteral("login=%1").arg(s.login),
                      QStringLiteral("name=%1").arg(s.database)};
    lines += extraLines;
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return path;
}

bool WaitUntilInDatabase(const QString& condition)
{
    return TestDatabase::Instance().Exec(
        QStringLiteral("DO $$ BEGIN FOR i IN 1..2000 LOOP IF %1 THEN RETURN; END IF; "
                       "PERFORM pg_sleep(0.01); PERFORM pg_stat_clear_snapshot(); END LOOP; "
                       "RAISE 'timed out'; END $$")
            .arg(condition));
}

HeldByAnotherSession::HeldByAnotherSession(const QString& sql)
    : m_holder([sql] {
          TestDatabase::Instance().Exec(
              QStringLiteral("BEGIN; %1; SELECT pg_sleep(60) AS held; COMMIT;").arg(sql));
      })
{
    m_bHeld = WaitUntilInDatabase(QStringLiteral(
        "EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
        "AND pid <> pg_backend_pid() AND query LIKE '%AS held%' AND wait_event = 'PgSleep')"));
}

HeldByAnotherSession::~HeldByAnotherSession()
{
    Release();
    m_holder.join();
}

void HeldByAnotherSession::Release()
{
    TestDatabase::Instance().Exec(QStringLiteral(
        "SELECT pg_cancel_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
        "AND pid <> pg_backend_pid() AND query LIKE '%AS held%'"));
}
