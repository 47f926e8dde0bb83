// The menu group editor's own check of a group's name, against the
// reference database.
#include "app/TolvaneApp.h"
#include "core/report/ReportRecordItem.h"
#include "db/Statement.h"
#include "dialogs/DlgGroupName.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

QStringList GroupNames(int shopCode)
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long, ColumnType::Text, ColumnType::Long});
    QStringList names;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall("bp_SelectMenuGroup", {shopCode})))) {
        while (statement.Fetch())
            names << statement.Text(2);
        statement.Close();
    }
    return names;
}

void ClickGroup(CReportGrid* grid, const QString& name)
{
    WaitPastDroppedPresses();
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        if (grid->GetRowRecord(row)->GetItem(1)->GetCaption() == name) {
            const QPoint point = grid->visualRect(grid->model()->index(row, 1)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no group %1").arg(name)));
}

} // namespace

class TestDlgGroupName : public QObject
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

    // Adding or renaming without a name is refused in the editor: a short
    // message, the focus on the name, nothing sent. A deletion needs none.
    void nameIsRequired()
    {
        const int shop = 4;
        // The state to compare against later. The shop needs at least one group here, since
        // before.last() is clicked below.
        const QStringList before = GroupNames(shop);
        const QString required = QStringLiteral("그룹명을 입력하세요.");
        MessageBoxRecorder boxes;
        CDlgGroupName editor;
        editor.m_nShopCode = shop;
        // The focus checks need an active window, because QApplication::focusWidget() is null
        // without one.
        QVERIFY(ShowActive(&editor));
        auto* name = Item<QLineEdit>(editor, CDlgGroupName::IDC_GROUP_NAME);
        auto* order = Item<QLineEdit>(editor, CDlgGroupName::IDC_ORDER);

        // A bare Enter in the fresh editor ("추가" is the default button).
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(boxes.Texts(), QStringList{required});
        QCOMPARE(boxes.Boxes().front().caption, QStringLiteral("Tolvane"));

        for (const int button : {int(CDlgGroupName::IDC_ADD), int(CDlgGroupName::IDC_CHANGE)}) {
            ClickGroup(editor.m_wndGroupGrid, before.last()); // 수정 has a group to act on
            // Spaces, a tab and the ideographic space U+3000 must all count as no name; a plain
            // test for an empty string would let them through.
            for (const QString& blank :
                 {QStringLiteral("   "), QStringLiteral("\t"), QStringLiteral("\u3000")}) {
                boxes.Clear();
                name->setText(blank);
                // A valid order leaves the name as the only thing to refuse. Focus starts on the
                // order field, so finding it on the name proves that the editor moved it.
                order->setText(QStringLiteral("5"));
                order->setFocus();
                WaitPastDoubleClick();
                Item<QPushButton>(editor, button)->click();
                QCOMPARE(boxes.Texts(), QStringList{required});
                QCOMPARE(QApplication::focusWidget(), name);
            }
        }
        // Covers the bare Enter and the six refused clicks, two buttons times three blanks.
        QCOMPARE(GroupNames(shop), before);

        ClickGroup(editor.m_wndGroupGrid, before.last());
        name->clear();
        boxes.Clear();
        // Set before the click, because the confirmation is answered while click() is still
        // running.
        boxes.SetNextAnswer(QMessageBox::Yes);
        Item<QPushButton>(editor, CDlgGroupName::IDC_DELETE)->click();
        QCOMPARE(boxes.Texts().back(), QStringLiteral("적용되었습니다!"));
        // With groups A, B, C before, exactly A, B must remain: the clicked last group is gone and
        // the order is unchanged.
        QCOMPARE(GroupNames(shop), before.mid(0, before.size() - 1));
    }
};

QTEST_MAIN(TestDlgGroupName)
#include "tst_dlggroupname.moc"
