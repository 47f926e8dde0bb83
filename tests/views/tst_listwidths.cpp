// The lists an operator reads first, on an office laptop's screen (1366 ×
// 768) with the console's font and the demo data: the shop names, telephone
// numbers, fees and every header are shown whole; what is cut shows itself
// whole as a tooltip.
#include "app/MainFrame.h"
#include "dialogs/DlgBadCustomerList.h"
#include "dialogs/DlgChangeHistory.h"
#include "support/AppFixture.h"
#include "support/ListWait.h"
#include "views/ViewCustomer.h"
#include "views/ViewShop.h"
#include "widgets/CommandIds.h"
#include "widgets/DialogTemplate.h"
#include "widgets/ReportGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QToolTip>
#include <QtTest>

namespace {

// The cells of these columns (and every header) that do not show whole.
QStringList CutCells(const CReportGrid& grid, const QList<int>& columns)
{
    QStringList cut;
    const QHeaderView* header = grid.horizontalHeader();
    for (int column = 0; column < grid.GetColumnCount(); ++column) {
        if (header->sectionSizeHint(column) > header->sectionSize(column))
            cut << QStringLiteral("header %1").arg(grid.GetColumn(column)->GetCaption());
    }
    for (int column : columns) {
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            const QModelIndex index = grid.model()->index(row, column);
            if (grid.IsCellCut(index))
                cut << QStringLiteral("%1: %2 (%3 > %4)")
                           .arg(grid.GetColumn(column)->GetCaption(), index.data().toString())
                           .arg(grid.CellWidthNeeded(index))
                           .arg(grid.columnWidth(column));
        }
    }
    return cut;
}

// The tooltip the cell shows when the mouse rests on it; empty for none.
QString ToolTipOf(CReportGrid& grid, int row, int column)
{
    QToolTip::hideText(); // it fades out
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000))
        return QStringLiteral("(the tooltip before stayed)");
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    QHelpEvent event(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid.viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class TestListWidths : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LoadedDocument> m_doc;
    std::unique_ptr<CMainFrame> m_frame;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectApplication());
        m_doc = std::make_unique<LoadedDocument>();
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1366, 768);
        QVERIFY(ShowActive(m_frame.get()));
    }

    void cleanupTestCase()
    {
        m_frame.reset();
        m_doc.reset();
    }

    void theWidthsAreTheWindowsOnesInThisFont()
    {
        // The shop name's 70 pixels of the Windows dialog font, scaled by
        // this font's average character width as the dialog units are.
        CReportGrid grid;
        const int charWidth = DialogUnits(grid.font()).AverageCharWidth();
        grid.SetAutoColumnSizing(false);
        grid.AddColumn(0, QStringLiteral("업체명"), 70);
        QCOMPARE(grid.columnWidth(0), (70 * charWidth + 3) / 6);
        QCOMPARE(grid.ScaledWidth(120), (120 * charWidth + 3) / 6);
    }

    void theShopListShowsNamesPhonesAndFeesWhole()
    {
        CReportGrid* shops = m_frame->GetShopView()->m_wndShopList;
        QVERIFY(shops->GetRowCount() >= 30);
        // 업체명, 대표자, 대표전화, 휴대폰, 카테고리, 수수료, 고객적립.
        QCOMPARE(CutCells(*shops, {0, 1, 2, 3, 4, 5, 6, 7}), QStringList());
        // The long texts gave way, and say what they hold.
        int cut = 0;
        for (int row = 0; row < shops->GetRowCount(); ++row) {
            const QModelIndex address = shops->model()->index(row, 8);
            if (!shops->IsCellCut(address))
                continue;
            ++cut;
            QVERIFY(ToolTipOf(*shops, row, 8).contains(address.data().toString()));
        }
        QVERIFY(cut > 0);
        // A whole cell has no tooltip.
        QCOMPARE(ToolTipOf(*shops, 0, 1), QString());
    }

    void theCustomerListShowsNamesPhonesAndPointsWhole()
    {
        m_frame->SwitchView(ID_TAB_CUSTOMER);
        auto* view = qobject_cast<CViewCustomer*>(m_frame->FindView(ID_TAB_CUSTOMER));
        QVERIFY(view);
        QTest::qWait(20);
        QVERIFY(WaitForLists());
        QVERIFY(view->m_wndCustomerList->GetRowCount() >= 300);
        QCOMPARE(CutCells(*view->m_wndCustomerList, {0, 1, 2, 3, 4, 5, 6, 7}), QStringList());
        m_frame->SwitchView(ID_TAB_SHOP);
    }

    void theBadCustomerRegisterShowsTheShopAndThePhonesWhole()
    {
        CDlgBadCustomerList registry(m_frame.get());
        registry.m_nShopCode = 1;
        registry.m_strShopName = QStringLiteral("황금올리브치킨 역삼점");
        registry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registry));
        QVERIFY(WaitForLists());
        QVERIFY(registry.m_wndBadCustomerList->GetRowCount() > 0);
        QCOMPARE(CutCells(*registry.m_wndBadCustomerList, {0, 1, 2}), QStringList());
        QCOMPARE(CutCells(*registry.m_wndCustomerList, {}), QStringList());
        // The shop's name from its first syllable, and all of it.
        auto* name =
            registry.findChild<QLineEdit*>(QString::number(CDlgBadCustomerList::IDC_SHOP_NAME));
        QVERIFY(name);
        QCOMPARE(name->text(), registry.m_strShopName);
        QCOMPARE(name->cursorPosition(), 0);
        QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->width() - 8);
    }

    void theChangeHistoryShowsItsValuesWhole()
    {
        CDlgChangeHistory history(CDlgChangeHistory::Subject::Shop, m_frame.get());
        history.m_nCode = 1;
        history.m_strName = QStringLiteral("황금올리브치킨 역삼점");
        history.show();
        QVERIFY(QTest::qWaitForWindowExposed(&history));
        CReportGrid* changes = history.m_wndHistoryList;
        QVERIFY(WaitForLists());
        QVERIFY(changes->GetRowCount() > 0);
        // 일시, 대상, 작업, 변경 전: whole; 변경 후 whole or as a tooltip.
        QCOMPARE(CutCells(*changes, {0, 2, 3, 4}), QStringList());
        int cut = 0;
        for (int row = 0; row < changes->GetRowCount(); ++row) {
            const QModelIndex after = changes->model()->index(row, 5);
            if (!changes->IsCellCut(after))
                continue;
            ++cut;
            const QString tip = ToolTipOf(*changes, row, 5);
            QVERIFY2(tip.contains(after.data().toString().toHtmlEscaped()), qPrintable(tip));
        }
        QVERIFY(cut > 0);
    }
};

QTEST_MAIN(TestListWidths)
#include "tst_listwidths.moc"
