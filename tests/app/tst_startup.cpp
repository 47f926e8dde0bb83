// Start-up from settings file to main window, against the reference database.
#include "app/MainFrame.h"
#include "app/TolvaneApp.h"
#include "dialogs/DlgLogin.h"
#include "support/ModalDriver.h"
#include "support/SessionHandle.h"
#include "support/TestDatabase.h"
#include "widgets/FileDialog.h"
#include "widgets/MessageBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

// "예(&Y)" as the operator reads it: "예".
QString WithoutMnemonic(QString text)
{
    // The group has to go before the lone ampersand: with the ampersand removed first, "예(&Y)"
    // would become "예(Y)", which the pattern no longer matches. The second step serves texts such
    // as "&Open", which becomes "Open".
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
    return text.remove(QLatin1Char('&'));
}

// The cast is unchecked, so this may only be called from a handler registered under "CDlgLogin".
// Both fields are filled before the click because click() emits its signal at once.
void TypeLogin(QDialog* dialog, const QString& id, const QString& password)
{
    auto* login = static_cast<CDlgLogin*>(dialog);
    login->GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_ID)->setText(id);
    login->GetDlgItem<QLineEdit>(CDlgLogin::IDC_EDIT_PASSWORD)->setText(password);
    login->GetDlgItem<QPushButton>(CDlgLogin::IDC_LOGIN)->click();
}

class TestStartup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        theApp.CloseMainWindow();
        ApplicationSession().DisconnectDatabase();
        ApplicationSession().LogOut();
    }

    void loginOpensMaximisedMainWindow()
    {
        theApp.m_strSettingsFile =
            WriteSettingsFile(m_dir.path(), TestDatabase::Instance().Settings());
        MessageBoxRecorder boxes;
        ModalDriver driver;
        driver.handlers["CDlgLogin"] = [](QDialog* d) { TypeLogin(d, "demo", "demo1234"); };
        QVERIFY(theApp.InitInstance());
        QCOMPARE(driver.seen, QStringList{"CDlgLogin"});
        QVERIFY(boxes.Boxes().empty());
        QVERIFY(ApplicationSession().IsConnected());
        QVERIFY(theApp.m_pMainFrame && theApp.m_pDoc);
        QVERIFY(theApp.m_pMainFrame->isVisible());
        QVERIFY(theApp.m_pMainFrame->windowState() & Qt::WindowMaximized);
        // Where nothing honours maximising, the window keeps its normal
        // geometry: the whole available screen, not a corner.
        QCOMPARE(theApp.m_pMainFrame->normalGeometry(),
                 theApp.m_pMainFrame->screen()->availableGeometry());
        QCOMPARE(theApp.m_pMainFrame->windowTitle(), QStringLiteral("Brisvale 관리자"));
        // The database records the operator with every change from here on.
        QCOMPARE(ApplicationSession().Operator(), QStringLiteral("demo"));
        QVERIFY(ExecuteProcedureReturn(ProcedureCall(
                    "bp_SetCompanyCash", {1, 1000, QStringLiteral("시작 후 충전")})) > 0);
        QVERIFY(WaitUntilInDatabase(
            "(SELECT operator_id FROM change_history ORDER BY change_code DESC LIMIT 1) = 'demo'"));
    }

    // Qt's own texts are Korean after start-up, whatever the machine's
    // language: a question box's buttons and the file dialog's labels.
    void qtTextsAreKorean()
    {
        theApp.m_strSettingsFile =
            WriteSettingsFile(m_dir.path(), TestDatabase::Instance().Settings());
        ModalDriver driver;
        driver.handlers["CDlgLogin"] = [](QDialog* d) { TypeLogin(d, "demo", "demo1234"); };
        QStringList buttons;
        QStringList labels;
        // Sorting makes the result independent of the platform's button order: the three answers
        // always come out as "아니요", "예", "취소". Hidden buttons are left out because the operator
        // cannot see them.
        const auto shown = [](const QList<QAbstractButton*>& found) {
            QStringList texts;
            for (const QAbstractButton* button : found)
                if (button->isVisible())
                    texts << WithoutMnemonic(button->text());
            texts.sort();
            return texts;
        };
        // The texts are read while the box is still open; reject() then ends it so that
        // ShowMessageBox() can return.
        driver.handlers["QMessageBox"] = [&](QDialog* d) {
            buttons = shown(d->findChildren<QAbstractButton*>());
            d->reject();
        };
        driver.handlers["QFileDialog"] = [&](QDialog* d) {
            for (const QLabel* label : d->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty())
                    labels << WithoutMnemonic(label->text());
            // The search covers direct children only, so buttons nested in a button box are missed
            // here and are collected by the loop that follows.
            labels << shown(
                d->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly));
            for (const QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
                labels << shown(box->buttons());
            d->reject();
        };
        QVERIFY(theApp.InitInstance());
        ShowMessageBox(QStringLiteral("진행하시겠습니까?"), QString(), MsgButtons::YesNoCancel,
                       MsgIcon::Exclamation, theApp.m_pMainFrame);
        QCOMPARE(buttons, (QStringList{"아니요", "예", "취소"}));
        ChooseOpenFile(theApp.m_pMainFrame, {QStringLiteral("JPG (*.jpg)")}, QString());
        // These are the texts Qt shows without a translation. An empty list would pass this loop
        // too, so the check for "취소" after it also proves that labels were collected.
        for (const char* english : {"Look in:", "File name:", "Files of type:", "Cancel", "Open"})
            QVERIFY2(!labels.contains(QLatin1String(english)), qPrintable(labels.join('|')));
        QVERIFY2(labels.contains(QStringLiteral("취소")), qPrintable(labels.join('|')));
        // A default-constructed QLocale takes the application's default locale, so this checks the
        // default and not just the dialogs.
        QCOMPARE(QLocale().language(), QLocale::Korean);
    }

    void mismatchThenCancelEndsStartUp()
    {
        theApp.m_strSettingsFile =
            WriteSettingsFile(m_dir.path(), TestDatabase::Instance().Settings());
        MessageBoxRecorder boxes;
        ModalDriver driver;
        driver.handlers["CDlgLogin"] = [](QDialog* d) {
            TypeLogin(d, "demo", "wrong");
            d->reject();
        };
        QVERIFY(!theApp.InitInstance());
        QCOMPARE(boxes.Texts(), QStringList{"아이디나 비밀번호가 일치하지 않습니다."});
        QVERIFY(!theApp.m_pMainFrame);
        QCOMPARE(ApplicationSession().Operator(), QString());
    }

    void unreachableDatabaseEndsBeforeLogin()
    {
        theApp.m_strSettingsFile =
            WriteSettingsFile(m_dir.path(), TestDatabase::UnreachableSettings());
        MessageBoxRecorder boxes;
        ModalDriver driver;
        QVERIFY(!theApp.InitInstance());
        QTest::qWait(50);
        QVERIFY(driver.seen.isEmpty());
        QCOMPARE(boxes.Texts(), QStringList{"서버에 접속할수 없습니다."});
        QCOMPARE(boxes.Boxes().front().icon, MsgIcon::Exclamation);
        QCOMPARE(boxes.Boxes().front().caption, QStringLiteral("Tolvane"));
        QVERIFY(!ApplicationSession().IsConnected());
        QVERIFY(TestSessionHandle::Connection(ApplicationSession()) == SQL_NULL_HDBC);
        QVERIFY(!theApp.m_pMainFrame);
    }

    void passwordReadableByOthersIsRefused()
    {
        const QString path = WriteSettingsFile(m_dir.path(), TestDatabase::Instance().Settings(),
                                               {QStringLiteral("password=secret")});
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
        theApp.m_strSettingsFile = path;
        MessageBoxRecorder boxes;
        ModalDriver driver;
        QVERIFY(!theApp.InitInstance());
        QVERIFY(driver.seen.isEmpty());
        QCOMPARE(boxes.Boxes().size(), size_t(1));
        QVERIFY(boxes.Texts().front().contains(QStringLiteral("다른 사용자")));
        QVERIFY(!boxes.Texts().front().contains(QStringLiteral("secret")));
        QVERIFY(!ApplicationSession().IsConnected());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
