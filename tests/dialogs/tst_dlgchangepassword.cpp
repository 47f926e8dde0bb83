// "비밀번호 변경" on the reference database: each answer of the database told
// in Korean with what was typed kept, the two new passwords compared before
// any call, a change binding the operator with a new token (from the ribbon
// and from the login box), and a locked identifier told at the login.
#include "app/MainFrame.h"
#include "app/RibbonBar.h"
#include "app/TolvaneApp.h"
#include "dialogs/DlgChangePassword.h"
#include "dialogs/DlgLogin.h"
#include "dialogs/LoginTexts.h"
#include "support/AppFixture.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "widgets/CommandIds.h"
#include "widgets/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kPark = QStringLiteral("park");

void Fill(CDlgChangePassword& dialog, const QString& id, const QString& current,
          const QString& newPassword, const QString& confirm)
{
    if (!id.isNull())
        dialog.GetDlgItem<QLineEdit>(CDlgChangePassword::IDC_ID)->setText(id);
    dialog.GetDlgItem<QLineEdit>(CDlgChangePassword::IDC_CURRENT)->setText(current);
    dialog.GetDlgItem<QLineEdit>(CDlgChangePassword::IDC_NEW)->setText(newPassword);
    dialog.GetDlgItem<QLineEdit>(CDlgChangePassword::IDC_CONFIRM)->setText(confirm);
}

void Press(QDialog& dialog)
{
    dialog.findChild<QPushButton*>(QString::number(CDlgChangePassword::IDC_CHANGE))->click();
}

// Presses "변경" in a dialog run with exec(); one that stays open is closed,
// so that the test fails rather than waits.
void PressAndClose(QDialog& dialog)
{
    Press(dialog);
    if (dialog.isVisible())
        dialog.reject();
}

// Whether `password` logs `id` in on a session of its own.
int LogInElsewhere(const QString& id, const QString& password)
{
    CDatabaseSession session;
    session.SetConnectionSettings(TestDatabase::Instance().Settings());
    session.ConnectDatabase();
    return session.LogIn(id, password);
}

} // namespace

class TestDlgChangePassword : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestDatabase::Instance().Exec(
            "INSERT INTO operators (operator_id, password_hash, name) VALUES "
            "('park', crypt('Park-pass1', gen_salt('bf', 4)), '박'), "
            "('choi', crypt('Choi-pass1', gen_salt('bf', 4)), '최'), "
            "('jung', crypt('Jung-pass1', gen_salt('bf', 4)), '정')"));
        QVERIFY(ConnectApplication());
    }

    void labelledWithTheRule()
    {
        CDlgChangePassword dialog;
        dialog.show();
        const std::pair<int, const char*> fields[] = {
            {CDlgChangePassword::IDC_ID, "아이디"},
            {CDlgChangePassword::IDC_CURRENT, "현재 비밀번호"},
            {CDlgChangePassword::IDC_NEW, "새 비밀번호"},
            {CDlgChangePassword::IDC_CONFIRM, "새 비밀번호 확인"}};
        for (const auto& [id, label] : fields)
            QCOMPARE(dialog.GetDlgItem<QWidget>(id)->accessibleName(), QString::fromUtf8(label));
        for (const int id : {CDlgChangePassword::IDC_CURRENT, CDlgChangePassword::IDC_NEW,
                             CDlgChangePassword::IDC_CONFIRM})
            QCOMPARE(dialog.GetDlgItem<QLineEdit>(id)->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.GetDlgItem<QLabel>(CDlgChangePassword::IDC_RULE)->text(),
                 PasswordRuleText());
    }

    void refusalsAreToldAndKeepWhatWasTyped_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("told");
        QTest::newRow("confirmation differs")
            << "Park-pass1"
            << "Better-pass2"
            << "Better-pass3"
            << "새 비밀번호와 확인이 서로 다릅니다. 다시 입력하십시오.";
        QTest::newRow("wrong current") << "Park-wrong"
                                       << "Better-pass2"
                                       << "Better-pass2" << CDlgChangePassword::ResultText(0);
        QTest::newRow("breaks the rule") << "Park-pass1"
                                         << "short1!"
                                         << "short1!" << CDlgChangePassword::ResultText(-2);
        QTest::newRow("the current one") << "Park-pass1"
                                         << "Park-pass1"
                                         << "Park-pass1" << CDlgChangePassword::ResultText(-3);
        QTest::newRow("nothing new") << "Park-pass1"
                                     << ""
                                     << ""
                                     << "새 비밀번호를 입력하십시오.";
    }

    void refusalsAreToldAndKeepWhatWasTyped()
    {
        QFETCH(QString, current);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirm);
        QFETCH(QString, told);
        // As from the login box: no operator bound on the connection.
        ApplicationSession().LogOut();
        ApplicationSession().DisconnectDatabase();
        ApplicationSession().ConnectDatabase();
        MessageBoxRecorder boxes;
        CDlgChangePassword dialog;
        dialog.show();
        Fill(dialog, kPark, current, newPassword, confirm);
        Press(dialog);
        QCOMPARE(boxes.Texts(), QStringList{told});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.GetDlgItem<QLineEdit>(CDlgChangePassword::IDC_NEW)->text(), newPassword);
        QCOMPARE(dialog.GetDlgItem<QLineEdit>(CDlgChangePassword::IDC_CURRENT)->text(), current);
        // The password is still the one it was.
        QCOMPARE(LogInElsewhere(kPark, QStringLiteral("Park-pass1")), 1);
    }

    void changedFromTheRibbonWithANewToken()
    {
        QCOMPARE(ApplicationSession().LogIn(QStringLiteral("jung"), QStringLiteral("Jung-pass1")),
                 1);
        MessageBoxRecorder boxes;
        LoadedDocument document;
        CMainFrame frame;
        ModalDriver driver;
        driver.handlers["CDlgChangePassword"] = [](QDialog* dialog) {
            auto* change = static_cast<CDlgChangePassword*>(dialog);
            // The operator's own identifier, fixed.
            auto* id = change->GetDlgItem<QLineEdit>(CDlgChangePassword::IDC_ID);
            QCOMPARE(id->text(), QStringLiteral("jung"));
            QVERIFY(id->isReadOnly());
            Fill(*change, QString(), QStringLiteral("Jung-pass1"), QStringLiteral("Jung-pass22"),
                 QStringLiteral("Jung-pass22"));
            PressAndClose(*dialog);
        };
        auto* action = frame.findChild<QAction*>(QString::number(ID_CHANGE_PASSWORD));
        QVERIFY(action);
        // In the ribbon's 설정 menu.
        auto* options = frame.m_pRibbonBar->FindControl<QToolButton>(CMainFrame::ID_OPTIONS_BUTTON);
        QVERIFY(options && options->menu()->actions().contains(action));
        action->trigger();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("CDlgChangePassword")});
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("비밀번호가 변경되었습니다.")});
        QCOMPARE(ApplicationSession().Operator(), QStringLiteral("jung"));

        // The old password is gone, the new one logs in; the session's new
        // token binds the operator on the next connection.
        QCOMPARE(LogInElsewhere(QStringLiteral("jung"), QStringLiteral("Jung-pass1")), 0);
        QVERIFY(TestDatabase::Instance().EndOtherConnections());
        ApplicationSession().TouchLogin(); // finds the connection gone and opens another
        QCOMPARE(ApplicationSession().TouchLogin(), 1);
        QCOMPARE(ApplicationSession().Login().operatorId, QStringLiteral("jung"));
    }

    void changedFromTheLoginBoxLogsIn()
    {
        ApplicationSession().LogOut();
        ApplicationSession().DisconnectDatabase();
        ApplicationSession().ConnectDatabase();
        MessageBoxRecorder boxes;
        ModalDriver driver;
        driver.handlers["CDlgChangePassword"] = [](QDialog* dialog) {
            auto* change = static_cast<CDlgChangePassword*>(dialog);
            // The identifier typed in the login box, open to change.
            auto* id = change->GetDlgItem<QLineEdit>(CDlgChangePassword::IDC_ID);
            QCOMPARE(id->text(), kPark);
            QVERIFY(!id->isReadOnly());
            Fill(*change, QString(), QStringLiteral("Park-pass1"), QStringLiteral("Park-pass2!"),
                 QStringLiteral("Park-pass2!"));
            PressAndClose(*dialog);
        };
        CDlgLogin login;
        login.show();
        login.GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_ID)->setText(kPark);
        login.GetDlgItem<QPushButton>(CDlgLogin::IDC_CHANGE_PASSWORD)->click();
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(ApplicationSession().Operator(), kPark);
        QVERIFY(ApplicationSession().Login().known);
        QCOMPARE(LogInElsewhere(kPark, QStringLiteral("Park-pass2!")), 1);
    }

    void lockedIdentifierIsToldAtTheLogin()
    {
        MessageBoxRecorder boxes;
        CDlgLogin login;
        login.show();
        login.GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_ID)->setText(QStringLiteral("choi"));
        auto* password = login.GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_PASSWORD);
        for (int attempt = 0; attempt < 5; ++attempt) {
            password->setText(QStringLiteral("wrong"));
            login.GetDlgItem<QPushButton>(CDlgLogin::IDC_LOGIN)->click();
        }
        boxes.Clear();
        // Now the right password is refused too, and the operator hears why.
        password->setText(QStringLiteral("Choi-pass1"));
        login.GetDlgItem<QPushButton>(CDlgLogin::IDC_LOGIN)->click();
        QCOMPARE(boxes.Texts(), QStringList{LockedIdentifierText()});
        QVERIFY(login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestDlgChangePassword)
#include "tst_dlgchangepassword.moc"
