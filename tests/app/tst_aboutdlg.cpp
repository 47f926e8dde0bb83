// The about box tells the operator what to read out over the phone: the
// version, the operator logged in, the database (never its password), the log
// and the settings file.
#include "app/TolvaneApp.h"
#include "dialogs/AboutDlg.h"
#include "log/Log.h"
#include "support/TestDatabase.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestAboutDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsWhereToLook_data()
    {
        QTest::addColumn<bool>("logging");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("operatorId");
        QTest::newRow("logging, connected") << true << true << QStringLiteral("demo");
        // Every optional part is absent here, so each line of the box has to fall back to its own
        // wording: (기록하지 않음), 연결 끊김 and (없음).
        QTest::newRow("no log file, session lost, before the login") << false << false << QString();
    }

    void showsWhereToLook()
    {
        QFETCH(bool, logging);
        QFETCH(bool, connected);
        QFETCH(QString, operatorId);
        QTemporaryDir dir;
        const QString logFile = dir.filePath(QStringLiteral("tolvane.log"));
        if (logging)
            QVERIFY(InstallLogFile(logFile));
        // The operator the database accepted, on the test's database.
        if (!operatorId.isEmpty())
            QVERIFY(ConnectTestSession(ApplicationSession()));
        ConnectionSettings settings;
        settings.profile = ServerProfile::SqlServer;
        settings.server = QStringLiteral("db.example.com");
        settings.port = 8033;
        settings.login = QStringLiteral("tolvane");
        settings.password = QStringLiteral("Pw;}secret");
        settings.database = QStringLiteral("RovaZA");
        ApplicationSession().SetConnectionSettings(settings);
        QCOMPARE(ApplicationSession().IsConnected(), connected);
        theApp.m_strSettingsFile = QStringLiteral("/etc/tolvane/Tolvane.ini");

        CAboutDlg about;
        const QString details =
            about.GetDlgItem<QPlainTextEdit>(CAboutDlg::IDC_DETAILS)->toPlainText();
        RemoveLogFile();
        ApplicationSession().DisconnectDatabase();
        ApplicationSession().LogOut();

        const QString version =
            QStringLiteral("버전: 1.00 (version 100), Qt %1").arg(QLatin1String(qVersion()));
        const QString database = QStringLiteral("데이터베이스: sqlserver, 서버 db.example.com, "
                                                "포트 8033, 데이터베이스 RovaZA, 로그인 "
                                                "tolvane (%1)")
                                     .arg(connected ? "연결됨" : "연결 끊김");
        const QString log =
            QStringLiteral("로그 파일: ") + (logging ? logFile : QStringLiteral("(기록하지 않음)"));
        const QString worker = QStringLiteral("작업자: ") +
                               (operatorId.isEmpty() ? QStringLiteral("(없음)") : operatorId);
        QCOMPARE(details.split(QLatin1Char('\n')),
                 (QStringList{version, worker, database, log,
                              QStringLiteral("설정 파일: /etc/tolvane/Tolvane.ini")}));
        QVERIFY(!details.contains(QStringLiteral("secret")));
        // Read-only, but it can be selected and copied.
        QVERIFY(about.GetDlgItem<QPlainTextEdit>(CAboutDlg::IDC_DETAILS)->isReadOnly());
    }

    void enterCloses()
    {
        // The button comes before the details: it holds the focus, and
        // Enter closes the box.
        CAboutDlg about;
        QWidget* focus = nullptr;
        // exec() blocks, so the key press is queued first and runs inside the box's own event
        // loop. The key is sent even if the window never becomes active; focus then stays null and
        // the last comparison fails.
        QTimer::singleShot(0, &about, [&] {
            if (QTest::qWaitForWindowActive(&about))
                focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &about, Qt::Key_Return);
        });
        QCOMPARE(about.exec(), int(QDialog::Accepted));
        QCOMPARE(focus, about.GetDlgItem<QWidget>(CAboutDlg::IDC_OK));
    }
};

QTEST_MAIN(TestAboutDlg)
#include "tst_aboutdlg.moc"
