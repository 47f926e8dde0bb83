// The version check against the reference database, and the hand-off of a
// signed update to the sibling program.
#include "app/MainFrame.h"
#include "app/SiblingUpdate.h"
#include "app/TolvaneApp.h"
#include "app/VersionCheck.h"
#include "core/Timestamps.h"
#include "db/Statement.h"
#include "dialogs/DlgUpdate.h"
#include "support/ModalDriver.h"
#include "support/RecordingPlatform.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"

#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// True only if the tool finished within 60 seconds with exit code 0; a program that cannot be
// started counts as a failure as well. Error output is merged into standard output so that the
// warning shows the tool's own message.
bool Openssl(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    const bool ok = process.waitForFinished(60000) && process.exitCode() == 0;
    if (!ok)
        qWarning() << "openssl" << arguments << process.readAll();
    return ok;
}

// A file that cannot be opened gives an empty array, the same as an empty file. The callers
// compare with non-empty contents, so a missing file still fails their checks.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed and flushed when the QFile goes out of scope, so the bytes are on disk by the
// time the caller signs or reads them.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestVersionCheck : public QObject
{
    Q_OBJECT

private:
    // The directory lives as long as the test object, so the key paths below stay valid for every
    // test that signs a file.
    QTemporaryDir m_keys;
    QString m_strTrustedKey; // public key the deployment trusts
    QString m_strSigningKey; // its private half
    QString m_strOtherKey;   // a private key nobody trusts
    QString m_strEd25519Public;
    QString m_strEd25519Private;

    // Signs with the given private key; Ed25519 signs the message itself.
    bool Sign(const QString& privateKey, const QString& file, bool ed25519 = false)
    {
        // Both branches leave a detached signature beside the file under the same name plus
        // ".sig", for example "Zurrivo.dat.sig". The update check is given no separate signature
        // path, so the pair must stay together.
        if (ed25519)
            return Openssl({"pkeyutl", "-sign", "-rawin", "-inkey", privateKey, "-in", file, "-out",
                            file + ".sig"});
        return Openssl({"dgst", "-sha256", "-sign", privateKey, "-out", file + ".sig", file});
    }

    // The old row is deleted first, so the setting never has two rows. A null string stops there
    // and leaves no row at all, which is how the "NULL" case is made.
    void SetRequiredVersion(const QString& value)
    {
        QVERIFY(TestDatabase::Instance().Exec(
            "DELETE FROM console_settings WHERE key = 'required_version'"));
        if (!value.isNull())
            QVERIFY(TestDatabase::Instance().Exec(
                QStringLiteral("INSERT INTO console_settings VALUES ('required_version', '%1')")
                    .arg(value)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        EnsureUtf8CharacterLocale();
        const QString d = m_keys.path();
        m_strSigningKey = d + "/publisher.pem";
        m_strTrustedKey = d + "/publisher.pub";
        m_strOtherKey = d + "/other.pem";
        m_strEd25519Private = d + "/ed.pem";
        m_strEd25519Public = d + "/ed.pub";
        QVERIFY(Openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out",
                         m_strSigningKey}));
        QVERIFY(Openssl({"pkey", "-in", m_strSigningKey, "-pubout", "-out", m_strTrustedKey}));
        QVERIFY(Openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out",
                         m_strOtherKey}));
        QVERIFY(Openssl({"genpkey", "-algorithm", "ED25519", "-out", m_strEd25519Private}));
        QVERIFY(
            Openssl({"pkey", "-in", m_strEd25519Private, "-pubout", "-out", m_strEd25519Public}));

        QVERIFY(ConnectTestSession(ApplicationSession()));
    }

    // Every refused row differs from the first row in a single input: the name, the signer or the
    // trusted key. A wrong result therefore points to the one condition that was not applied.
    void handOff_data()
    {
        QTest::addColumn<QString>("name");   // the waiting file's name
        QTest::addColumn<QString>("signer"); // "trusted", "other", "ed25519", "" (unsigned)
        QTest::addColumn<QString>("trust");  // "rsa", "ed25519", "" (no key set)
        QTest::addColumn<bool>("handedOff");
        QTest::newRow("signed by the publisher") << "Zurrivo.dat"
                                                 << "trusted"
                                                 << "rsa" << true;
        QTest::newRow("ed25519 publisher") << "Zurrivo.dat"
                                           << "ed25519"
                                           << "ed25519" << true;
        QTest::newRow("wrongly cased name") << "zurrivo.dat"
                                            << "trusted"
                                            << "rsa" << false;
        QTest::newRow("other name") << "Update.dat"
                                    << "trusted"
                                    << "rsa" << false;
        QTest::newRow("unsigned") << "Zurrivo.dat"
                                  << ""
                                  << "rsa" << false;
        QTest::newRow("signed by someone else") << "Zurrivo.dat"
                                                << "other"
                                                << "rsa" << false;
        QTest::newRow("no trusted key set") << "Zurrivo.dat"
                                            << "trusted"
                                            << "" << false;
    }

    void handOff()
    {
        QFETCH(QString, name);
        QFETCH(QString, signer);
        QFETCH(QString, trust);
        QFETCH(bool, handedOff);

        RecordingPlatform platform;
        QTemporaryDir sibling;
        const QString folder = sibling.path();
        // The old program just exits, while the new one writes a marker file into the folder. The
        // marker can therefore only come from the new program having really run.
        const QByteArray oldProgram = "#!/bin/sh\nexit 0\n";
        WriteFile(folder + "/Zurrivo.exe", oldProgram);
        const QByteArray newProgram =
            QStringLiteral("#!/bin/sh\necho started > '%1/marker'\n").arg(folder).toUtf8();
        const QString waiting = folder + "/" + name;
        WriteFile(waiting, newProgram);
        // A bystander file that must come through both outcomes unchanged.
        WriteFile(folder + "/Other.dat", "not this one");
        if (signer == "trusted")
            QVERIFY(Sign(m_strSigningKey, waiting));
        else if (signer == "other")
            QVERIFY(Sign(m_strOtherKey, waiting));
        else if (signer == "ed25519")
            QVERIFY(Sign(m_strEd25519Private, waiting, true));
        const QString key = trust == "rsa"       ? m_strTrustedKey
                            : trust == "ed25519" ? m_strEd25519Public
                                                 : QString();

        // CheckSiblingUpdate() returns true when start-up may go on, so the expectation is the
        // opposite of handedOff: the unsigned row has false there and expects true here.
        QCOMPARE(CheckSiblingUpdate(folder, key), !handedOff);
        if (handedOff) {
            // A hand-off moves the new contents into the .exe name, makes it executable and
            // removes the waiting file. If the waiting file stayed, it would still be there for
            // the next start to find.
            QCOMPARE(ReadFile(folder + "/Zurrivo.exe"), newProgram);
            QVERIFY(QFileInfo(folder + "/Zurrivo.exe").isExecutable());
            QVERIFY(!QFile::exists(waiting));
            QCOMPARE(platform.started, QStringList{folder + "/Zurrivo.exe"});
            // The started program runs as a process of its own and may write the marker a little
            // later, so the check is retried instead of made once.
            QTRY_VERIFY(QFile::exists(folder + "/marker"));
        } else {
            // A refusal must leave both programs byte for byte as they were and start nothing.
            QCOMPARE(ReadFile(folder + "/Zurrivo.exe"), oldProgram);
            QCOMPARE(ReadFile(waiting), newProgram);
            QVERIFY(platform.started.isEmpty());
        }
        QCOMPARE(ReadFile(folder + "/Other.dat"), QByteArray("not this one"));
    }

    void handedOffProgramThatCannotStartIsReported()
    {
        RecordingPlatform platform;
        MessageBoxRecorder boxes;
        QTemporaryDir sibling;
        const QString folder = sibling.path();
        WriteFile(folder + "/Zurrivo.exe", "#!/bin/sh\nexit 0\n");
        // Signed and installed, but its interpreter does not exist.
        const QByteArray newProgram = "#!/nonexistent/interpreter\n";
        WriteFile(folder + "/Zurrivo.dat", newProgram);
        QVERIFY(Sign(m_strSigningKey, folder + "/Zurrivo.dat"));

        // The result is still false although nothing runs: the update has been installed, so this
        // start-up ends. The start attempt is recorded, the new file stays in place, and the
        // operator gets one message naming the program.
        QVERIFY(!CheckSiblingUpdate(folder, m_strTrustedKey));
        QCOMPARE(platform.started, QStringList{folder + "/Zurrivo.exe"});
        QCOMPARE(ReadFile(folder + "/Zurrivo.exe"), newProgram);
        QCOMPARE(boxes.Boxes().size(), size_t(1));
        QCOMPARE(boxes.Texts().front(),
                 QStringLiteral("새 프로그램을 실행하지 못했습니다.\n") + folder + "/Zurrivo.exe");
        QCOMPARE(boxes.Boxes().front().icon, MsgIcon::Exclamation);
    }

    void noFolderOrNoFileGoesOn()
    {
        RecordingPlatform platform;
        QTemporaryDir empty;
        // Three ways of having nothing to install: no folder configured, a folder that does not
        // exist, and an existing folder without a waiting file. All of them let start-up continue.
        QVERIFY(CheckSiblingUpdate(QString(), m_strTrustedKey));
        QVERIFY(CheckSiblingUpdate(empty.path() + "/missing", m_strTrustedKey));
        QVERIFY(CheckSiblingUpdate(empty.path(), m_strTrustedKey));
        QVERIFY(platform.started.isEmpty());
    }

    void requiredVersion_data()
    {
        QTest::addColumn<QString>("stored"); // null: no row
        QTest::addColumn<bool>("passes");
        QTest::addColumn<int>("reported");
        QTest::newRow("100") << "100" << true << 100;
        // Both 99 and 101 fail against console version 100, so the check asks for equality and not
        // for a minimum.
        QTest::newRow("99") << "99" << false << 99;
        QTest::newRow("101") << "101" << false << 101;
        // The version is a 16-bit value, so -1 read as unsigned is 65536 - 1 = 65535.
        QTest::newRow("-1 read unsigned") << "-1" << false << 65535;
        QTest::newRow("NULL") << QString() << false << 0;
    }

    void requiredVersion()
    {
        QFETCH(QString, stored);
        QFETCH(bool, passes);
        QFETCH(int, reported);
        RecordingPlatform platform;
        SetRequiredVersion(stored);
        QCOMPARE(CheckVersion(ApplicationSession(), 100, true), passes);
        QCOMPARE(LastRequiredVersion(), reported);
        // The reference database runs on this machine: its clock is ours.
        QVERIFY(platform.clockSettings.isEmpty());
        SetRequiredVersion("100");
    }

    void failedVersionCallShowsNotice()
    {
        RecordingPlatform platform;
        QStringList diagnostics;
        CDatabaseSession::SetDiagnosticsHandler(
            [&](const QString& t, CDatabaseSession::Notice) { diagnostics << t; });
        QVERIFY(
            TestDatabase::Instance().Exec("ALTER FUNCTION bp_GetVersion() RENAME TO bp_gv_away"));
        QVERIFY(!CheckVersion(ApplicationSession(), 100, true));
        QCOMPARE(LastRequiredVersion(), 0);
        QCOMPARE(diagnostics.size(), 1);
        QVERIFY(
            TestDatabase::Instance().Exec("ALTER FUNCTION bp_gv_away() RENAME TO bp_GetVersion"));
        QVERIFY(ApplicationSession().IsConnected());
        QVERIFY(CheckVersion(ApplicationSession(), 100, true));
        CDatabaseSession::SetDiagnosticsHandler({});
    }

    void serverTimeSetsClock()
    {
        RecordingPlatform platform;
        const QDateTime serverTime(QDate(2020, 5, 1), QTime(10, 0, 0));
        ApplyServerTime(serverTime);
        // Two calls but one recorded setting: an invalid time must leave the clock alone.
        ApplyServerTime(QDateTime()); // a NULL server time
        QCOMPARE(platform.clockSettings, QList<QDateTime>{serverTime});
    }

    void remoteServerClock_data()
    {
        QTest::addColumn<int>("console");
        QTest::addColumn<bool>("synchronise");
        QTest::addColumn<bool>("clockSet");
        QTest::newRow("remote server") << 100 << true << true;
        QTest::newRow("synchronisation off") << 100 << false << false;
        // The stored version is 100, so console 99 fails the check. The clock must then stay
        // untouched even though synchronisation is on and the server is remote.
        QTest::newRow("outdated console") << 99 << true << false;
    }

    void remoteServerClock()
    {
        QFETCH(int, console);
        QFETCH(bool, synchronise);
        QFETCH(bool, clockSet);
        RecordingPlatform platform;
        // The test database is reached through a socket on this machine only.
        // Its settings are swapped for a remote server's once the session is
        // open: where the server is comes from the settings alone.
        CDatabaseSession session;
        QVERIFY(OpenTestSession(session));
        ConnectionSettings remote = session.GetConnectionSettings();
        remote.server = QStringLiteral("db.example.com");
        session.SetConnectionSettings(remote);

        const auto serverTime = [&session] {
            CStatement statement(session);
            statement.BindColumns({ColumnType::Short, ColumnType::Timestamp});
            QDateTime time;
            if (SQL_SUCCEEDED(
                    session.ExecuteProcedure(statement, ProcedureCall("bp_GetVersion"))) &&
                statement.Fetch())
                time = TimestampToTime(statement.Timestamp(2));
            statement.Close();
            return time;
        };
        const QDateTime before = serverTime();
        QVERIFY(before.isValid());
        QCOMPARE(CheckVersion(session, console, synchronise), console == 100);
        const QDateTime after = serverTime();
        QVERIFY(session.IsConnected());

        if (!clockSet) {
            QVERIFY(platform.clockSettings.isEmpty());
            return;
        }
        QCOMPARE(platform.clockSettings.size(), 1);
        const QDateTime set = platform.clockSettings.front();
        QVERIFY2(before <= set && set <= after, qPrintable(set.toString(Qt::ISODate)));
    }

    void localServers()
    {
        const struct
        {
            const char* server;
            bool local;
        } cases[] = {
            {"/var/run/postgresql", true},
            {"localhost", true},
            {"127.0.0.1", true},
            {"::1", true},
            {"(local)", true},
            {"localhost\\SQLEXPRESS", true},
            {"127.0.0.1,8033", true},
            {"db.example.com", false},
            {"10.1.2.3", false},
        };
        for (const auto& c : cases) {
            ConnectionSettings settings;
            settings.server = QString::fromLatin1(c.server);
            QVERIFY2(IsLocalServer(settings) == c.local, c.server);
        }
    }

    void outdatedConsoleShowsNoticeAndNeverLogin()
    {
        RecordingPlatform platform;
        SetRequiredVersion("101");
        QTemporaryDir dir;
        ApplicationSession().DisconnectDatabase();
        theApp.m_strSettingsFile =
            WriteSettingsFile(dir.path(), TestDatabase::Instance().Settings());
        MessageBoxRecorder boxes;
        ModalDriver driver;
        QString notice;
        driver.handlers["CDlgUpdate"] = [&](QDialog* d) {
            notice = d->findChild<QLabel*>(QString::number(CDlgUpdate::IDC_MESSAGE))->text();
            QTest::keyClick(d, Qt::Key_Escape);
        };
        QVERIFY(!theApp.InitInstance());
        QCOMPARE(driver.seen, QStringList{"CDlgUpdate"});
        QVERIFY(notice.contains("100") && notice.contains("101"));
        QVERIFY(notice.contains(QStringLiteral("최신 버전이 아니")));
        QVERIFY(!theApp.m_pMainFrame);
        SetRequiredVersion("100");
    }

    void updateArrivingDuringVersionCheckEndsBeforeLogin()
    {
        // The version check waits in the database on a lock the test holds;
        // the update arrives while it waits, then the lock goes.
        const char* fixture = R"SQL(
ALTER FUNCTION bp_GetVersion() RENAME TO tst_get_version;
CREATE FUNCTION bp_GetVersion() RETURNS TABLE (version smallint, server_time timestamp(0))
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_advisory_lock_shared(7301);
    PERFORM pg_advisory_unlock_shared(7301);
    RETURN QUERY SELECT * FROM tst_get_version();
END $$;
CREATE FUNCTION tst_hold_lock(p_hold integer) RETURNS integer
LANGUAGE plpgsql AS $$
BEGIN
    IF p_hold = 1 THEN PERFORM pg_advisory_lock(7301); ELSE PERFORM pg_advisory_unlock(7301); END IF;
    RETURN 1;
END $$;
CREATE FUNCTION tst_lock_waiters() RETURNS integer
LANGUAGE sql AS $$
    SELECT count(*)::integer FROM pg_locks l JOIN pg_database d ON d.oid = l.database
     WHERE l.locktype = 'advisory' AND NOT l.granted AND d.datname = current_database()
$$;
)SQL";
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(fixture)));
        const auto restore = qScopeGuard([] {
            TestDatabase::Instance().Exec(
                "DROP FUNCTION bp_GetVersion(); "
                "ALTER FUNCTION tst_get_version() RENAME TO bp_GetVersion; "
                "DROP FUNCTION tst_hold_lock(integer); "
                "DROP FUNCTION tst_lock_waiters();");
        });

        RecordingPlatform platform;
        QTemporaryDir dir;
        const QString sibling = dir.path() + "/sibling";
        const QString staging = dir.path() + "/staging";
        QDir().mkpath(sibling);
        QDir().mkpath(staging);
        const QByteArray newProgram = "#!/bin/sh\nexit 0\n";
        WriteFile(staging + "/Zurrivo.dat", newProgram);
        QVERIFY(Sign(m_strSigningKey, staging + "/Zurrivo.dat"));

        CDatabaseSession holder;
        QVERIFY(OpenTestSession(holder));
        QCOMPARE(holder.ExecuteProcedureReturn(ProcedureCall("tst_hold_lock", {1})), 1);
        std::atomic<bool> arrivedWhileWaiting{false};
        std::thread delivery([&] {
            for (int poll = 0; poll < 3000; ++poll) { // a minute at most
                if (holder.ExecuteProcedureReturn(ProcedureCall("tst_lock_waiters")) > 0) {
                    // The signature first: the program is taken only with it.
                    arrivedWhileWaiting =
                        QFile::rename(staging + "/Zurrivo.dat.sig", sibling + "/Zurrivo.dat.sig") &&
                        QFile::rename(staging + "/Zurrivo.dat", sibling + "/Zurrivo.dat");
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            holder.ExecuteProcedureReturn(ProcedureCall("tst_hold_lock", {0}));
        });

        ApplicationSession().DisconnectDatabase();
        theApp.m_strSettingsFile = WriteSettingsFile(
            dir.path(), TestDatabase::Instance().Settings(),
            {"[update]", "sibling_folder=" + sibling, "publisher_key=" + m_strTrustedKey});
        ModalDriver driver;
        const bool started = theApp.InitInstance();
        delivery.join();
        QVERIFY(arrivedWhileWaiting);
        QVERIFY(!started);
        QVERIFY(driver.seen.isEmpty()); // no login
        QCOMPARE(platform.started, QStringList{sibling + "/Zurrivo.exe"});
        QCOMPARE(ReadFile(sibling + "/Zurrivo.exe"), newProgram);
        QVERIFY(!theApp.m_pMainFrame);
    }

    void signedUpdateEndsStartUpBeforeLogin()
    {
        RecordingPlatform platform;
        QTemporaryDir dir;
        const QString sibling = dir.path() + "/sibling";
        QDir().mkpath(sibling);
        WriteFile(sibling + "/Zurrivo.dat", "#!/bin/sh\nexit 0\n");
        QVERIFY(Sign(m_strSigningKey, sibling + "/Zurrivo.dat"));
        ApplicationSession().DisconnectDatabase();
        theApp.m_strSettingsFile = WriteSettingsFile(
            dir.path(), TestDatabase::Instance().Settings(),
            {"[update]", "sibling_folder=" + sibling, "publisher_key=" + m_strTrustedKey});
        ModalDriver driver;
        QVERIFY(!theApp.InitInstance());
        QVERIFY(driver.seen.isEmpty());
        QCOMPARE(platform.started, QStringList{sibling + "/Zurrivo.exe"});
    }
};

QTEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
