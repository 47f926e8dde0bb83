#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A private PostgreSQL cluster in a temporary folder, reached through a unix
// socket (scripts/pg-cluster.sh). Used when no shared test cluster is given
// and by tests that stop and start the server under a running session.
class PgCluster
{
public:
    PgCluster();
    ~PgCluster();

    bool Start();
    bool Stop();
    QString SocketDir() const;
    QString Folder() const { return m_dir->path(); }

    // Creates role "tolvane", and database `name` owned by it with the
    // reference schema and demo data.
    bool CreateReferenceDatabase(const QString& name);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_bStarted = false;
};

// Runs a program with PGHOST/PGPORT/PGUSER pointing at a socket folder;
// true when it exits with 0. Output goes to the test log on failure.
bool RunPgTool(const QString& socketDir, const QString& program, const QStringList& arguments,
               const QString& user = QStringLiteral("postgres"),
               const QString& database = QString());

// The script that manages clusters, and the reference database loader.
QString ProjectPath(const QString& relative);
