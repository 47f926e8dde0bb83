// Continuous backups with pgBackRest, restored as an administrator would:
// a cluster archiving its WAL into a repository in a temporary folder, a
// full backup, the console's work at one moment and then another, an
// owner's accident, and restores into new data folders through
// `tolvane-db restore` — to a second between the two, and to just before
// the accident's first change in the history — each holding exactly what
// was committed by then, its history's chain whole, and taking a console's
// work. A backup taken on the standby restores after its primary is gone.
// `tolvane-db status` tells whether archiving works and how old the newest
// backup is, and fails when either is wrong.
#include "db/DatabaseSession.h"
#include "support/PgCluster.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <unistd.h>

namespace {

const QString kDatabase = QStringLiteral("restored");
const QString kStanza = QStringLiteral("tolvane");
const QString kPairStanza = QStringLiteral("pair");

struct ToolRun
{
    int exitCode = -1;
    QString output; // standard output and error together
};

// Runs a program as the user the clusters run as (postgres when the test
// runs as root), as pgBackRest must be run.
ToolRun RunAsClusterUser(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                  QStringLiteral("--"), program} +
                          arguments);
    else
        process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, process.errorString()};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Runs SQL on one cluster's database as the server's superuser: its rows,
// or "ERROR: " and psql's message.
QString Superuser(const PgCluster& cluster, const QString& sql, const QString& database = kDatabase)
{
    QString rows;
    if (!cluster.Query(database, sql, &rows, QStringLiteral("postgres")))
        return QStringLiteral("ERROR: ") + rows;
    return rows;
}

// Sets a server setting (ALTER SYSTEM, alone in its statement) and reloads
// the settings: true when both went through.
bool AlterSystem(const PgCluster& cluster, const QString& assignment)
{
    return Superuser(cluster, QStringLiteral("ALTER SYSTEM ") + assignment,
                     QStringLiteral("postgres"))
               .isEmpty() &&
           Superuser(cluster, QStringLiteral("SELECT pg_reload_conf()"),
                     QStringLiteral("postgres")) == QLatin1String("t");
}

// The server's clock now, as a time with its zone that the restore takes.
QString ServerTime(const PgCluster& cluster)
{
    return Superuser(cluster, QStringLiteral("SELECT to_char(clock_timestamp() AT TIME ZONE 'UTC', "
                                             "'YYYY-MM-DD HH24:MI:SS.US') || '+00'"));
}

// Every row of the database as pg_dump writes it out, without what differs
// between two dumps of the same rows: the dump's key, and the sequences'
// values (a sequence logs ahead of the numbers it gives).
QString Content(const PgCluster& cluster)
{
    QProcess dump;
    dump.setProcessEnvironment(
        PgClientEnvironment(cluster.SocketDir(), QStringLiteral("postgres"), kDatabase));
    dump.start(QStringLiteral("pg_dump"), {QStringLiteral("--data-only")});
    if (!dump.waitForFinished(60000) || dump.exitCode() != 0)
        return QStringLiteral("ERROR: ") + QString::fromUtf8(dump.readAllStandardError());
    QStringList lines =
        WithoutDumpKeys(QString::fromUtf8(dump.readAllStandardOutput())).split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("SELECT pg_catalog.setval("));
    });
    return lines.join(QLatin1Char('\n'));
}

// Closes the WAL segment being written and waits until it is archived: what
// the administrator does on a server still running before a restore.
bool ArchiveWhatWasWritten(const PgCluster& cluster)
{
    const QString segment =
        Superuser(cluster, QStringLiteral("SELECT pg_walfile_name(pg_switch_wal())"));
    if (segment.startsWith(QLatin1String("ERROR")))
        return false;
    if (!Superuser(cluster, QStringLiteral("DO $$ BEGIN FOR i IN 1..3000 LOOP "
                                           "IF (SELECT last_archived_wal >= '%1' FROM "
                                           "pg_stat_archiver) THEN RETURN; END IF; "
                                           "PERFORM pg_sleep(0.01); PERFORM "
                                           "pg_stat_clear_snapshot(); END LOOP; "
                                           "RAISE 'WAL %1 was not archived'; END $$")
                                .arg(segment))
             .startsWith(QLatin1String("ERROR")))
        return true;
    QFile log(cluster.Folder() + QStringLiteral("/server.log"));
    log.open(QIODevice::ReadOnly);
    qWarning().noquote() << "not archived:" << segment
                         << Superuser(cluster, QStringLiteral("SELECT * FROM pg_stat_archiver"))
                         << log.readAll().right(3000);
    return false;
}

// Waits until the restored server has replayed up to its target and takes
// writes.
bool WaitUntilPromoted(const PgCluster& cluster)
{
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (Superuser(cluster, QStringLiteral("SELECT pg_is_in_recovery()"),
                      QStringLiteral("postgres")) == QLatin1String("f"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

class TestBackupRestore : public QObject
{
    Q_OBJECT

private:
    // The repository, its configuration, log and lock folders.
    QTemporaryDir m_backups{QDir::tempPath() + QStringLiteral("/tolvane-backups-XXXXXX")};
    QString m_strConfig;
    PgCluster m_primary;
    // A primary and its synchronous standby, backed up on the standby.
    PgCluster m_pairPrimary;
    PgCluster m_pairStandby;

    // The repository's configuration: the stanza of the cluster whose data
    // folder `primary` holds, and the pair's: `pairPrimary` with the
    // standby, or alone once restored.
    void WriteConfig(const PgCluster& primary, const PgCluster* pairPrimary = nullptr)
    {
        const bool withStandby = !pairPrimary;
        if (!pairPrimary)
            pairPrimary = &m_pairPrimary;
        QFile config(m_strConfig);
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(QStringLiteral("[global]\n"
                                    "repo1-path=%1/repo\n"
                                    "repo1-retention-full=2\n"
                                    "log-path=%1/log\n"
                                    "lock-path=%1/lock\n"
                                    "log-level-console=warn\n"
                                    "log-level-file=detail\n"
                                    "compress-type=lz4\n"
                                    "start-fast=y\n"
                                    "[%2]\n"
                                    "pg1-path=%3\n"
                                    "pg1-socket-path=%4\n"
                                    "[%5]\n"
                                    "pg1-path=%6\n"
                                    "pg1-socket-path=%7\n")
                         .arg(m_backups.path(), kStanza, primary.DataFolder(), primary.SocketDir(),
                              kPairStanza, pairPrimary->DataFolder(), pairPrimary->SocketDir())
                         .toUtf8());
        if (withStandby)
            config.write(QStringLiteral("pg2-path=%1\npg2-socket-path=%2\nbackup-standby=y\n")
                             .arg(m_pairStandby.DataFolder(), m_pairStandby.SocketDir())
                             .toUtf8());
    }

    QProcessEnvironment BackupEnvironment(const PgCluster& cluster) const
    {
        QProcessEnvironment env =
            PgClientEnvironment(cluster.SocketDir(), QStringLiteral("postgres"));
        env.insert(QStringLiteral("PGBACKREST_CONFIG"), m_strConfig);
        return env;
    }

    ToolRun PgBackRest(const QString& stanza, const QStringList& arguments) const
    {
        return RunAsClusterUser(QStringLiteral("pgbackrest"),
                                QStringList{QStringLiteral("--config=") + m_strConfig,
                                            QStringLiteral("--stanza=") + stanza} +
                                    arguments);
    }

    // tolvane-db as an administrator runs it on the database server: status
    // as root, as a monitoring check may; restore as the cluster's user.
    ToolRun Command(const PgCluster& cluster, const QStringList& arguments) const
    {
        const QString command = ProjectPath(QStringLiteral("database/tolvane-db"));
        if (arguments.value(0) == QLatin1String("restore"))
            return RunAsClusterUser(command, arguments, BackupEnvironment(cluster));
        QProcess process;
        process.setProcessEnvironment(BackupEnvironment(cluster));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(command, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return {-1, process.errorString()};
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }

    // Archiving into the stanza's repository, with a short timeout.
    bool TurnOnArchiving(PgCluster& cluster, const QString& stanza)
    {
        return AlterSystem(cluster, QStringLiteral("SET archive_mode = 'on'")) &&
               AlterSystem(cluster, QStringLiteral("SET archive_command = 'pgbackrest --config=%1 "
                                                   "--stanza=%2 archive-push %p'")
                                        .arg(m_strConfig, stanza)) &&
               AlterSystem(cluster, QStringLiteral("SET archive_timeout = '2s'")) &&
               cluster.Stop() && cluster.Start();
    }

    // Restores into `into` through the command (which reads a change's time
    // on `from`); what the command said goes to `said`.
    void Restore(const PgCluster& from, PgCluster& into, const QString& stanza,
                 const QStringList& target, QString* said = nullptr)
    {
        QVERIFY(into.PrepareForData());
        const ToolRun restore =
            Command(from, QStringList{QStringLiteral("restore"), QStringLiteral("--stanza"), stanza,
                                      QStringLiteral("--pg-data"), into.DataFolder()} +
                              target);
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.output));
        if (said)
            *said = restore.output;
    }

    // Starts the restored server and waits until it has replayed up to its
    // target and takes writes.
    void StartRestored(PgCluster& restored)
    {
        QVERIFY(restored.StartAdopted());
        QVERIFY(WaitUntilPromoted(restored));
    }

    void RestoreAndStart(const PgCluster& from, PgCluster& into, const QString& stanza,
                         const QStringList& target)
    {
        Restore(from, into, stanza, target);
        if (!QTest::currentTestFailed())
            StartRestored(into);
    }

    // The restored database as a console meets it: the operator logs in,
    // a credit goes in, and the list of the shop's balance shows it.
    void ConsoleWorksOn(const PgCluster& cluster)
    {
        CDatabaseSession session;
        QVERIFY(ConnectTestSession(session, cluster.ConsoleSettings(kDatabase)));
        const int movement = session.ExecuteProcedureReturn(ProcedureCall(
            QStringLiteral("bp_SetCompanyCash"), {1, 7000, QStringLiteral("복원 후 충전")}));
        QVERIFY(movement > 0);
        QCOMPARE(Superuser(cluster, QStringLiteral("SELECT shop_code || ' ' || amount || ' ' || "
                                                   "memo FROM cash_movements WHERE "
                                                   "movement_code = %1")
                                        .arg(movement)),
                 QStringLiteral("1 7000 복원 후 충전"));
        session.DisconnectDatabase();
    }

    QString Verify(const PgCluster& cluster, const QString& anchor = QString()) const
    {
        QStringList arguments{QStringLiteral("verify"), kDatabase};
        if (!anchor.isEmpty())
            arguments = QStringList{QStringLiteral("verify"), QStringLiteral("--anchor"), anchor,
                                    kDatabase};
        const ToolRun verify = Command(cluster, arguments);
        return verify.exitCode == 0 ? verify.output : QStringLiteral("FAILED: ") + verify.output;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_backups.isValid());
        const QString root = m_backups.path();
        for (const char* folder : {"repo", "log", "lock"})
            QVERIFY(QDir(root).mkpath(QString::fromLatin1(folder)));
        m_strConfig = root + QStringLiteral("/pgbackrest.conf");
        WriteConfig(m_primary);
        if (geteuid() == 0)
            QCOMPARE(QProcess::execute(QStringLiteral("chown"),
                                       {QStringLiteral("-R"), QStringLiteral("postgres:"), root}),
                     0);

        QVERIFY(m_primary.Start());
        QVERIFY(m_primary.CreateReferenceDatabase(kDatabase));
        QVERIFY(TurnOnArchiving(m_primary, kStanza));
        const ToolRun create = PgBackRest(kStanza, {QStringLiteral("stanza-create")});
        QVERIFY2(create.exitCode == 0, qPrintable(create.output));
        const ToolRun backup =
            PgBackRest(kStanza, {QStringLiteral("--type=full"), QStringLiteral("backup")});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.output));
        // The backup's end is known to the second: a restore goes back to a
        // time after that second.
        QThread::msleep(1100);
    }

    // Healthy, then a backup older than the limit, then archiving that
    // fails and works again: the command's exit tells each apart.
    void statusTellsArchivingAndBackups()
    {
        const QStringList status{QStringLiteral("status"), kDatabase};
        QVERIFY(ArchiveWhatWasWritten(m_primary));
        ToolRun run = Command(m_primary, status);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("archiving  works: ")), qPrintable(run.output));
        QVERIFY2(QRegularExpression(QStringLiteral("backups    stanza tolvane: newest "
                                                   "\\d{8}-\\d{6}F \\(full\\), ended \\d+ "
                                                   "seconds ago; 1 kept"))
                     .match(run.output)
                     .hasMatch(),
                 qPrintable(run.output));

        QThread::msleep(2100);
        run = Command(m_primary,
                      QStringList{QStringLiteral("status"), QStringLiteral("--max-backup-age"),
                                  QStringLiteral("1 second"), kDatabase});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("the newest backup of stanza tolvane ended ")),
                 qPrintable(run.output));

        // A mistyped configuration file: every segment fails.
        const QString good = Superuser(m_primary, QStringLiteral("SHOW archive_command"),
                                       QStringLiteral("postgres"));
        QVERIFY(AlterSystem(m_primary, QStringLiteral("SET archive_command = 'pgbackrest "
                                                      "--config=/nonexistent/pgbackrest.conf "
                                                      "--stanza=%1 archive-push %p'")
                                           .arg(kStanza)));
        Superuser(m_primary, QStringLiteral("SELECT txid_current()"));
        Superuser(m_primary, QStringLiteral("SELECT pg_switch_wal()"));
        QVERIFY(!Superuser(m_primary, QStringLiteral("DO $$ BEGIN FOR i IN 1..3000 LOOP IF (SELECT "
                                                     "last_failed_time > coalesce("
                                                     "last_archived_time, '-infinity') FROM "
                                                     "pg_stat_archiver) THEN RETURN; END IF; "
                                                     "PERFORM pg_sleep(0.01); PERFORM "
                                                     "pg_stat_clear_snapshot(); END LOOP; "
                                                     "RAISE 'no failure'; END $$"))
                     .startsWith(QLatin1String("ERROR")));
        run = Command(m_primary, status);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("archiving  FAILS: ")), qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("tolvane-db: WAL archiving fails: ")),
                 qPrintable(run.output));

        QVERIFY(AlterSystem(m_primary, QStringLiteral("SET archive_command = '%1'").arg(good)));
        QVERIFY(ArchiveWhatWasWritten(m_primary));
        run = Command(m_primary, status);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("; the last failure was ")),
                 qPrintable(run.output));
    }

    // What the restore refuses leaves every folder as it was.
    void restoreRefuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("over the folder of a running server")
            << QStringList{"--pg-data", m_primary.DataFolder(), "--time", "2026-01-01 00:00:00+09"}
            << "a server runs on";
        QTest::newRow("a time without its zone")
            << QStringList{"--pg-data", m_backups.path() + "/none", "--time", "2026-01-01 00:00:00"}
            << "the time names its zone";
        QTest::newRow("a time before the first backup")
            << QStringList{"--pg-data", m_backups.path() + "/none", "--time",
                           "2026-01-01 00:00:00+09"}
            << "no backup of stanza tolvane ended before";
    }

    void restoreRefuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const ToolRun run = Command(
            m_primary, QStringList{QStringLiteral("restore"), QStringLiteral("--stanza"), kStanza} +
                           arguments);
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.output.contains(message), qPrintable(run.output));
        QVERIFY(!QFileInfo::exists(m_backups.path() + QStringLiteral("/none")));
        QCOMPARE(Superuser(m_primary, QStringLiteral("SELECT count(*) > 0 FROM shops")),
                 QStringLiteral("t"));
    }

    // The console's credits and edits at two moments, then the owner's
    // accident; each restore holds what was committed before its target.
    void restoresToASecondAndToJustBeforeTheAccident()
    {
        CDatabaseSession session;
        QVERIFY(ConnectTestSession(session, m_primary.ConsoleSettings(kDatabase)));
        auto call = [&session](const char* procedure, std::initializer_list<QVariant> arguments) {
            return session.ExecuteProcedureReturn(
                ProcedureCall(QString::fromLatin1(procedure), arguments));
        };
        // The first moment: credits and a new shop.
        QVERIFY(call("bp_SetCompanyCash", {1, 50000, QStringLiteral("첫 충전")}) > 0);
        QVERIFY(call("bp_SetCustomerCash", {10001, 3000, QStringLiteral("첫 적립")}) > 0);
        const QStringList shop{QStringLiteral("복원 시험 가게"), QStringLiteral("김복원"),
                               QStringLiteral("025550123"), QStringLiteral("01055500123")};
        const int shopCode =
            call("bp_SaveShopInfo", {0, shop[0], shop[1], shop[2], shop[3], 12, 1000, 0, 100, 0, 0,
                                     QStringLiteral("서울시 복원구"), QStringLiteral("처음 메모"),
                                     QString(), QString(), 0, 0});
        QVERIFY(shopCode > 0);
        QVERIFY(call("bp_SetCompanyCash", {shopCode, 20000, QStringLiteral("새 가게 충전")}) > 0);
        const QString atFirst = Content(m_primary);
        const QString between = ServerTime(m_primary);
        QThread::msleep(20);

        // The second moment: an edit and more credits.
        QCOMPARE(call("bp_SaveShopInfo", {shopCode, shop[0], shop[1], shop[2], shop[3], 12, 1000, 0,
                                          100, 0, 0, QStringLiteral("서울시 복원구"),
                                          QStringLiteral("고친 메모"), QString(), QString(), 0, 0}),
                 shopCode);
        QVERIFY(call("bp_SetCompanyCash", {1, -12000, QStringLiteral("두 번째 차감")}) > 0);
        QVERIFY(call("bp_SetCustomerCash", {10002, 500, QStringLiteral("두 번째 적립")}) > 0);
        session.DisconnectDatabase();
        // An anchor noted then (verify seals what waits).
        const QString verified = Verify(m_primary);
        const QRegularExpressionMatch noted =
            QRegularExpression(QStringLiteral("position (\\d+), hash ([0-9a-f]{64})"))
                .match(verified);
        QVERIFY2(noted.hasMatch(), qPrintable(verified));
        const QString anchor = noted.captured(1) + QLatin1Char(':') + noted.captured(2);
        const QString beforeAccident = Content(m_primary);
        QVERIFY(beforeAccident != atFirst);

        // The accident, in one transaction: the owner empties the balance
        // movements, then deletes the shops no call, payment or register
        // refers to (with their menus and power links).
        const QString accident =
            Superuser(m_primary,
                      QStringLiteral(
                          "SET ROLE tolvane_owner; TRUNCATE point_movements, cash_movements; "
                          "WITH gone AS (DELETE FROM shops s WHERE NOT EXISTS (SELECT FROM calls c "
                          "WHERE c.shop_code = s.shop_code) AND NOT EXISTS (SELECT FROM payments "
                          "p WHERE p.shop_code = s.shop_code) AND NOT EXISTS (SELECT FROM "
                          "bad_customers b WHERE b.shop_code = s.shop_code) RETURNING 1) "
                          "SELECT count(*) FROM gone"));
        QVERIFY2(accident.toInt() > 0, qPrintable(accident));
        const QString firstChange = Superuser(
            m_primary, QStringLiteral("SELECT min(change_code) FROM change_history WHERE "
                                      "database_user = 'postgres' AND action = 'delete'"));
        QVERIFY(firstChange.toInt() > 0);
        QCOMPARE(Superuser(m_primary, QStringLiteral("SELECT count(*) FROM cash_movements")),
                 QStringLiteral("0"));
        QVERIFY(ArchiveWhatWasWritten(m_primary));

        // A copy at the second between the two moments, which archives
        // nothing.
        {
            PgCluster copy;
            RestoreAndStart(m_primary, copy, kStanza,
                            {QStringLiteral("--time"), between, QStringLiteral("--no-archive")});
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(Content(copy), atFirst);
            QCOMPARE(Superuser(copy, QStringLiteral("SHOW archive_mode")), QStringLiteral("off"));
        }

        // Restored to just before the accident's first recorded change, read
        // on the damaged primary; that one is then stopped, its folder kept,
        // and the restored one started.
        PgCluster restored;
        Restore(m_primary, restored, kStanza,
                {QStringLiteral("--before-change"), firstChange, kDatabase});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_primary.Stop());
        // The stanza's cluster is now in the restored folder.
        WriteConfig(restored);
        if (QTest::currentTestFailed())
            return;
        StartRestored(restored);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Content(restored), beforeAccident);
        QVERIFY2(!Verify(restored, anchor).startsWith(QLatin1String("FAILED")),
                 qPrintable(Verify(restored, anchor)));
        ConsoleWorksOn(restored);
        if (QTest::currentTestFailed())
            return;
        // It archives on its own timeline; status finds it healthy.
        QVERIFY(ArchiveWhatWasWritten(restored));
        const ToolRun status = Command(restored, {QStringLiteral("status"), kDatabase});
        QVERIFY2(status.exitCode == 0, qPrintable(status.output));
    }

    // Backed up on the standby; then the primary and its disk are gone, and
    // the backup with the archive brings back every acknowledged change.
    void restoresTheStandbysBackupAfterThePrimaryIsGone()
    {
        QVERIFY(m_pairPrimary.Start());
        QVERIFY(m_pairPrimary.CreateReferenceDatabase(kDatabase));
        QVERIFY(TurnOnArchiving(m_pairPrimary, kPairStanza));
        QVERIFY(m_pairStandby.StartAsReplicaOf(m_pairPrimary));
        const ToolRun create = PgBackRest(kPairStanza, {QStringLiteral("stanza-create")});
        QVERIFY2(create.exitCode == 0, qPrintable(create.output));
        const ToolRun backup = PgBackRest(kPairStanza, {QStringLiteral("--type=full"),
                                                        QStringLiteral("--log-level-console=info"),
                                                        QStringLiteral("backup")});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.output));
        QVERIFY2(backup.output.contains(QStringLiteral("replay on the standby")),
                 qPrintable(backup.output));

        CDatabaseSession session;
        QVERIFY(ConnectTestSession(session, m_pairPrimary.ConsoleSettings(kDatabase)));
        QVERIFY(session.ExecuteProcedureReturn(
                    ProcedureCall(QStringLiteral("bp_SetCompanyCash"),
                                  {2, 33000, QStringLiteral("대기 서버 백업 후")})) > 0);
        session.DisconnectDatabase();
        const QString acknowledged = Content(m_pairPrimary);
        QVERIFY(ArchiveWhatWasWritten(m_pairPrimary));

        QVERIFY(m_pairPrimary.Kill());
        QVERIFY(QDir(m_pairPrimary.DataFolder()).removeRecursively());
        QVERIFY(m_pairStandby.Kill());

        // The stanza's cluster is the restored one from now on.
        PgCluster restored;
        WriteConfig(m_primary, &restored);
        QString said;
        Restore(m_pairStandby, restored, kPairStanza, {QStringLiteral("--latest")}, &said);
        if (QTest::currentTestFailed())
            return;
        // The backup's primary waited for its synchronous standby; the
        // restored one has none yet, and is told so.
        QVERIFY2(said.contains(QStringLiteral("Its synchronous_standby_names is 'standby'")),
                 qPrintable(said));
        StartRestored(restored);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(AlterSystem(restored, QStringLiteral("RESET synchronous_standby_names")));
        QCOMPARE(Content(restored), acknowledged);
        QVERIFY2(!Verify(restored).startsWith(QLatin1String("FAILED")),
                 qPrintable(Verify(restored)));
        ConsoleWorksOn(restored);
    }
};

QTEST_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
