// Reading rows in blocks: rows across block boundaries, NULL columns between
// full ones, texts around and far beyond the bound buffer (Hangul and
// characters outside the BMP), and a row procedure's value after its rows.
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "support/TestDatabase.h"

#include <QtTest>

namespace {

// Row g: every fifth row NULL in every column; texts of g % 300 characters
// (so lengths around the 128-character buffer and well past it), made of
// Hangul and, on odd rows, a character that takes two UTF-16 units.
const char* kFixtureSql = R"SQL(
CREATE FUNCTION tst_block_rows(p_count integer, p_value integer)
RETURNS TABLE (n integer, t text, at timestamp(0), s smallint, u text)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('tolvane.return_value', p_value::text, false);
    RETURN QUERY
        SELECT CASE WHEN g % 5 = 0 THEN NULL ELSE g END,
               CASE WHEN g % 5 = 0 THEN NULL
                    ELSE repeat(CASE WHEN g % 2 = 1 THEN '😀' ELSE '가' END, g % 300) END,
               CASE WHEN g % 5 = 0 THEN NULL
                    ELSE timestamp '2024-02-29 13:45:10' + g * interval '1 minute' END,
               CASE WHEN g % 5 = 0 THEN NULL ELSE (g % 1000 - 500)::smallint END,
               CASE WHEN g % 5 = 0 THEN NULL ELSE 'u' || g END
          FROM generate_series(1, p_count) g;
END $$;

CREATE FUNCTION tst_echo_block(p_text text, p_number integer)
RETURNS TABLE (t text, len integer, n integer)
LANGUAGE sql AS $$ SELECT p_text, char_length(p_text), p_number $$;
)SQL";

} // namespace

class TestStatement : public QObject
{
    Q_OBJECT

private:
    CDatabaseSession m_session;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kFixtureSql)));
        QVERIFY(OpenTestSession(m_session));
    }

    void rowsInBlocks()
    {
        // 0 rows, less than a block, exactly two blocks, blocks and a rest.
        for (int count : {0, 3, 512, 1000}) {
            CStatement statement(m_session);
            statement.BindColumns({ColumnType::Long, ColumnType::Text, ColumnType::Timestamp,
                                   ColumnType::Short, ColumnType::Text});
            QVERIFY(SQL_SUCCEEDED(m_session.ExecuteProcedureReturnRows(
                statement, ProcedureCall(QStringLiteral("tst_block_rows"), {count, 41 + count}))));
            int g = 0;
            while (statement.Fetch()) {
                ++g;
                const QString where = QStringLiteral("%1 rows, row %2").arg(count).arg(g);
                if (g % 5 == 0) {
                    // NULL reads as empty, never as the row before's value.
                    for (int column = 1; column <= 5; ++column)
                        QVERIFY2(statement.IsNull(column), qPrintable(where));
                    QVERIFY2(statement.Long(1) == 0 && statement.Text(2).isEmpty() &&
                                 statement.Timestamp(3).year == 0 && statement.Short(4) == 0 &&
                                 statement.Text(5).isEmpty(),
                             qPrintable(where));
                    continue;
                }
                const QString unit = g % 2 == 1 ? QString::fromUtf8("😀") : QStringLiteral("가");
                QVERIFY2(statement.Long(1) == g, qPrintable(where));
                QVERIFY2(statement.Text(2) == unit.repeated(g % 300), qPrintable(where));
                QVERIFY2(!statement.IsNull(2), qPrintable(where));
                const SQL_TIMESTAMP_STRUCT at = statement.Timestamp(3);
                const QDateTime expected = QDateTime({2024, 2, 29}, {13, 45, 10}).addSecs(60LL * g);
                QVERIFY2(QDateTime(QDate(at.year, at.month, at.day),
                                   QTime(at.hour, at.minute, at.second)) == expected,
                         qPrintable(where));
                QVERIFY2(statement.Short(4) == g % 1000 - 500, qPrintable(where));
                QVERIFY2(statement.Text(5) == QStringLiteral("u%1").arg(g), qPrintable(where));
            }
            QCOMPARE(g, count);
            QVERIFY(!statement.Fetch()); // stays at the end
            statement.Close();
            QCOMPARE(statement.ReturnValue(), 41 + count);
        }
    }

    void textFarBeyondTheBuffer()
    {
        // Longer than one read of the column-at-a-time path as well.
        const QString text = QString::fromUtf8("긴 글 😀 ").repeated(3000);
        CStatement statement(m_session);
        statement.BindColumns({ColumnType::Text, ColumnType::Long, ColumnType::Long});
        QVERIFY(SQL_SUCCEEDED(m_session.ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("tst_echo_block"), {text, 7}))));
        QVERIFY(statement.Fetch());
        QCOMPARE(statement.Text(1).size(), text.size());
        QCOMPARE(statement.Text(1), text);
        QCOMPARE(statement.Long(2), int(text.toUcs4().size()));
        QCOMPARE(statement.Long(3), 7);
        QVERIFY(!statement.Fetch());
        statement.Close();
    }
};

QTEST_MAIN(TestStatement)
#include "tst_statement.moc"
