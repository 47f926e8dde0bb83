// The business times among a change's values: the moment in the console's
// local time under the wall-clock time's label, the wall-clock time alone
// for a row written before the moments were kept.
#include "core/ChangeHistoryText.h"

#include <QtTest>

#include <ctime>

class TestChangeHistoryText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "America/New_York");
        tzset();
    }

    void momentsShownInLocalTime_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("shown");
        QTest::newRow("movement, written by a session in UTC")
            << "cash_movements"
            << R"({"amount": 5000, "moved_at": "2027-01-04T12:07:00",
                  "moved_moment": "2027-01-04T12:07:00.123456+00:00"})"
            << "금액: 5,000, 일시: 2027-01-04 07:07:00";
        QTest::newRow("release, written by a session in Seoul")
            << "bad_customers"
            << R"({"released_at": "2027-01-04T12:07:00",
                  "released_moment": "2027-01-04T21:07:00+09:00"})"
            << "해제일: 2027-01-04 07:07:00";
        QTest::newRow("registration not yet released")
            << "bad_customers"
            << R"({"reason": "장난", "registered_at": "2027-01-04T12:07:00",
                  "registered_moment": "2027-01-04T12:07:00+00:00",
                  "released_at": null, "released_moment": null})"
            << "사유: 장난, 등록일: 2027-01-04 07:07:00, 해제일: (없음)";
        QTest::newRow("movement written before the moments")
            << "point_movements"
            << R"({"amount": 300, "moved_at": "2026-12-01T12:05:00"})"
            << "금액: 300, 일시: 2026-12-01 12:05:00";
        QTest::newRow("call") << "calls"
                              << R"({"called_at": "2026-07-01T03:00:00",
                                     "called_moment": "2026-07-01T03:00:00+00:00"})"
                              << "일시: 2026-06-30 23:00:00";
    }

    void momentsShownInLocalTime()
    {
        QFETCH(QString, table);
        QFETCH(QString, json);
        QFETCH(QString, shown);
        QCOMPARE(ChangeHistoryText::Values(table, ChangeHistoryText::Side(json)), shown);
    }
};

QTEST_MAIN(TestChangeHistoryText)
#include "tst_changehistorytext.moc"
