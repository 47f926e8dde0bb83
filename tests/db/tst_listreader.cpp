// The list reader on the reference database through psqlodbc: rows read on
// its own thread while the window's thread goes on, and every way a read
// ends early (the operator, a newer read of the same list, another use of
// the session) leaving a session that answers at once.
#include "core/ListReader.h"
#include "core/report/ReportRecordItemText.h"
#include "db/DatabaseSession.h"
#include "support/ListWait.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const char* kFixtureSql = R"SQL(
CREATE TABLE tst_gate (n integer);
INSERT INTO tst_gate SELECT generate_series(1, 3);

CREATE FUNCTION tst_gated() RETURNS TABLE (n integer)
LANGUAGE sql AS $$ SELECT n FROM tst_gate ORDER BY n $$;

CREATE FUNCTION tst_many(p_count integer) RETURNS TABLE (n integer, label text)
LANGUAGE sql AS $$ SELECT g, '행 ' || g FROM generate_series(1, p_count) g $$;

-- Every 97th text is longer than a fetched block holds, every 89th is NULL.
CREATE FUNCTION tst_texts(p_count integer) RETURNS TABLE (n integer, label text, code integer)
LANGUAGE sql AS $$
    SELECT g, CASE WHEN g % 89 = 0 THEN NULL
                   WHEN g % 97 = 0 THEN repeat('긴글', 150) || g
                   ELSE '행 ' || g END, g * 2
      FROM generate_series(1, p_count) g $$;

CREATE FUNCTION tst_length(p_text text) RETURNS integer
LANGUAGE sql AS $$ SELECT char_length(p_text) $$;

CREATE FUNCTION tst_fail() RETURNS TABLE (n integer)
LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'tst_fail failed on purpose'; END $$;
)SQL";

class CNumberRecord : public CReportRecord
{
public:
    explicit CNumberRecord(int n) : m_n(n) { AddItem(CReportRecordItemText(QString::number(n))); }
    int m_n;
};

// The table tst_gated reads, locked by another session: the read waits in the
// server until the lock goes.
const QString kGateLock = QStringLiteral("LOCK TABLE tst_gate IN ACCESS EXCLUSIVE MODE");

const QString kReadWaits =
    QStringLiteral("EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
                   "AND wait_event_type = 'Lock')");

} // namespace

class TestListReader : public QObject
{
    Q_OBJECT

private:
    CDatabaseSession m_session;
    QStringList m_diagnostics;
    bool m_bToldOffThread = false;

    ListReadRequest Request(const QObject* owner, ProcedureCall call,
                            std::vector<ColumnType> columns = {ColumnType::Long})
    {
        return {owner, std::move(call), std::move(columns), false, [](const CStatement& statement) {
                    return std::make_unique<CNumberRecord>(statement.Long(1));
                }};
    }

    // The session answers a call on the window's thread (it was free).
    bool SessionAnswers()
    {
        return m_session.ExecuteProcedureReturn(
                   ProcedureCall("tst_length", {QStringLiteral("가나다")})) == 3;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kFixtureSql)));
        CDatabaseSession::SetDiagnosticsHandler(
            [this](const QString& text, CDatabaseSession::Notice) {
                m_diagnostics << text;
                if (QThread::currentThread() != QCoreApplication::instance()->thread())
                    m_bToldOffThread = true;
            });
        QVERIFY(OpenTestSession(m_session));
    }

    void init()
    {
        m_diagnostics.clear();
        m_bToldOffThread = false;
    }

    void rowsAreMadeOffTheWindowsThread()
    {
        CListReader reader(m_session);
        QSet<Qt::HANDLE> threads;
        ListReadRequest request =
            Request(this, ProcedureCall("tst_many", {5000}), {ColumnType::Long, ColumnType::Text});
        request.makeRecord = [&threads](const CStatement& statement) {
            threads.insert(QThread::currentThreadId());
            return std::make_unique<CNumberRecord>(statement.Long(1));
        };
        const ListReadResult read = ReadAndWait(reader, std::move(request));
        QCOMPARE(read.outcome, ListReadOutcome::Done);
        QCOMPARE(int(read.records.size()), 5000);
        QCOMPARE(static_cast<CNumberRecord*>(read.records.back().get())->m_n, 5000);
        QCOMPARE(threads.size(), 1);
        QVERIFY(!threads.contains(QThread::currentThreadId()));
        QVERIFY(!reader.IsReading());
        QVERIFY(SessionAnswers());
    }

    // Lists of one short block, of exactly one full block and of many blocks
    // (made while the next ones are fetched) come whole and in order: long
    // texts read whole, NULLs empty, numbers of the right row.
    void everyRowInOrderWhateverItsLength_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("short") << 100;
        QTest::newRow("one block") << 256;
        QTest::newRow("many blocks") << 5000;
    }
    void everyRowInOrderWhateverItsLength()
    {
        QFETCH(int, count);
        CListReader reader(m_session);
        ListReadRequest request = Request(this, ProcedureCall("tst_texts", {count}),
                                          {ColumnType::Long, ColumnType::Text, ColumnType::Long});
        request.makeRecord = [](const CStatement& statement) {
            auto record = std::make_unique<CNumberRecord>(statement.Long(1));
            record->AddText(statement.TextView(2));
            record->AddNumber(statement.Long(3));
            return record;
        };
        const ListReadResult read = ReadAndWait(reader, std::move(request));
        QCOMPARE(read.outcome, ListReadOutcome::Done);
        QCOMPARE(int(read.records.size()), count);
        for (int n = 1; n <= count; ++n) {
            const CReportRecord& record = *read.records[size_t(n - 1)];
            const QString expected = n % 89 == 0 ? QString()
                                     : n % 97 == 0
                                         ? QStringLiteral("긴글").repeated(150) + QString::number(n)
                                         : QStringLiteral("행 %1").arg(n);
            QCOMPARE(static_cast<const CNumberRecord&>(record).m_n, n);
            QCOMPARE(record.GetItem(1)->GetText().toString(), expected);
            QCOMPARE(record.GetItem(2)->GetNumber(), double(n * 2));
        }
        QVERIFY(SessionAnswers());
    }

    // The operator's Esc while the server works on the read: the window
    // went on meanwhile, the read ends as cancelled without a word, and the
    // session answers at once although the server's wait would go on.
    void endedWhileTheServerWorks()
    {
        HeldByAnotherSession gate(kGateLock);
        QVERIFY(gate.Held());
        CListReader reader(m_session);
        std::atomic<int> ticks{0};
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        QList<int> progress;
        QObject::connect(&reader, &CListReader::Progress, [&progress](int n) { progress << n; });
        // Esc once the server waits and the window has gone on for a while;
        // a window held by the read would never tick, and Esc comes anyway.
        std::thread esc([&reader, &ticks] {
            WaitUntilInDatabase(kReadWaits);
            QElapsedTimer waited;
            waited.start();
            while (ticks < 5 && waited.elapsed() < 10000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            QMetaObject::invokeMethod(&reader, &CListReader::EndReads, Qt::QueuedConnection);
        });
        QElapsedTimer clock;
        clock.start();
        const ListReadResult read = ReadAndWait(reader, Request(this, ProcedureCall("tst_gated")));
        esc.join();
        QCOMPARE(read.outcome, ListReadOutcome::Cancelled);
        QVERIFY(read.records.empty());
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks.load())));
        QVERIFY(SessionAnswers());
        QVERIFY(clock.elapsed() < 20000);
        QCOMPARE(m_diagnostics, QStringList());
        QVERIFY(!reader.IsReading());
    }

    // Ended between rows: the cursor is closed at once.
    void endedWhileRowsCome()
    {
        CListReader reader(m_session);
        std::atomic<int> made{0};
        ListReadRequest request =
            Request(this, ProcedureCall("tst_many", {20000}), {ColumnType::Long, ColumnType::Text});
        request.makeRecord = [&made](const CStatement& statement) {
            ++made;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            return std::make_unique<CNumberRecord>(statement.Long(1));
        };
        QTimer::singleShot(300, &reader, &CListReader::EndReads);
        const ListReadResult read = ReadAndWait(reader, std::move(request));
        QCOMPARE(read.outcome, ListReadOutcome::Cancelled);
        QVERIFY(made > 0 && made < 20000);
        QVERIFY(SessionAnswers());
        QCOMPARE(m_diagnostics, QStringList());
    }

    // A call on the window's thread ends the read first rather than share
    // the connection with it; a newer read of the same list replaces the
    // older one, a read of another list waits its turn.
    void otherUsesOfTheSession()
    {
        HeldByAnotherSession gate(kGateLock);
        QVERIFY(gate.Held());
        CListReader reader(m_session);
        QObject list, otherList;
        int answered = 0;
        ListReadResult newer, other;
        std::thread then([&] {
            WaitUntilInDatabase(kReadWaits);
            QMetaObject::invokeMethod(
                &reader,
                [&] {
                    newer = ReadAndWait(reader, Request(&list, ProcedureCall("tst_many", {3}),
                                                        {ColumnType::Long, ColumnType::Text}));
                },
                Qt::QueuedConnection);
        });
        const ListReadResult older =
            ReadAndWait(reader, Request(&list, ProcedureCall("tst_gated")));
        then.join();
        QCOMPARE(older.outcome, ListReadOutcome::Cancelled);
        QCOMPARE(newer.outcome, ListReadOutcome::Done);
        QCOMPARE(int(newer.records.size()), 3);

        std::thread call([&] {
            WaitUntilInDatabase(kReadWaits);
            QMetaObject::invokeMethod(
                &reader, [&] { answered = SessionAnswers() ? 1 : -1; }, Qt::QueuedConnection);
        });
        const ListReadResult ended =
            ReadAndWait(reader, Request(&list, ProcedureCall("tst_gated")));
        call.join();
        QCOMPARE(ended.outcome, ListReadOutcome::Cancelled);
        QCOMPARE(answered, 1);

        std::thread queued([&] {
            WaitUntilInDatabase(kReadWaits);
            QMetaObject::invokeMethod(
                &reader,
                [&] {
                    other = ReadAndWait(reader, Request(&otherList, ProcedureCall("tst_many", {2}),
                                                        {ColumnType::Long, ColumnType::Text}));
                },
                Qt::QueuedConnection);
            // The first read may end once the second waits behind it.
            QThread::msleep(200);
            gate.Release();
        });
        const ListReadResult first =
            ReadAndWait(reader, Request(&list, ProcedureCall("tst_gated")));
        queued.join();
        QCOMPARE(first.outcome, ListReadOutcome::Done);
        QCOMPARE(int(first.records.size()), 3);
        QCOMPARE(other.outcome, ListReadOutcome::Done);
        QCOMPARE(int(other.records.size()), 2);
        QCOMPARE(m_diagnostics, QStringList());
    }

    // A read's continuation runs on the window's thread from its event loop,
    // never inside Read(); one ended by a newer read of the same list still
    // runs, cancelled, before the newer one's.
    void continuationsComeFromTheEventLoop()
    {
        HeldByAnotherSession gate(kGateLock);
        QVERIFY(gate.Held());
        CListReader reader(m_session);
        QStringList order;
        bool offThread = false;
        const auto note = [&](const QString& name) {
            return [&, name](ListReadResult read) {
                offThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
                order << name + (read.outcome == ListReadOutcome::Done        ? " done"
                                 : read.outcome == ListReadOutcome::Cancelled ? " cancelled"
                                                                              : " failed");
            };
        };
        reader.Read(Request(this, ProcedureCall("tst_gated")), note("older"));
        QVERIFY(WaitUntilInDatabase(kReadWaits));
        reader.Read(
            Request(this, ProcedureCall("tst_many", {2}), {ColumnType::Long, ColumnType::Text}),
            note("newer"));
        QVERIFY(order.isEmpty());
        QVERIFY(QTest::qWaitFor([&reader] { return reader.IsIdle(); }, 20000));
        QCOMPARE(order, (QStringList{"older cancelled", "newer done"}));
        QVERIFY(!offThread);
    }

    // A failed read is told on the window's thread, after the read.
    void failureIsToldOnTheWindowsThread()
    {
        CListReader reader(m_session);
        const ListReadResult read = ReadAndWait(reader, Request(this, ProcedureCall("tst_fail")));
        QCOMPARE(read.outcome, ListReadOutcome::Failed);
        QVERIFY(!m_diagnostics.isEmpty());
        QVERIFY(m_diagnostics.first().contains(QStringLiteral("tst_fail failed on purpose")));
        QVERIFY(!m_bToldOffThread);
        QVERIFY(SessionAnswers());
    }
};

QTEST_GUILESS_MAIN(TestListReader)
#include "tst_listreader.moc"
