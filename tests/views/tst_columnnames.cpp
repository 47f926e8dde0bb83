// A list whose procedure gives another column than the console knows is told
// to the operator, naming the list and the column, and shows no rows.
#include "core/records/RecordMenu.h"
#include "support/AppFixture.h"
#include "support/ListWait.h"
#include "support/TestDatabase.h"
#include "views/ViewShop.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// The menu list's procedure made again with one of its result's names
// replaced (a RETURNS TABLE cannot change in place), its rights given back
// as every upgrade gives them.
bool RenameMenuColumn(const QString& from, const QString& to)
{
    return TestDatabase::Instance().Exec(
        QStringLiteral("DO $$ DECLARE definition text := "
                       "pg_get_functiondef('bp_selectmenu(integer)'::regprocedure); "
                       "BEGIN DROP FUNCTION bp_selectmenu(integer); "
                       "EXECUTE replace(definition, '%1 text', '%2 text'); "
                       "GRANT EXECUTE ON FUNCTION bp_selectmenu(integer) TO tolvane_consoles; "
                       "END $$;")
            .arg(from, to));
}

} // namespace

class TestColumnNames : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LoadedDocument> m_doc;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectApplication());
        m_doc = std::make_unique<LoadedDocument>();
    }

    void cleanupTestCase() { m_doc.reset(); }

    void renamedColumnIsToldAndTheRightNameReads()
    {
        QString shop;
        QVERIFY(TestDatabase::Instance().Query(
            QStringLiteral("SELECT shop_code FROM menus GROUP BY shop_code "
                           "ORDER BY count(*) DESC LIMIT 1"),
            &shop));
        QString menus;
        QVERIFY(TestDatabase::Instance().Query(
            QStringLiteral("SELECT count(*) FROM menus WHERE shop_code = %1").arg(shop.trimmed()),
            &menus));
        QVERIFY(menus.trimmed().toInt() > 0);

        CViewShop view;
        view.OnInitialUpdate();
        CReportGrid* grid = view.m_wndMenuList;
        MessageBoxRecorder boxes;

        QVERIFY(RenameMenuColumn(QStringLiteral("menu_name"), QStringLiteral("item_name")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("bp_SelectMenu.*4번째.*menu_name.*"
                                                               "item_name"),
                                                QRegularExpression::DotMatchesEverythingOption));
        view.LoadMenuList(shop.trimmed().toInt());
        QVERIFY(WaitForLists());
        QCOMPARE(grid->GetRecordCount(), 0);
        QCOMPARE(boxes.Texts().size(), 1);
        const QString told = boxes.Texts().front();
        for (const char* part : {"메뉴 목록", "bp_SelectMenu", "4번째", "menu_name", "item_name"})
            QVERIFY2(told.contains(QString::fromUtf8(part)), qPrintable(told));

        boxes.Clear();
        QVERIFY(RenameMenuColumn(QStringLiteral("item_name"), QStringLiteral("menu_name")));
        view.LoadMenuList(shop.trimmed().toInt());
        QVERIFY(WaitForLists());
        QVERIFY2(boxes.Texts().isEmpty(), qPrintable(boxes.Texts().join('\n')));
        QCOMPARE(grid->GetRecordCount(), menus.trimmed().toInt());
        const auto* menu = dynamic_cast<CRecordMenu*>(grid->GetRecord(0));
        QVERIFY(menu);
        QVERIFY(!menu->m_strMenuName.isEmpty());
    }
};

QTEST_MAIN(TestColumnNames)
#include "tst_columnnames.moc"
