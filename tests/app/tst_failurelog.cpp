// What the operator is told also reaches the log, as the console runs it:
// start-up with an unreachable database, failed calls, an upload's failure
// box, a search that gets no page, the version check and the hand-off. No
// password and no argument of a call that was not shown goes in.
#include "app/SiblingUpdate.h"
#include "app/TolvaneApp.h"
#include "app/VersionCheck.h"
#include "core/MapSearchRequest.h"
#include "db/Statement.h"
#include "log/Log.h"
#include "support/AppFixture.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A plain RAISE EXCEPTION gives SQLSTATE P0001, which the tests look for. tst_reject repeats its
// argument in the message, so a log that copied the driver's text would give the argument away.
const char* kFixtureSql = R"SQL(
CREATE FUNCTION tst_fail() RETURNS TABLE (n integer)
LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'tst_fail failed on purpose'; END $$;

CREATE FUNCTION tst_reject(p_secret text) RETURNS integer
LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'rejected %', p_secret; END $$;
)SQL";

// ';' and '}' end a value in a connection string that is not braced right.
const QString kPassword = QStringLiteral("Kx7q;Zq9v}Wm4t");

} // namespace

class TestFailureLog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Where the next reading starts, as a byte offset into the file, since seek() counts bytes.
    qint64 m_nLogStart = 0;

    // What the log received since the last call.
    QString NewLogText()
    {
        // Opened anew for each reading. If the file cannot be read the result is empty, and the
        // tests' searches for expected text fail on it.
        QFile file(LogFilePath());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_nLogStart))
            return QString();
        const QByteArray text = file.readAll();
        // Counted before decoding: a Korean syllable takes three bytes in UTF-8, so "오류" moves the
        // offset by 6, not by 2.
        m_nLogStart += text.size();
        return QString::fromUtf8(text);
    }

    // Looks for the whole password and for the parts between its delimiters, here Kx7q, Zq9v and
    // Wm4t, because a value that ends early at ';' or '}' would leak only a part.
    static void VerifyNoPassword(const QString& log)
    {
        for (const QString& piece :
             kPassword.split(QRegularExpression(QStringLiteral("[;}]"))) + QStringList{kPassword})
            QVERIFY2(!log.contains(piece), qPrintable(piece));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kFixtureSql))); }

    void startUpWithAnUnreachableDatabase()
    {
        // The variable exists only around InitInstance; it is removed before the first check that
        // follows, so a failure there cannot pass it on to later tests.
        qputenv("TOLVANE_DB_PASSWORD", kPassword.toUtf8());
        theApp.m_strSettingsFile =
            WriteSettingsFile(m_dir.path(), TestDatabase::UnreachableSettings());
        // Has to exist before the call that fails: it records the box, where a real one would wait
        // for an operator.
        MessageBoxRecorder boxes;
        QVERIFY(!theApp.InitInstance());
        qunsetenv("TOLVANE_DB_PASSWORD");
        QCOMPARE(boxes.Texts(), QStringList{"서버에 접속할수 없습니다."});

        // Start-up put the log where application data goes.
        QCOMPARE(LogFilePath(), qEnvironmentVariable("XDG_DATA_HOME") +
                                    QStringLiteral("/Brisvale/Tolvane/tolvane.log"));
        const QString log = NewLogText();
        // Each text is looked for on its own, so the order of the log lines is not pinned. The
        // version line stops after "Qt " because the rest depends on the Qt in use.
        for (const QString& expected : {
                 QStringLiteral("info tolvane.app: Tolvane 1.00 (version 100), Qt "),
                 QStringLiteral("info tolvane.app: settings ") + theApp.m_strSettingsFile,
                 QStringLiteral("warning tolvane.db: cannot connect to postgresql server "
                                "\"/nonexistent/tolvane-socket\""),
                 // The driver's reason follows.
                 QStringLiteral("/nonexistent/tolvane-socket/.s.PGSQL"),
                 QStringLiteral(
                     "warning tolvane.ui: message box [Tolvane] 서버에 접속할수 없습니다."),
             })
            QVERIFY2(log.contains(expected),
                     qPrintable(expected + QStringLiteral("\nin:\n") + log));
        VerifyNoPassword(log);
    }

    void failedCallLogsItsDiagnostics()
    {
        QVERIFY(ConnectApplication());
        NewLogText();
        MessageBoxRecorder boxes;
        {
            CStatement statement(ApplicationSession());
            QCOMPARE(ApplicationSession().ExecuteProcedure(statement, ProcedureCall("tst_fail")),
                     int(SQL_ERROR));
        }
        // The operator saw the diagnostics; the log has them, with the procedure.
        QCOMPARE(boxes.Boxes().size(), size_t(1));
        QCOMPARE(boxes.Boxes().front().caption, QStringLiteral("진단 정보"));
        const QString log = NewLogText();
        for (const QString& expected : {
                 QStringLiteral("warning tolvane.db: tst_fail failed, SQLRETURN -1"),
                 QStringLiteral("warning tolvane.db: diagnostics: SQLSTATE:P0001"),
                 QStringLiteral("info tolvane.ui: message box [진단 정보] SQLSTATE:P0001"),
                 QStringLiteral("tst_fail failed on purpose"),
                 // The session was reopened.
                 QStringLiteral("info tolvane.db: connected to postgresql server"),
             })
            QVERIFY2(log.contains(expected),
                     qPrintable(expected + QStringLiteral("\nin:\n") + log));
    }

    void failedReturnCallLogsItsStateOnly()
    {
        QVERIFY(ConnectApplication());
        NewLogText();
        MessageBoxRecorder boxes;
        // Like a login: nothing is shown, and the driver's text quotes the argument.
        QCOMPARE(ApplicationSession().ExecuteProcedureReturn(
                     ProcedureCall("tst_reject", {QStringLiteral("typed-secret")})),
                 0);
        QVERIFY(boxes.Boxes().empty());
        const QString log = NewLogText();
        QVERIFY2(log.contains(QStringLiteral("warning tolvane.db: tst_reject failed, SQLRETURN -1, "
                                             "SQLSTATE P0001; the session is reopened")),
                 qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("typed-secret")));
    }

    void detailOnRequestNamesProceduresNotArguments()
    {
        QVERIFY(ConnectApplication());
        NewLogText();
        QLoggingCategory::setFilterRules(QStringLiteral("tolvane.*.debug=true"));
        const int result = ApplicationSession().ExecuteProcedureReturn(
            ProcedureCall("bp_Login", {QStringLiteral("demo"), QStringLiteral("demo1234")}));
        MessageBoxRecorder boxes;
        boxes.SetNextAnswer(QMessageBox::No);
        ShowMessageBox(QStringLiteral("삭제하시겠습니까?"), QString(), MsgButtons::YesNo);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(result, 1);
        const QString log = NewLogText();
        for (const QString& expected : {
                 QStringLiteral("debug tolvane.db: bp_Login returned 1"),
                 QStringLiteral("debug tolvane.ui: message box answered QMessageBox::No"),
             })
            QVERIFY2(log.contains(expected),
                     qPrintable(expected + QStringLiteral("\nin:\n") + log));
        QVERIFY(!log.contains(QStringLiteral("demo1234")));
    }

    void uploadFailureBoxIsLogged()
    {
        NewLogText();
        MessageBoxRecorder boxes;
        boxes.SetNextAnswer(QMessageBox::No);
        // As the picture upload asks after a failed transfer.
        ShowMessageBox(QStringLiteral("이미지등록 중 오류가 발생했습니다. 다시시도 하시겠습니까?"),
                       QStringLiteral("오류"), MsgButtons::YesNo, MsgIcon::Error);
        // Without a caption the log shows [Tolvane], and without an icon the line is at info
        // level; the box above, with MsgIcon::Error, is logged as a warning.
        ShowMessageBox(QStringLiteral("저장되었습니다."));
        const QString log = NewLogText();
        QVERIFY2(log.contains(QStringLiteral("warning tolvane.ui: message box [오류] 이미지등록 중 "
                                             "오류가 발생했습니다. 다시시도 하시겠습니까?")),
                 qPrintable(log));
        QVERIFY2(
            log.contains(QStringLiteral("info tolvane.ui: message box [Tolvane] 저장되었습니다.")),
            qPrintable(log));
    }

    void searchWithoutAPageIsLoggedWithoutTheQuery()
    {
        NewLogText();
        // Nothing listens on port 1: the connection is refused at once.
        const HttpsResponse response = FetchMapSearchPage(
            {QStringLiteral("127.0.0.1:1"), QString()}, QStringLiteral("강남구 비밀길 7"));
        // A refused connection has an outcome of its own, which the log words as "unreachable".
        QCOMPARE(response.m_outcome, HttpsResponse::Outcome::Unreachable);
        const QString log = NewLogText();
        QVERIFY2(log.contains(QStringLiteral(
                     "warning tolvane.search: map search at 127.0.0.1:1 unreachable:")),
                 qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("비밀길")));
        // In a URL the Korean text would be percent-encoded and slip past the check above, so the
        // parameter's name is looked for too.
        QVERIFY(!log.contains(QStringLiteral("query=")));
    }

    void updateOutcomesAreLogged()
    {
        QVERIFY(ConnectApplication());
        NewLogText();
        QVERIFY(CheckVersion(ApplicationSession(), 100, false));
        QVERIFY(!CheckVersion(ApplicationSession(), 99, false));
        // A waiting sibling program that is not signed stays where it is.
        QTemporaryDir sibling;
        QFile waiting(sibling.filePath(QStringLiteral("Zurrivo.dat")));
        QVERIFY(waiting.open(QIODevice::WriteOnly) && waiting.write("program") == 7);
        waiting.close();
        QVERIFY(CheckSiblingUpdate(sibling.path(), QString()));
        const QString log = NewLogText();
        for (const QString& expected : {
                 QStringLiteral("info tolvane.update: version check passed: version 100"),
                 QStringLiteral(
                     "warning tolvane.update: version check: this console is version 99, "
                     "the database requires 100;"),
                 waiting.fileName() + QStringLiteral(" is not taken: it is empty or its signature "
                                                     "does not verify against the key (none set)"),
             })
            QVERIFY2(log.contains(expected),
                     qPrintable(expected + QStringLiteral("\nin:\n") + log));
    }
};

QTEST_MAIN(TestFailureLog)
#include "tst_failurelog.moc"
