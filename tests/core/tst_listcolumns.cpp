// A list's table against the columns a driver describes, and what it binds.
#include "core/lists/ListColumnCheck.h"

#include <QtTest>

namespace {

struct Row
{
    int nCode;
    QStringView strName;
    qint64 nAmount;
};

const CListTable<Row>& Table()
{
    static const CListTable<Row> table("시험 목록", "bp_Test",
                                       {{"code", &Row::nCode},
                                        {"unused", ColumnType::Short},
                                        {"name", &Row::strName},
                                        {"amount", &Row::nAmount},
                                        {"sort_key", ColumnType::Text}},
                                       {{"이름", 80, "name"}, {"금액", 60, "amount code"}});
    return table;
}

} // namespace

class TestListColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An unread column between read ones is bound, so that the ones after it
    // keep their positions; unread ones at the end are not.
    void bindsUpToTheLastColumnRead()
    {
        const std::vector<ColumnType> expected{ColumnType::Long, ColumnType::Short,
                                               ColumnType::Text, ColumnType::LongLong};
        QVERIFY(Table().Types() == expected);
        QCOMPARE(int(Table().GridColumns().size()), 2);
        QCOMPARE(QString::fromUtf8(Table().GridColumns()[1].caption), QStringLiteral("금액"));
    }

    void driverNamesAgainstTheTable_data()
    {
        QTest::addColumn<QStringList>("driver");
        // Empty: the names agree. Else the position, the console's name and
        // the driver's, as the operator reads them.
        QTest::addColumn<QStringList>("told");
        const QStringList same{"code", "unused", "name", "amount", "sort_key"};
        QTest::newRow("same") << same << QStringList();
        QTest::newRow("other case")
            << QStringList{"CODE", "Unused", "name", "Amount", "SORT_KEY"} << QStringList();
        QTest::newRow("renamed") << QStringList{"code", "unused", "title", "amount", "sort_key"}
                                 << QStringList{"3번째", "콘솔이 아는 이름: name",
                                                "서버가 보낸 이름: title"};
        QTest::newRow("one fewer") << QStringList{"code", "unused", "name", "amount"}
                                   << QStringList{"5번째", "sort_key", "서버가 보낸 이름: (없음)"};
        QTest::newRow("one more") << (same + QStringList{"extra"})
                                  << QStringList{"6번째", "콘솔이 아는 이름: (없음)", "extra"};
        QTest::newRow("no result")
            << QStringList() << QStringList{"1번째", "code", "서버가 보낸 이름: (없음)"};
    }
    void driverNamesAgainstTheTable()
    {
        QFETCH(QStringList, driver);
        QFETCH(QStringList, told);
        const std::optional<QString> mismatch = ListColumnsMismatch(Table(), driver);
        QCOMPARE(mismatch.has_value(), !told.isEmpty());
        if (!mismatch)
            return;
        for (const QString& part : told + QStringList{"시험 목록", "bp_Test"})
            QVERIFY2(mismatch->contains(part), qPrintable(*mismatch));
    }
};

QTEST_GUILESS_MAIN(TestListColumns)
#include "tst_listcolumns.moc"
