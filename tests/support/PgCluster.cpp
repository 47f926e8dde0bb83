#include "support/PgCluster.h"

#include <QDebug>
#include <QDir>
#include <QProcess>

QString ProjectPath(const QString& relative)
{
    return QDir(QStringLiteral(TOLVANE_SOURCE_DIR)).filePath(relative);
}

QProcessEnvironment PgClientEnvironment(const QString& socketDir, const QString& user,
                                        const QString& database)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // libpq takes a host that begins with a slash as a socket folder. The port still counts there,
    // because it is part of the socket file's name.
    env.insert(QStringLiteral("PGHOST"), socketDir);
    env.insert(QStringLiteral("PGPORT"), QStringLiteral("5432"));
    env.insert(QStringLiteral("PGUSER"), user);
    if (database.isEmpty())
        env.remove(QStringLiteral("PGDATABASE"));
    else
        env.insert(QStringLiteral("PGDATABASE"), database);
    return env;
}

QString WithoutDumpKeys(const QString& script)
{
    QStringList lines = script.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("\\restrict ")) ||
               line.startsWith(QLatin1String("\\unrestrict "));
    });
    return lines.join(QLatin1Char('\n'));
}

bool RunPgTool(const QString& socketDir, const QString& program, const QStringList& arguments,
               const QString& user, const QString& database)
{
    QProcess process;
    process.setProcessEnvironment(PgClientEnvironment(socketDir, user, database));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(' ') << "failed:" << process.readAll();
        return false;
    }
    return true;
}

PgCluster::PgCluster()
    : m_dir(
          std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tolvane-pg-XXXXXX")))
{
}

PgCluster::~PgCluster()
{
    // The server has to stop before m_dir goes and removes the folder its data lies in.
    Stop();
}

QString PgCluster::SocketDir() const
{
    return m_dir->path() + QStringLiteral("/socket");
}

bool PgCluster::Start()
{
    if (!RunScript({QStringLiteral("start"), m_dir->path()}))
        return false;
    m_bStarted = true;
    return true;
}

bool PgCluster::Stop()
{
    if (!m_bStarted)
        return true;
    const bool ok = RunScript({QStringLiteral("stop"), m_dir->path()});
    // A failed stop leaves the flag set, so a later Stop or the destructor tries again. After a
    // successful one, further calls do nothing and return true.
    m_bStarted = !ok;
    return ok;
}

bool PgCluster::RunScript(const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOLVANE_PG_FSYNC"), QStringLiteral("off"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ProjectPath(QStringLiteral("scripts/pg-cluster.sh")), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << "pg-cluster.sh" << arguments.join(' ')
                             << "failed:" << process.readAll();
        return false;
    }
    return true;
}

bool PgCluster::Kill()
{
    if (!RunScript({QStringLiteral("kill"), m_dir->path()}))
        return false;
    m_bStarted = false;
    return true;
}

bool PgCluster::StartAsReplicaOf(const PgCluster& primary)
{
    // Kill runs whether or not this cluster was started, and clears m_bStarted on success; the
    // flag is set again only once the replica script has succeeded.
    if (!Kill())
        return false;
    // A base backup needs an empty folder; the old cluster (a primary that
    // failed, say) has diverged from the new primary anyway.
    if (!QDir(m_dir->path() + QStringLiteral("/data")).removeRecursively())
        return false;
    if (!RunScript({QStringLiteral("replica"), m_dir->path(), primary.Folder()}))
        return false;
    m_bStarted = true;
    return true;
}

bool PgCluster::PrepareForData()
{
    return RunScript({QStringLiteral("prepare"), m_dir->path()});
}

bool PgCluster::StartAdopted()
{
    if (!RunScript({QStringLiteral("adopt"), m_dir->path()}))
        return false;
    m_bStarted = true;
    return true;
}

ConnectionSettings PgCluster::ConsoleSettings(const QString& database) const
{
    ConnectionSettings settings;
    settings.profile = ServerProfile::PostgreSql;
    settings.driver = QStringLiteral("PostgreSQL Unicode");
    settings.server = SocketDir();
    settings.port = 5432;
    settings.login = kWorkstationRole;
    settings.database = database;
    return settings;
}

bool PgCluster::Promote()
{
    return RunScript({QStringLiteral("promote"), m_dir->path()});
}

bool PgCluster::CreateReferenceDatabase(const QString& name)
{
    RunPgTool(SocketDir(), QStringLiteral("psql"),
              {QStringLiteral("-Xq"), QStringLiteral("-d"), QStringLiteral("postgres"),
               QStringLiteral("-c"), kCreateRolesSql});
    return RunPgTool(SocketDir(), ProjectPath(QStringLiteral("database/tolvane-db")),
                     {QStringLiteral("create"), QStringLiteral("--owner"), kOwnerRole,
                      QStringLiteral("--consoles"), kConsolesRole, QStringLiteral("--demo"),
                      name}) &&
           RunPgTool(SocketDir(), QStringLiteral("psql"),
                     {QStringLiteral("-Xq"), QStringLiteral("-v"),
                      QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), name,
                      QStringLiteral("-c"), kTestLoginSettingsSql});
}

bool PgCluster::Query(const QString& database, const QString& sql, QString* rows,
                      const QString& user) const
{
    return QueryPg(SocketDir(), database, sql, rows, user);
}

bool QueryPg(const QString& socketDir, const QString& database, const QString& sql, QString* rows,
             const QString& user)
{
    QProcess psql;
    psql.setProcessEnvironment(PgClientEnvironment(socketDir, user, database));
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-XAtq"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-c"), sql});
    const bool ran = psql.waitForFinished(60000) && psql.exitStatus() == QProcess::NormalExit;
    // The two channels stay apart, so a notice from the server does not end up among the rows.
    // Trimming removes the final line break, "1|a\n" becoming "1|a", but also any blank space at
    // the ends of the result itself.
    if (rows)
        *rows = QString::fromUtf8(ran && psql.exitCode() == 0 ? psql.readAllStandardOutput()
                                                              : psql.readAllStandardError())
                    .trimmed();
    return ran && psql.exitCode() == 0;
}
