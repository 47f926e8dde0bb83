// Start-up from settings file to main window, against the reference database.
#include "app/MainFrame.h"
#include "app/TolvaneApp.h"
#include "dialogs/DlgLogin.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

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
        theApp.DisconnectDatabase();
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
        QVERIFY(theApp.m_bConnected);
        QVERIFY(theApp.m_pMainFrame && theApp.m_pDoc);
        QVERIFY(theApp.m_pMainFrame->isVisible());
        QVERIFY(theApp.m_pMainFrame->windowState() & Qt::WindowMaximized);
        // Where nothing honours maximising, the window keeps its normal
        // geometry: the whole available screen, not a corner.
        QCOMPARE(theApp.m_pMainFrame->normalGeometry(),
                 theApp.m_pMainFrame->screen()->availableGeometry());
        QCOMPARE(theApp.m_pMainFrame->windowTitle(), QStringLiteral("Brisvale 관리자"));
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
        QVERIFY(!theApp.m_bConnected);
        QVERIFY(theApp.m_hDbc == SQL_NULL_HDBC);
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
        QVERIFY(!theApp.m_bConnected);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
