// The database session against the reference database through psqlodbc:
// each operation's contract, failures with their diagnostics and
// reconnection, and a server restarted under a running session.
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "support/PgCluster.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"

#include <QtTest>
#include <csignal>
#include <sys/types.h>

namespace {

// Fixture procedures beside the reference ones.
const char* kFixtureSql = R"SQL(
CREATE FUNCTION tst_rows(p_count integer, p_value integer)
RETURNS TABLE (n integer, label text, at timestamp(0), s smallint)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('tolvane.return_value', p_value::text, false);
    RETURN QUERY SELECT g, '행 ' || g, timestamp '2024-02-29 13:45:10' + g * interval '1 day',
                        (-g)::smallint
                   FROM generate_series(1, p_count) g;
END $$;

CREATE FUNCTION tst_echo(p_text text, p_number integer)
RETURNS TABLE (t text, len integer, n integer)
LANGUAGE sql AS $$ SELECT p_text, char_length(p_text), p_number $$;

CREATE FUNCTION tst_length(p_text text) RETURNS integer
LANGUAGE sql AS $$ SELECT char_length(p_text) $$;

CREATE FUNCTION tst_nulls()
RETURNS TABLE (n integer, t text, at timestamp, s smallint)
LANGUAGE sql AS $$
    SELECT 7, 'full', timestamp '2020-05-01 10:00:00', 3::smallint
    UNION ALL SELECT NULL, NULL, NULL, NULL
$$;

CREATE FUNCTION tst_fail(p_notices integer) RETURNS TABLE (n integer)
LANGUAGE plpgsql AS $$
BEGIN
    FOR i IN 1 .. p_notices LOOP
        RAISE WARNING 'warning %', i;
    END LOOP;
    RAISE EXCEPTION 'tst_fail failed on purpose';
END $$;

CREATE FUNCTION tst_fail_return() RETURNS integer
LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no value'; END $$;
)SQL";

// Must match the session's own message letter for letter, as the tests compare whole lists against
// it.
const QString kCannotConnect = QStringLiteral("서버에 접속할수 없습니다.");

// Holds one row of tst_rows or tst_nulls, which share the same four column types in the same
// order.
struct Row
{
    int n;
    QString label;
    SQL_TIMESTAMP_STRUCT at;
    int16_t s;
};

// The statement must have been bound as Long, Text, Timestamp, Short, and columns count from 1.
// Values are copied into the vector before the next Fetch() moves on. The statement is left open,
// so the caller closes it.
std::vector<Row> FetchAll(CStatement& statement)
{
    std::vector<Row> rows;
    while (statement.Fetch())
        rows.push_back(
            {statement.Long(1), statement.Text(2), statement.Timestamp(3), statement.Short(4)});
    return rows;
}

} // namespace

class TestDatabaseSession : public QObject
{
    Q_OBJECT

private:
    CDatabaseSession m_session;
    // Collects what would otherwise be shown to the user. The handler is set for the class, not
    // for one session, so messages from the tests' local sessions land here too.
    QStringList m_diagnostics;

private Q_SLOTS:
    void initTestCase()
    {
        // The fixtures hold Korean text, so the literal is decoded as UTF-8. They must exist
        // before the first test calls them.
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kFixtureSql)));
        // Set before the session opens, so a message from a failed connection is recorded instead
        // of opening a box that would wait for a click.
        CDatabaseSession::SetDiagnosticsHandler(
            [this](const QString& text, CDatabaseSession::Notice) { m_diagnostics << text; });
        QVERIFY(OpenTestSession(m_session));
    }

    // Runs before each data row too, so the counts and lists checked below belong to one run.
    void init() { m_diagnostics.clear(); }

    void returnValues()
    {
        QCOMPARE(m_session.ExecuteProcedureReturn(
                     ProcedureCall("bp_Login", {QStringLiteral("demo"), QStringLiteral("wrong")})),
                 0);
        // Logged in for the calls that follow.
        QCOMPARE(m_session.ExecuteProcedureReturn(ProcedureCall(
                     "bp_Login", {QStringLiteral("demo"), QStringLiteral("demo1234")})),
                 1);
        QVERIFY(m_diagnostics.isEmpty());
    }

    void rowsInProcedureOrder()
    {
        CStatement statement(m_session);
        // The columns are declared before the call, in the order the procedure returns them;
        // Short(1) and Text(2) below rely on it.
        statement.BindColumns({ColumnType::Short, ColumnType::Text});
        QVERIFY(
            SQL_SUCCEEDED(m_session.ExecuteProcedure(statement, ProcedureCall("bp_InitCategory"))));
        QStringList names;
        QList<int> codes;
        while (statement.Fetch()) {
            codes << statement.Short(1);
            names << statement.Text(2);
        }
        statement.Close();
        // The reference data has 11 categories. The first carries code 12, so the position of a
        // row says nothing about its code, and the list has to be shown in the order received.
        QCOMPARE(names.size(), 11);
        QCOMPARE(names.first(), QStringLiteral("치킨"));
        QCOMPARE(codes.first(), 12);
        QCOMPARE(names.at(8), QStringLiteral("카페/디저트"));
    }

    void rowProcedureReturnValue_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("value");
        // The value is chosen to differ from the row count, so that one cannot be mistaken for the
        // other.
        QTest::newRow("with rows") << 3 << 42;
        // The return value has to arrive even when there is no row to carry it, and with its sign.
        QTest::newRow("no rows") << 0 << -7;
    }

    void rowProcedureReturnValue()
    {
        QFETCH(int, count);
        QFETCH(int, value);
        CStatement statement(m_session);
        statement.BindColumns(
            {ColumnType::Long, ColumnType::Text, ColumnType::Timestamp, ColumnType::Short});
        // tst_rows leaves its value in the setting tolvane.return_value. The third argument of
        // set_config is false, so the value outlasts the transaction and can be read after the
        // rows.
        QVERIFY(SQL_SUCCEEDED(m_session.ExecuteProcedureReturnRows(
            statement, ProcedureCall("tst_rows", {count, value}))));
        const std::vector<Row> rows = FetchAll(statement);
        statement.Close();
        QCOMPARE(int(rows.size()), count);
        QCOMPARE(statement.ReturnValue(), value);
        if (count > 0) {
            // For g = 1 the fixture adds one day to 2024-02-29 13:45:10. 2024 is a leap year, so
            // the result is March 1 with the time unchanged. The third row's s is -g, so -3.
            QCOMPARE(rows[0].label, QStringLiteral("행 1"));
            QCOMPARE(rows[0].at.year, 2024);
            QCOMPARE(rows[0].at.month, 3);
            QCOMPARE(rows[0].at.day, 1);
            QCOMPARE(rows[0].at.hour, 13);
            QCOMPARE(rows[0].at.second, 10);
            QCOMPARE(rows[2].s, int16_t(-3));
        }
    }

    void textsRoundTripUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("korean") << QStringLiteral("치킨 & 피자 — 한국어");
        QTest::newRow("quotes") << QStringLiteral("O'Neil's \"shop\" ''");
        QTest::newRow("backslashes") << QStringLiteral("C:\\Zurrivo\\ \\' \\\\n");
        // If the text were pasted into the statement, the quote would end the argument and the
        // DELETE would run. The login at the end of the test would then fail.
        QTest::newRow("call syntax") << QStringLiteral("x'); DELETE FROM operators; --");
        QTest::newRow("empty") << QString();
        // 5001 characters, each three bytes in UTF-8, so 15003 bytes: a text that has to be read
        // whole however long it is.
        QTest::newRow("long") << QString(5000, QChar(0xD55C)) + QStringLiteral("끝");
        // Five characters for PostgreSQL but seven UTF-16 units in a QString, since each of the
        // two emoji takes a surrogate pair.
        QTest::newRow("outside the BMP") << QStringLiteral("맛집 🍗🍕");
    }

    void textsRoundTripUnchanged()
    {
        QFETCH(QString, text);
        CStatement statement(m_session);
        statement.BindColumns({ColumnType::Text, ColumnType::Long, ColumnType::Long});
        QVERIFY(SQL_SUCCEEDED(
            m_session.ExecuteProcedure(statement, ProcedureCall("tst_echo", {text, 123}))));
        QVERIFY(statement.Fetch());
        QCOMPARE(statement.Text(1), text);
        // char_length counts code points, so the expected length comes from the UTF-32 form.
        // QString::size() would give 7 instead of 5 for the emoji text.
        QCOMPARE(statement.Long(2), int(text.toStdU32String().size()));
        QCOMPARE(statement.Long(3), 123);
        // Exactly one row: a text that broke out of its argument could also show up as extra rows.
        QVERIFY(!statement.Fetch());
        statement.Close();
        // The same text goes through the other kind of call too, where a value comes back instead
        // of rows.
        QCOMPARE(m_session.ExecuteProcedureReturn(ProcedureCall("tst_length", {text})),
                 int(text.toStdU32String().size()));
        // Nothing was run as SQL: the operators are all still there.
        QCOMPARE(m_session.ExecuteProcedureReturn(ProcedureCall(
                     "bp_Login", {QStringLiteral("demo"), QStringLiteral("demo1234")})),
                 1);
    }

    void nullColumnsReadEmpty()
    {
        CStatement statement(m_session);
        statement.BindColumns(
            {ColumnType::Long, ColumnType::Text, ColumnType::Timestamp, ColumnType::Short});
        QVERIFY(SQL_SUCCEEDED(m_session.ExecuteProcedure(statement, ProcedureCall("tst_nulls"))));
        // The full row comes first on purpose. The NULL row is read after it, so any value kept
        // from the earlier fetch would show up there.
        const std::vector<Row> rows = FetchAll(statement);
        statement.Close();
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(rows[0].n, 7);
        QCOMPARE(rows[0].at.year, 2020);
        // The second row is all NULL: nothing of the first row shows through.
        QCOMPARE(rows[1].n, 0);
        QCOMPARE(rows[1].label, QString());
        QCOMPARE(rows[1].at.year, 0);
        QCOMPARE(rows[1].at.hour, 0);
        QCOMPARE(rows[1].s, int16_t(0));
    }

    void noDataIsSuccessOnlyForReturnCalls()
    {
        // psqlodbc never ends a procedure call with SQL_NO_DATA, so the rule
        // is checked on the classification both operations use.
        const struct
        {
            // The two expected answers differ for SQL_NO_DATA alone. A call made for its value can
            // succeed without rows, while a call made for rows cannot.
            SQLRETURN rc;
            bool rowCall;
            bool returnCall;
        } cases[] = {
            {SQL_SUCCESS, true, true},          {SQL_SUCCESS_WITH_INFO, true, true},
            {SQL_NO_DATA, false, true},         {SQL_ERROR, false, false},
            {SQL_INVALID_HANDLE, false, false}, {SQL_NEED_DATA, false, false},
        };
        for (const auto& c : cases) {
            QVERIFY2(CDatabaseSession::RowCallSucceeded(c.rc) == c.rowCall,
                     qPrintable(QString::number(c.rc)));
            QVERIFY2(CDatabaseSession::ReturnCallSucceeded(c.rc) == c.returnCall,
                     qPrintable(QString::number(c.rc)));
        }
    }

    void failureShowsDiagnosticsAndReconnects()
    {
        const uint64_t generation = m_session.Generation();
        CStatement statement(m_session);
        statement.BindColumns({ColumnType::Long});
        const int rc = m_session.ExecuteProcedure(statement, ProcedureCall("tst_fail", {2}));
        QCOMPARE(rc, int(SQL_ERROR));
        // psqlodbc leaves one record for a failed call.
        QCOMPARE(m_diagnostics.size(), 1);
        QVERIFY2(m_diagnostics[0].startsWith(QStringLiteral("SQLSTATE:P0001, NativeError:")) &&
                     m_diagnostics[0].contains(QStringLiteral(", 진단정보:")) &&
                     m_diagnostics[0].contains(QStringLiteral("failed on purpose")),
                 qPrintable(m_diagnostics[0]));
        // The failed statement went with the old connection.
        QVERIFY(m_session.Generation() > generation);
        QVERIFY(statement.Handle() == SQL_NULL_HSTMT);
        QVERIFY(!statement.Fetch());
        statement.Close();
        QVERIFY(m_session.IsConnected());
        QCOMPARE(
            m_session.ExecuteProcedureReturn(ProcedureCall("tst_length", {QStringLiteral("abc")})),
            3);
    }

    void atMostThreeDiagnosticBoxes()
    {
        // The driver here never leaves more than one record, so the records
        // come from a reader of our own.
        const struct
        {
            int count;
            int readable;
            // shown is the smallest of count, readable and 3. With 5 records of which 2 can be
            // read it is 2; with 5 readable ones it is 3.
            int shown;
        } cases[] = {{0, 5, 0}, {1, 5, 1}, {3, 5, 3}, {5, 5, 3}, {5, 2, 2}};
        for (const auto& c : cases) {
            m_diagnostics.clear();
            const int shown = CDatabaseSession::ShowDiagnostics(
                c.count, [&](int number) -> std::optional<CDatabaseSession::DiagnosticRecord> {
                    // Record numbers start at 1. An empty result stands for a record that cannot
                    // be read and ends the display.
                    if (number > c.readable)
                        return std::nullopt;
                    return CDatabaseSession::DiagnosticRecord{
                        QStringLiteral("42000"), number, QStringLiteral("오류 %1").arg(number)};
                });
            const QString name =
                QStringLiteral("%1 records, %2 readable").arg(c.count).arg(c.readable);
            QVERIFY2(shown == c.shown && m_diagnostics.size() == c.shown, qPrintable(name));
        }
        // The list still holds the two messages of the last case, and index 1 is record 2. value()
        // gives an empty string for a short list, so the comparison fails cleanly instead of
        // reading past the end.
        QCOMPARE(m_diagnostics.value(1),
                 QStringLiteral("SQLSTATE:42000, NativeError:2, 진단정보:오류 2"));
    }

    void failedReturnCallIsSilentZeroAndReconnects()
    {
        const uint64_t generation = m_session.Generation();
        QCOMPARE(m_session.ExecuteProcedureReturn(ProcedureCall("tst_fail_return")), 0);
        QVERIFY(m_diagnostics.isEmpty());
        QVERIFY(m_session.Generation() > generation);
        QVERIFY(m_session.IsConnected());
    }

    // A call that finds the session closed reopens it and runs: the first
    // click after an outage must not show an empty list without a word.
    void closedSessionReopensAndRuns()
    {
        m_session.DisconnectDatabase();
        QVERIFY(!m_session.IsConnected());
        {
            CStatement statement(m_session);
            statement.BindColumns(
                {ColumnType::Long, ColumnType::Text, ColumnType::Timestamp, ColumnType::Short});
            QVERIFY(SQL_SUCCEEDED(m_session.ExecuteProcedureReturnRows(
                statement, ProcedureCall("tst_rows", {2, 5}))));
            QCOMPARE(int(FetchAll(statement).size()), 2);
            statement.Close();
            QCOMPARE(statement.ReturnValue(), 5);
        }
        QVERIFY(m_session.IsConnected());

        m_session.DisconnectDatabase();
        QCOMPARE(m_session.ExecuteProcedureReturn(ProcedureCall(
                     "bp_Login", {QStringLiteral("demo"), QStringLiteral("demo1234")})),
                 1);
        QVERIFY(m_session.IsConnected());
        QVERIFY(m_diagnostics.isEmpty());
    }

    // While the server is away each call tries once to reopen the session,
    // and says that it could not.
    void closedSessionStaysClosedWhileServerIsAway()
    {
        CDatabaseSession session;
        session.SetConnectionSettings(TestDatabase::UnreachableSettings());
        QVERIFY(!session.ConnectDatabase());
        session.DisconnectDatabase();
        CStatement statement(session);
        QCOMPARE(session.ExecuteProcedure(statement, ProcedureCall("bp_InitCategory")),
                 int(SQL_ERROR));
        QVERIFY(!session.IsConnected());
        QCOMPARE(m_diagnostics, QStringList{kCannotConnect});
        // A call whose value comes back leaves the telling to its caller,
        // which learns why it failed: one box for one press.
        QCOMPARE(session.ExecuteProcedureReturn(ProcedureCall("bp_InitCategory")), 0);
        QCOMPARE(m_diagnostics, QStringList{kCannotConnect});
        QVERIFY(session.LastCallUnreachable());
    }

    // The server goes away under an open session and comes back: the call
    // that finds it gone fails with its diagnostics, calls while it is away
    // say so, and the first call after it is back runs at once.
    void firstCallAfterAnOutageRuns()
    {
        PgCluster cluster;
        QVERIFY(cluster.Start());
        QVERIFY(cluster.CreateReferenceDatabase(QStringLiteral("outage")));
        ConnectionSettings settings = TestDatabase::Instance().Settings();
        settings.server = cluster.SocketDir();
        settings.database = QStringLiteral("outage");
        CDatabaseSession session;
        session.SetConnectionSettings(settings);
        session.ConnectDatabase();
        QVERIFY(session.IsConnected());
        QVERIFY(LogInTestOperator(session));
        const auto categoryRows = [&session](int* rows) {
            CStatement statement(session);
            statement.BindColumns({ColumnType::Short, ColumnType::Text});
            const int rc = session.ExecuteProcedure(statement, ProcedureCall("bp_InitCategory"));
            *rows = 0;
            while (statement.Fetch())
                ++*rows;
            statement.Close();
            return rc;
        };
        int rows = 0;
        QVERIFY(SQL_SUCCEEDED(categoryRows(&rows)));

        QVERIFY(cluster.Stop());
        QVERIFY(!SQL_SUCCEEDED(categoryRows(&rows)));
        QVERIFY(!m_diagnostics.isEmpty());
        QVERIFY(!m_diagnostics.contains(kCannotConnect));
        QVERIFY(!session.IsConnected());

        m_diagnostics.clear();
        QVERIFY(!SQL_SUCCEEDED(categoryRows(&rows)));
        QCOMPARE(rows, 0);
        QCOMPARE(m_diagnostics, QStringList{kCannotConnect});

        QVERIFY(cluster.Start());
        m_diagnostics.clear();
        QVERIFY(SQL_SUCCEEDED(categoryRows(&rows)));
        QCOMPARE(rows, 11);
        QVERIFY(session.IsConnected());
        QVERIFY(m_diagnostics.isEmpty());
    }

    // A statement the server takes too long over ends at the query timeout,
    // like any failed call.
    void slowCallEndsAtTheQueryTimeout()
    {
        ConnectionSettings settings = TestDatabase::Instance().Settings();
        settings.queryTimeout = 1;
        CDatabaseSession session;
        session.SetConnectionSettings(settings);
        session.ConnectDatabase();
        QVERIFY(session.IsConnected());
        const uint64_t generation = session.Generation();
        CStatement statement(session);
        QVERIFY(
            !SQL_SUCCEEDED(session.ExecuteProcedure(statement, ProcedureCall("pg_sleep", {60}))));
        QCOMPARE(m_diagnostics.size(), 1);
        QVERIFY2(m_diagnostics[0].startsWith(QStringLiteral("SQLSTATE:")),
                 qPrintable(m_diagnostics[0]));
        QVERIFY(session.Generation() > generation);
        QVERIFY(session.IsConnected());
    }

    // A server process that stops answering under a running call (here
    // stopped with SIGSTOP) must not freeze the console: the call ends
    // after the query timeout with the diagnostics, and the session is
    // reopened on a new server process.
    void hungServerEndsTheCall()
    {
        ConnectionSettings settings = TestDatabase::Instance().Settings();
        settings.queryTimeout = 1;
        CDatabaseSession session;
        session.SetConnectionSettings(settings);
        session.ConnectDatabase();
        QVERIFY(session.IsConnected());
        const int backend = session.ExecuteProcedureReturn(ProcedureCall("pg_backend_pid"));
        QVERIFY(backend > 0);

        QCOMPARE(kill(pid_t(backend), SIGSTOP), 0);
        const auto resume = qScopeGuard([backend] { kill(pid_t(backend), SIGCONT); });
        CStatement statement(session);
        statement.BindColumns({ColumnType::Short, ColumnType::Text});
        QVERIFY(
            !SQL_SUCCEEDED(session.ExecuteProcedure(statement, ProcedureCall("bp_InitCategory"))));
        QVERIFY(!m_diagnostics.isEmpty());
        QVERIFY(m_diagnostics.size() <= 3);
        QVERIFY(!statement.Fetch());

        QVERIFY(session.IsConnected());
        const int next = session.ExecuteProcedureReturn(ProcedureCall("pg_backend_pid"));
        QVERIFY(next > 0 && next != backend);
    }

    void serverRestartedUnderRunningSession()
    {
        PgCluster cluster;
        QVERIFY(cluster.Start());
        QVERIFY(cluster.CreateReferenceDatabase(QStringLiteral("restart")));
        ConnectionSettings settings = TestDatabase::Instance().Settings();
        settings.server = cluster.SocketDir();
        settings.database = QStringLiteral("restart");
        CDatabaseSession session;
        session.SetConnectionSettings(settings);
        session.ConnectDatabase();
        QVERIFY(session.IsConnected());
        QVERIFY(LogInTestOperator(session));

        QVERIFY(cluster.Stop());
        QVERIFY(cluster.Start());

        CStatement first(session);
        first.BindColumns({ColumnType::Short, ColumnType::Text});
        QVERIFY(!SQL_SUCCEEDED(session.ExecuteProcedure(first, ProcedureCall("bp_InitCategory"))));
        QVERIFY(!m_diagnostics.isEmpty());
        QVERIFY(m_diagnostics.size() <= 3);
        QVERIFY(session.IsConnected());

        CStatement next(session);
        next.BindColumns({ColumnType::Short, ColumnType::Text});
        QVERIFY(SQL_SUCCEEDED(session.ExecuteProcedure(next, ProcedureCall("bp_InitCategory"))));
        int rows = 0;
        while (next.Fetch())
            ++rows;
        next.Close();
        QCOMPARE(rows, 11);
    }

    void malformedCallsAreRefused()
    {
        QVERIFY(!ProcedureCall("bp_Login; DROP TABLE operators", {}).IsValid());
        QVERIFY(!ProcedureCall("bp_X", {QVariant(1.5)}).IsValid());
        QVERIFY(ProcedureCall("bp_X", {1, QStringLiteral("a")}).IsValid());
        QCOMPARE(ProcedureCall("bp_X", {1, QStringLiteral("a")}).CallText(false),
                 QStringLiteral("{call bp_X(?, ?)}"));
        QCOMPARE(ProcedureCall("bp_GetVersion").CallText(true),
                 QStringLiteral("{? = call bp_GetVersion}"));
        QCOMPARE(ProcedureCall("bp_X", {1, QStringLiteral("a")}).SelectText(),
                 QStringLiteral("SELECT * FROM bp_X(?, ?)"));
        QCOMPARE(ProcedureCall("bp_SelectCustomer").SelectText(),
                 QStringLiteral("SELECT * FROM bp_SelectCustomer()"));
        QCOMPARE(m_session.ExecuteProcedureReturn(ProcedureCall("bp_Login; SELECT 1")), 0);
        QVERIFY(m_session.IsConnected());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseSession)
#include "tst_databasesession.moc"
