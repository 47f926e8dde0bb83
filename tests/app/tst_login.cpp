// The login dialog against the reference database.
#include "app/Appearance.h"
#include "app/TolvaneApp.h"
#include "dialogs/DlgLogin.h"
#include "support/AppFixture.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// One text for an unknown identifier and for a wrong password, so the box does not tell which of
// the two was wrong.
const QString kMismatch = QStringLiteral("아이디나 비밀번호가 일치하지 않습니다.");
}

class TestLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // An operator whose identifier and password hold quotes.
        QVERIFY(TestDatabase::Instance().Exec(
            "INSERT INTO operators (operator_id, password_hash) "
            "VALUES ('o''neil', crypt('pa''ss\\word', gen_salt('bf', 4)))"));
        QVERIFY(ConnectApplication());
    }

    void login_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("key"); // the key that submits: 0 clicks the button
        // The id of the edit that receives the key; 0, and not read, when the button is clicked.
        QTest::addColumn<int>("editWithFocus");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right pair, button") << "demo"
                                            << "demo1234" << 0 << 0 << true;
        QTest::newRow("right pair, Enter in id")
            << "demo"
            << "demo1234" << int(Qt::Key_Return) << int(CDlgLogin::IDC_EDIT_ID) << true;
        // Key_Enter is the keypad's key and Key_Return the main one; either has to submit.
        QTest::newRow("right pair, Enter in password")
            << "demo"
            << "demo1234" << int(Qt::Key_Enter) << int(CDlgLogin::IDC_EDIT_PASSWORD) << true;
        QTest::newRow("wrong password") << "demo"
                                        << "demo" << 0 << 0 << false;
        QTest::newRow("wrong pair, Enter in password")
            << "nobody"
            << "x" << int(Qt::Key_Return) << int(CDlgLogin::IDC_EDIT_PASSWORD) << false;
        // Empty fields get no message of their own: they go the same way as a wrong pair.
        QTest::newRow("empty fields") << ""
                                      << "" << 0 << 0 << false;
        QTest::newRow("quote in identifier") << "demo'"
                                             << "demo1234" << 0 << 0 << false;
        QTest::newRow("quotes registered") << "o'neil"
                                           << "pa'ss\\word" << 0 << 0 << true;
        // Pasted into an SQL text, the quote would end the literal and "--" would turn the rest
        // into a comment. Passed as plain data it is just an identifier nobody has, so the
        // ordinary mismatch is expected.
        QTest::newRow("quote trick") << "demo' --"
                                     << "x' OR '1'='1" << 0 << 0 << false;
    }

    void login()
    {
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(int, key);
        QFETCH(int, editWithFocus);
        QFETCH(bool, accepted);

        MessageBoxRecorder boxes;
        QStringList diagnostics;
        CDatabaseSession::SetDiagnosticsHandler(
            [&](const QString& t, CDatabaseSession::Notice) { diagnostics << t; });
        CDlgLogin dialog;
        dialog.show();
        // The focus checked below is settled only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* idEdit = dialog.GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_ID);
        auto* passwordEdit = dialog.GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_PASSWORD);
        QVERIFY(idEdit && passwordEdit);
        QCOMPARE(passwordEdit->echoMode(), QLineEdit::Password);
        // The button holds the focus at first, so the rows that press Enter in an edit have to
        // move it there themselves.
        QCOMPARE(QApplication::focusWidget(), dialog.GetDlgItem<QWidget>(CDlgLogin::IDC_LOGIN));
        idEdit->setText(id);
        passwordEdit->setText(password);

        if (key == 0) {
            QTest::mouseClick(dialog.GetDlgItem<QPushButton>(CDlgLogin::IDC_LOGIN), Qt::LeftButton);
        } else {
            auto* edit = dialog.GetDlgItem<QLineEdit>(editWithFocus);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key(key));
        }

        // Holds for the rows with quotes too: a statement broken by the input would have reported
        // a database error here.
        QVERIFY(diagnostics.isEmpty());
        if (accepted) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(boxes.Boxes().empty());
            return;
        }
        // Rejected is 0, which is also the result of a dialog nobody has closed, so the visibility
        // is what proves that the dialog is still open after a mismatch.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(boxes.Texts(), QStringList{kMismatch});
        const MessageBoxRecorder::Box& box = boxes.Boxes().front();
        QCOMPARE(box.caption, QStringLiteral("Tolvane"));
        QCOMPARE(box.icon, MsgIcon::None);
        QCOMPARE(box.buttons, MsgButtons::Ok);
        // The box belongs to the dialog, so it stays in front of it and not of some other window.
        QCOMPARE(box.owner, &dialog);
        // Both fields stay as typed for the next attempt.
        QCOMPARE(idEdit->text(), id);
        QCOMPARE(passwordEdit->text(), password);
    }

    // The same dialog has to work again after a failed attempt, with only the password typed anew.
    void retryAfterMismatchSucceeds()
    {
        MessageBoxRecorder boxes;
        CDlgLogin dialog;
        dialog.show();
        dialog.GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_ID)->setText("demo");
        dialog.GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_PASSWORD)->setText("nope");
        dialog.GetDlgItem<QPushButton>(CDlgLogin::IDC_LOGIN)->click();
        QCOMPARE(boxes.Boxes().size(), size_t(1));
        dialog.GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_PASSWORD)->setText("demo1234");
        dialog.GetDlgItem<QPushButton>(CDlgLogin::IDC_LOGIN)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Still the one box of the first attempt: the successful login added none.
        QCOMPARE(boxes.Boxes().size(), size_t(1));
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel button") << false;
        QTest::newRow("Esc") << true;
    }

    void cancel()
    {
        QFETCH(bool, escape);
        MessageBoxRecorder boxes;
        CDlgLogin dialog;
        // Queued before exec(), which blocks: the lambda runs in the dialog's event loop and ends
        // it by Esc or by the button.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_ID)->setText("demo");
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.GetDlgItem<QPushButton>(CDlgLogin::IDC_CANCEL)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        // Leaving with an identifier typed in is no login attempt, so no mismatch is reported.
        QVERIFY(boxes.Boxes().empty());
    }

    // With the server away the one box says so, not that the password was
    // wrong, and the session tries again on the next attempt.
    void serverAwayIsToldOnceAndReconnects()
    {
        MessageBoxRecorder boxes;
        QStringList diagnostics;
        CDatabaseSession::SetDiagnosticsHandler(
            [&](const QString& t, CDatabaseSession::Notice) { diagnostics << t; });
        const auto forget = qScopeGuard([] { CDatabaseSession::SetDiagnosticsHandler({}); });
        // A closed session whose server is away makes the call fail.
        const ConnectionSettings settings = ApplicationSession().GetConnectionSettings();
        ApplicationSession().DisconnectDatabase();
        ApplicationSession().SetConnectionSettings(TestDatabase::UnreachableSettings());
        CDlgLogin dialog;
        dialog.show();
        dialog.GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_ID)->setText("demo");
        dialog.GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_PASSWORD)->setText("demo1234");
        dialog.GetDlgItem<QPushButton>(CDlgLogin::IDC_LOGIN)->click();
        QCOMPARE(diagnostics, QStringList());
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("서버에 접속할수 없습니다.")});
        QCOMPARE(boxes.Boxes().front().caption, QStringLiteral("Tolvane"));
        QCOMPARE(boxes.Boxes().front().icon, MsgIcon::Exclamation);
        QVERIFY(!ApplicationSession().IsConnected());
        // Back, the server answers the next attempt at once.
        ApplicationSession().SetConnectionSettings(settings);
        dialog.GetDlgItem<QPushButton>(CDlgLogin::IDC_LOGIN)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(ApplicationSession().IsConnected());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
