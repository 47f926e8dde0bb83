// The console following its operator's rights, on the reference database:
// an operator who may only edit shops finds the other commands disabled with
// the right in their tooltips, the views and lists of customers and
// statistics saying so instead of reading, the dialogs' buttons likewise,
// the Delete key refused, and a refusal of the database (a right revoked
// while the console runs) told in its own words. The demo operator, who
// holds every right, finds everything enabled again.
#include "app/MainFrame.h"
#include "app/RibbonBar.h"
#include "app/TolvaneApp.h"
#include "calls/CommandRights.h"
#include "calls/RightGuard.h"
#include "core/records/RecordShopInfo.h"
#include "dialogs/DlgCompanyCallList.h"
#include "dialogs/DlgCompanyCashList.h"
#include "dialogs/DlgCompanyInfo.h"
#include "dialogs/DlgGroupName.h"
#include "dialogs/DlgSetPowerLink.h"
#include "support/AppFixture.h"
#include "support/TestDatabase.h"
#include "views/ViewCustomer.h"
#include "views/ViewShop.h"
#include "widgets/CommandIds.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kLee = QStringLiteral("lee");
const QString kLeePassword = QStringLiteral("Lee-pass1");

// The notice covering `target`, when it is covered.
QLabel* CoverOf(QWidget* target)
{
    auto* cover =
        target->findChild<QLabel*>(QLatin1String(kNoRightCoverName), Qt::FindDirectChildrenOnly);
    return cover && cover->isVisible() ? cover : nullptr;
}

} // namespace

class TestOperatorRights : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // An operator who may edit shops, and nothing else.
        QVERIFY(TestDatabase::Instance().Exec(
            "INSERT INTO operators (operator_id, password_hash, name) "
            "VALUES ('lee', crypt('Lee-pass1', gen_salt('bf', 4)), '이')"));
        QVERIFY(TestDatabase::Instance().Exec(
            "INSERT INTO operator_rights (operator_id, right_code) VALUES ('lee', 'shops')"));
        QVERIFY(ConnectApplication());
    }

    void init() { QCOMPARE(ApplicationSession().LogIn(kLee, kLeePassword), 1); }

    void cleanupTestCase()
    {
        ApplicationSession().LogIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    }

    void loginReadsWhatTheDatabaseSays()
    {
        const LoginInfo& login = ApplicationSession().Login();
        QVERIFY(login.known);
        QCOMPARE(login.operatorId, kLee);
        QCOMPARE(login.operatorName, QStringLiteral("이"));
        QCOMPARE(login.idleMinutes, 30);
        QVERIFY(ApplicationSession().HasRight(OperatorRight::Shops));
        for (const OperatorRight right :
             {OperatorRight::Customers, OperatorRight::Money, OperatorRight::Delete,
              OperatorRight::Export, OperatorRight::Statistics, OperatorRight::Audit})
            QVERIFY(!ApplicationSession().HasRight(right));
    }

    void ribbonCommandsFollowTheRights()
    {
        MessageBoxRecorder boxes;
        LoadedDocument document;
        CMainFrame frame;
        int checked = 0;
        for (const CommandRightEntry* entry = CommandRightsBegin(); entry != CommandRightsEnd();
             ++entry, ++checked) {
            auto* control = frame.m_pRibbonBar->FindControl<QWidget>(entry->nId);
            QVERIFY2(control, qPrintable(QString::number(entry->nId)));
            const bool held = entry->right == OperatorRight::Shops;
            QCOMPARE(control->isEnabled(), held);
            if (!held)
                QCOMPARE(control->toolTip(), NoRightText(entry->right));
        }
        QVERIFY(checked > 10);
        QCOMPARE(frame.m_pRibbonBar->FindControl<QWidget>(ID_SHOP_DELETE)->toolTip(),
                 QStringLiteral("권한이 없습니다: 삭제"));
        // Commands of no right stay as they were.
        QVERIFY(frame.m_pRibbonBar->FindControl<QWidget>(ID_SHOP_SEARCH)->isEnabled());
        QVERIFY(frame.m_pRibbonBar->FindControl<QWidget>(ID_SHOP_BALANCE)->isEnabled());

        // With every right (the demo operator) all is enabled again, the
        // commands' own tooltips back.
        const QString ownToolTip = frame.m_pRibbonBar->FindControl<QWidget>(ID_SHOP_ADD)->toolTip();
        QCOMPARE(ApplicationSession().LogIn(QStringLiteral("demo"), QStringLiteral("demo1234")), 1);
        frame.ApplyOperatorRights();
        for (const CommandRightEntry* entry = CommandRightsBegin(); entry != CommandRightsEnd();
             ++entry)
            QVERIFY(frame.m_pRibbonBar->FindControl<QWidget>(entry->nId)->isEnabled());
        auto* deleteButton = frame.m_pRibbonBar->FindControl<QWidget>(ID_SHOP_DELETE);
        QVERIFY(!deleteButton->toolTip().contains(QStringLiteral("권한이 없습니다")));
        QCOMPARE(frame.m_pRibbonBar->FindControl<QWidget>(ID_SHOP_ADD)->toolTip(), ownToolTip);
    }

    void viewsNotToBeReadSaySoAndReadNothing_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("notice");
        QTest::newRow("customers") << int(ID_TAB_CUSTOMER) << "권한이 없습니다: 고객 정보";
        QTest::newRow("statistics") << int(ID_TAB_STATISTICS) << "권한이 없습니다: 통계";
    }

    void viewsNotToBeReadSaySoAndReadNothing()
    {
        QFETCH(int, tab);
        QFETCH(QString, notice);
        MessageBoxRecorder boxes;
        QStringList told;
        CDatabaseSession::SetDiagnosticsHandler(
            [&told](const QString& text, CDatabaseSession::Notice) { told << text; });
        const auto forget = qScopeGuard([] { CDatabaseSession::SetDiagnosticsHandler({}); });
        LoadedDocument document;
        CMainFrame frame;
        frame.resize(1000, 700);
        frame.show();
        frame.SwitchView(tab);
        CFormViewBase* view = frame.FindView(tab);
        QVERIFY(view);
        QLabel* cover = CoverOf(view);
        QVERIFY(cover);
        QCOMPARE(cover->text(), notice);
        QCOMPARE(cover->geometry(), view->rect());
        // No call was made: the database would have refused it, and that is
        // told.
        QVERIFY(told.isEmpty());
        QVERIFY(boxes.Boxes().empty());
        for (const CReportGrid* grid : view->findChildren<CReportGrid*>())
            QCOMPARE(grid->GetRowCount(), 0);

        // Granted the right, the view shows itself once the rights are
        // applied again (a new login).
        QCOMPARE(ApplicationSession().LogIn(QStringLiteral("demo"), QStringLiteral("demo1234")), 1);
        frame.ApplyOperatorRights();
        QVERIFY(!CoverOf(view));
    }

    void dialogsFollowTheRights()
    {
        MessageBoxRecorder boxes;
        LoadedDocument document;

        // A shop's balance is read by anyone; crediting it takes money.
        CDlgCompanyCashList balance;
        balance.m_nShopCode = 1;
        balance.m_strShopName = QStringLiteral("업체");
        balance.show();
        QVERIFY(!CoverOf(balance.m_wndCashList));
        auto* charge = balance.GetDlgItem<QPushButton>(CDlgCompanyCashList::IDC_CHARGE);
        QVERIFY(!charge->isEnabled());
        QCOMPARE(charge->toolTip(), QStringLiteral("권한이 없습니다: 충전금·적립금 지급"));

        // A shop's calls name the callers: they take customers.
        CDlgCompanyCallList calls;
        calls.m_nShopCode = 1;
        calls.show();
        QLabel* cover = CoverOf(calls.GetDlgItem<QWidget>(CDlgCompanyCallList::IDC_CALL_LIST));
        QVERIFY(cover);
        QCOMPARE(cover->text(), QStringLiteral("권한이 없습니다: 고객 정보"));

        // The shop editor saves (shops); the menu groups add, not delete.
        CDlgCompanyInfo editor;
        editor.m_nShopCode = 0;
        editor.show();
        QVERIFY(editor.GetDlgItem<QPushButton>(CDlgCompanyInfo::IDC_SAVE)->isEnabled());
        CDlgGroupName groups;
        groups.m_nShopCode = 1;
        groups.show();
        QVERIFY(groups.GetDlgItem<QPushButton>(CDlgGroupName::IDC_ADD)->isEnabled());
        auto* deleteGroup = groups.GetDlgItem<QPushButton>(CDlgGroupName::IDC_DELETE);
        QVERIFY(!deleteGroup->isEnabled());
        QCOMPARE(deleteGroup->toolTip(), QStringLiteral("권한이 없습니다: 삭제"));
        QVERIFY(boxes.Boxes().empty());
    }

    void deleteKeyWithoutTheRightIsRefused()
    {
        MessageBoxRecorder boxes;
        LoadedDocument document;
        CMainFrame frame;
        frame.resize(1000, 700);
        frame.show();
        CViewShop* view = frame.GetShopView();
        QTRY_VERIFY(view->m_wndShopList->GetRowCount() > 0);
        view->m_wndShopList->selectRow(0);
        view->m_wndShopList->setFocus();
        QTest::keyClick(view->m_wndShopList, Qt::Key_Delete);
        // Told, and not asked whether to delete.
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("권한이 없습니다: 삭제")});
        QVERIFY(view->m_wndShopList->GetRowCount() > 0);
    }

    void rightRevokedMeanwhileIsToldInTheDatabaseWords()
    {
        // Revoked while the console runs: the button is still enabled, the
        // database refuses at the next call.
        QVERIFY(TestDatabase::Instance().Exec("DELETE FROM operator_rights WHERE operator_id = "
                                              "'lee' AND right_code = 'shops'"));
        const auto grantAgain = qScopeGuard([] {
            TestDatabase::Instance().Exec("INSERT INTO operator_rights (operator_id, right_code) "
                                          "VALUES ('lee', 'shops')");
        });
        MessageBoxRecorder boxes;
        QStringList diagnostics;
        CDatabaseSession::SetDiagnosticsHandler(
            [&diagnostics](const QString& text, CDatabaseSession::Notice kind) {
                if (kind == CDatabaseSession::Notice::Diagnostics)
                    diagnostics << text;
            });
        const auto forget = qScopeGuard([] { CDatabaseSession::SetDiagnosticsHandler({}); });
        CDlgSetPowerLink editor;
        editor.m_nShopCode = 1;
        editor.m_strShopName = QStringLiteral("업체");
        editor.show();
        auto* save = editor.GetDlgItem<QPushButton>(CDlgSetPowerLink::IDC_SAVE);
        QVERIFY(save->isEnabled());
        save->click();
        QCOMPARE(boxes.Texts(),
                 QStringList{QStringLiteral("권한이 없습니다: 업체·메뉴·광고 편집")});
        QVERIFY(diagnostics.isEmpty());
        QVERIFY(editor.isVisible());
        // The rights read again say the same.
        QVERIFY(ApplicationSession().ReadLoginInfo());
        QVERIFY(!ApplicationSession().HasRight(OperatorRight::Shops));
    }
};

QTEST_MAIN(TestOperatorRights)
#include "tst_operatorrights.moc"
