// Enter in the dialogs, as on the desktop: on a focused button it presses
// that button; in an edit it presses the dialog's default button, except in
// the editors whose own rule turns it into Tab. And every field is named by
// the text the operator reads beside it.
#include "dialogs/DlgAccessLog.h"
#include "dialogs/DlgBadCustomerList.h"
#include "dialogs/DlgChangeHistory.h"
#include "dialogs/DlgCompanyCallList.h"
#include "dialogs/DlgCompanyCashList.h"
#include "dialogs/DlgCompanyInfo.h"
#include "dialogs/DlgCustomerCashList.h"
#include "dialogs/DlgEvent.h"
#include "dialogs/DlgFindAddr.h"
#include "dialogs/DlgGroupName.h"
#include "dialogs/DlgLogin.h"
#include "dialogs/DlgMenu.h"
#include "dialogs/DlgSetPowerLink.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/ModalDriver.h"
#include "widgets/ExportReasonDialog.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// The group, menu, powerlink, balance and badcustomers dialogs are all given this shop code before
// they are shown.
constexpr int kShopWithGroups = 1;

std::unique_ptr<CDialogBase> MakeDialog(const QString& name)
{
    if (name == QLatin1String("group")) {
        auto dialog = std::make_unique<CDlgGroupName>();
        dialog->m_nShopCode = kShopWithGroups;
        return dialog;
    }
    if (name == QLatin1String("menu")) {
        auto dialog = std::make_unique<CDlgMenu>();
        dialog->m_nShopCode = kShopWithGroups;
        return dialog;
    }
    if (name == QLatin1String("powerlink")) {
        auto dialog = std::make_unique<CDlgSetPowerLink>();
        dialog->m_nShopCode = kShopWithGroups;
        return dialog;
    }
    if (name == QLatin1String("shop"))
        return std::make_unique<CDlgCompanyInfo>();
    if (name == QLatin1String("login"))
        return std::make_unique<CDlgLogin>();
    if (name == QLatin1String("address"))
        return std::make_unique<CDlgFindAddr>();
    if (name == QLatin1String("balance")) {
        auto dialog = std::make_unique<CDlgCompanyCashList>();
        dialog->m_nShopCode = kShopWithGroups;
        return dialog;
    }
    if (name == QLatin1String("points"))
        return std::make_unique<CDlgCustomerCashList>();
    if (name == QLatin1String("calls"))
        return std::make_unique<CDlgCompanyCallList>();
    if (name == QLatin1String("changes")) {
        auto dialog = std::make_unique<CDlgChangeHistory>(CDlgChangeHistory::Subject::Customer);
        dialog->m_nCode = 10001;
        return dialog;
    }
    if (name == QLatin1String("badcustomers")) {
        auto dialog = std::make_unique<CDlgBadCustomerList>();
        dialog->m_nShopCode = kShopWithGroups;
        return dialog;
    }
    if (name == QLatin1String("reason"))
        return std::make_unique<CExportReasonDialog>();
    if (name == QLatin1String("accesslog"))
        return std::make_unique<CDlgAccessLog>();
    return std::make_unique<CDlgEvent>();
}

} // namespace

class TestDialogKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots and skips them all if the check fails.
    void initTestCase() { QVERIFY(ConnectApplication()); }

    void enter_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("pressed"); // 0: none, the focus moves on
        QTest::newRow("group editor, on 수정")
            << "group" << int(CDlgGroupName::IDC_CHANGE) << int(CDlgGroupName::IDC_CHANGE);
        QTest::newRow("group editor, on 삭제")
            << "group" << int(CDlgGroupName::IDC_DELETE) << int(CDlgGroupName::IDC_DELETE);
        QTest::newRow("group editor, in the name")
            << "group" << int(CDlgGroupName::IDC_GROUP_NAME) << int(CDlgGroupName::IDC_ADD);
        QTest::newRow("menu editor, in the price")
            << "menu" << int(CDlgMenu::IDC_PRICE) << int(CDlgMenu::IDC_SAVE);
        QTest::newRow("menu editor, on 취소")
            << "menu" << int(CDlgMenu::IDC_CANCEL) << int(CDlgMenu::IDC_CANCEL);
        QTest::newRow("menu editor, on 그룹명 추가")
            << "menu" << int(CDlgMenu::IDC_ADD_GROUP) << int(CDlgMenu::IDC_ADD_GROUP);
        QTest::newRow("advertisement editor, in the title")
            << "event" << int(CDlgEvent::IDC_TITLE) << int(CDlgEvent::IDC_SAVE);
        QTest::newRow("power-link editor, in the order")
            << "powerlink" << int(CDlgSetPowerLink::IDC_AD_ORDER)
            << int(CDlgSetPowerLink::IDC_SAVE);
        // The shop editor keeps its own rule: Enter moves on, saving only
        // on the save button.
        QTest::newRow("shop editor, in the name")
            << "shop" << int(CDlgCompanyInfo::IDC_SHOP_NAME) << 0;
        QTest::newRow("shop editor, on the save button")
            << "shop" << int(CDlgCompanyInfo::IDC_SAVE) << int(CDlgCompanyInfo::IDC_SAVE);
        QTest::newRow("export reason, in the words")
            << "reason" << int(CExportReasonDialog::IDC_DETAIL) << int(CExportReasonDialog::IDOK);
        QTest::newRow("export reason, on 취소")
            << "reason" << int(CExportReasonDialog::IDCANCEL) << int(CExportReasonDialog::IDCANCEL);
        QTest::newRow("access records, in the operator")
            << "accesslog" << int(CDlgAccessLog::IDC_OPERATOR) << int(CDlgAccessLog::IDC_SEARCH);
    }

    void enter()
    {
        QFETCH(QString, dialog);
        QFETCH(int, focus);
        QFETCH(int, pressed);
        MessageBoxRecorder boxes;
        ModalDriver driver;
        const std::unique_ptr<CDialogBase> window = MakeDialog(dialog);
        // The window has to be active, since QApplication::focusWidget() reports nothing for an
        // inactive one and the focus checks below rely on it.
        QVERIFY(ShowActive(window.get()));

        // Only which button Enter pressed is looked at, not what it does.
        std::map<int, std::unique_ptr<QSignalSpy>> spies;
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            // This removes every receiver of clicked, so it must come before the spy is attached;
            // the other way round it would cut off the spy too.
            QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
            // Spies are keyed by the button's object name read as a number, which is what the IDC
            // values in the rows are compared with. Those numbers must be distinct within a
            // dialog, or a later spy replaces an earlier one.
            spies[button->objectName().toInt()] =
                std::make_unique<QSignalSpy>(button, &QPushButton::clicked);
        }
        QWidget* control = Item<QWidget>(*window, focus);
        control->setFocus();
        // Confirms the starting point. Without it, the last check could pass merely because the
        // control never had the focus.
        QCOMPARE(QApplication::focusWidget(), control);
        QTest::keyClick(control, Qt::Key_Return);

        // The expected button must have fired exactly once and the others not at all. For the menu
        // editor's price row, IDC_SAVE must count 1 and IDC_CANCEL 0; when pressed is 0, no button
        // may fire.
        for (const auto& [id, spy] : spies)
            QVERIFY2(
                spy->count() == (id == pressed ? 1 : 0),
                qPrintable(QStringLiteral("button %1 pressed %2 times").arg(id).arg(spy->count())));
        if (pressed == 0)
            QVERIFY(QApplication::focusWidget() != control);
    }

    void fieldsAreNamed_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char* dialog :
             {"group", "menu", "powerlink", "shop", "event", "login", "address", "balance",
              "points", "calls", "badcustomers", "changes", "reason", "accesslog"})
            QTest::newRow(dialog) << QString::fromLatin1(dialog);
    }

    // Gathers all the unnamed fields before failing, so one run reports the whole list for a
    // dialog.
    void fieldsAreNamed()
    {
        QFETCH(QString, dialog);
        MessageBoxRecorder boxes;
        ModalDriver driver;
        const std::unique_ptr<CDialogBase> window = MakeDialog(dialog);
        window->show();
        QStringList unnamed;
        // Only direct children are looked at: Qt's date-time edits and editable combo boxes hold a
        // line edit of their own, which would otherwise be reported as an unnamed field.
        for (QWidget* field : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Derived classes such as QDateEdit pass these casts as well; labels, buttons and
            // other widgets are skipped.
            if (!qobject_cast<QLineEdit*>(field) && !qobject_cast<QPlainTextEdit*>(field) &&
                !qobject_cast<QComboBox*>(field) && !qobject_cast<QDateTimeEdit*>(field))
                continue;
            if (field->accessibleName().isEmpty())
                unnamed << field->objectName();
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    // A few fields by the text beside them, and that text's buddy.
    void fieldsTakeTheirLabel()
    {
        MessageBoxRecorder boxes;
        ModalDriver driver;
        const std::unique_ptr<CDialogBase> menu = MakeDialog(QStringLiteral("menu"));
        QCOMPARE(Item<QWidget>(*menu, CDlgMenu::IDC_PRICE)->accessibleName(), "금액");
        QCOMPARE(Item<QWidget>(*menu, CDlgMenu::IDC_MENU_NAME)->accessibleName(), "메뉴명");
        QCOMPARE(Item<QWidget>(*menu, CDlgMenu::IDC_GROUP)->accessibleName(), "그룹명");
        QCOMPARE(Item<QWidget>(*menu, CDlgMenu::IDC_IMAGE_PATH)->accessibleName(), "사진등록");
        const std::unique_ptr<CDialogBase> groups = MakeDialog(QStringLiteral("group"));
        QWidget* name = Item<QWidget>(*groups, CDlgGroupName::IDC_GROUP_NAME);
        QCOMPARE(name->accessibleName(), "그룹명");
        QCOMPARE(Item<QWidget>(*groups, CDlgGroupName::IDC_ORDER)->accessibleName(), "순서");
        bool buddy = false;
        for (const QLabel* label : groups->findChildren<QLabel*>())
            buddy |= label->text() == QStringLiteral("그룹명") && label->buddy() == name;
        QVERIFY(buddy);
        const std::unique_ptr<CDialogBase> reason = MakeDialog(QStringLiteral("reason"));
        QCOMPARE(Item<QWidget>(*reason, CExportReasonDialog::IDC_REASON)->accessibleName(), "사유");
        QCOMPARE(Item<QWidget>(*reason, CExportReasonDialog::IDC_DETAIL)->accessibleName(),
                 "상세 내용");
        const std::unique_ptr<CDialogBase> log = MakeDialog(QStringLiteral("accesslog"));
        QCOMPARE(Item<QWidget>(*log, CDlgAccessLog::IDC_OPERATOR)->accessibleName(), "작업자");
    }
};

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
