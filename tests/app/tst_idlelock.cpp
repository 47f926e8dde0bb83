// The idle lock on real windows and the reference database: the console
// covers the main window and an open editor after the idle limit without an
// action, keeps what was typed, takes back only the same operator's
// password (a new login, with a token that binds again), tells the
// database of the operator's work at most once a touch interval and only
// after an action, and locks when the database ends the login elsewhere.
#include "app/IdleLock.h"
#include "app/MainFrame.h"
#include "app/TolvaneApp.h"
#include "db/CallRefusal.h"
#include "db/Statement.h"
#include "dialogs/DlgSetPowerLink.h"
#include "dialogs/DlgUnlock.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QtTest>

namespace {

constexpr qint64 kMinute = 60 * 1000;

// The window's cover, when the window is covered: what the operator sees
// wherever the window is looked at.
QWidget* CoverOf(QWidget* window)
{
    QWidget* top = window->childAt(window->rect().center());
    return top && top->objectName() == QLatin1String("lockCover") ? top : nullptr;
}

// Gives the lock dialog a password and presses "잠금 해제".
void Unlock(CIdleLock& lock, const QString& password)
{
    CDlgUnlock* dialog = lock.LockDialog();
    QVERIFY(dialog);
    dialog->GetDlgItem<QLineEdit>(CDlgUnlock::IDC_PASSWORD)->setText(password);
    dialog->GetDlgItem<QPushButton>(CDlgUnlock::IDC_UNLOCK)->click();
}

// Counts the session's calls of a procedure, from its debug log lines.
QStringList g_loggedCalls;
QtMessageHandler g_previousHandler = nullptr;
void RecordCalls(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("tolvane.db") &&
        message.contains(QStringLiteral(" returned ")))
        g_loggedCalls << message.section(QLatin1Char(' '), 0, 0);
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

class TestIdleLock : public QObject
{
    Q_OBJECT
    qint64 m_now = 0;

    void StartLock(CIdleLock& lock)
    {
        lock.SetClock([this] { return m_now; });
        lock.Start();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestDatabase::Instance().Exec(
            "INSERT INTO operators (operator_id, password_hash, name) "
            "VALUES ('lee', crypt('Lee-pass1', gen_salt('bf', 4)), '이')"));
        QVERIFY(ConnectApplication());
    }

    void locksAfterTheIdleLimitAndKeepsWhatWasTyped()
    {
        MessageBoxRecorder boxes;
        LoadedDocument document;
        CMainFrame frame;
        frame.resize(1000, 700);
        frame.show();
        CDlgSetPowerLink editor(&frame);
        editor.m_nShopCode = 1;
        editor.m_strShopName = QStringLiteral("업체");
        editor.open();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QString editorTitle = editor.windowTitle();
        auto* order = editor.GetDlgItem<QLineEdit>(CDlgSetPowerLink::IDC_AD_ORDER);

        CIdleLock lock(ApplicationSession());
        // The limit is the database's for this login.
        QCOMPARE(lock.IdleLimit(), 30 * kMinute);
        StartLock(lock);
        order->selectAll();
        QTest::keyClicks(order, QStringLiteral("17"));
        m_now += 29 * kMinute;
        lock.CheckIdle();
        QVERIFY(!lock.IsLocked());
        // An action starts the time again.
        QTest::keyClick(order, Qt::Key_End);
        m_now += 29 * kMinute;
        lock.CheckIdle();
        QVERIFY(!lock.IsLocked());
        m_now += 1 * kMinute;
        lock.CheckIdle();
        QVERIFY(lock.IsLocked());

        // Both windows are covered, their titles too; the lock asks the same
        // operator's password and blocks the rest of the console.
        for (QWidget* window : {static_cast<QWidget*>(&frame), static_cast<QWidget*>(&editor)}) {
            QWidget* cover = CoverOf(window);
            QVERIFY(cover);
            QCOMPARE(cover->geometry(), window->rect());
            QCOMPARE(window->windowTitle(), QStringLiteral("Tolvane - 잠김"));
        }
        CDlgUnlock* dialog = lock.LockDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        auto* id = dialog->GetDlgItem<QLineEdit>(CDlgUnlock::IDC_ID);
        QCOMPARE(id->text(), QStringLiteral("demo"));
        QVERIFY(id->isReadOnly());
        QCOMPARE(dialog->GetDlgItem<QLabel>(CDlgUnlock::IDC_REASON)->text(),
                 CIdleLock::IdleReason(30 * kMinute));
        // Esc leaves it locked.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());

        // Another operator's password does not continue these windows.
        Unlock(lock, QStringLiteral("Lee-pass1"));
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("비밀번호가 일치하지 않습니다.")});
        QVERIFY(lock.IsLocked());
        QVERIFY(CoverOf(&editor));

        QSignalSpy unlocked(&lock, &CIdleLock::Unlocked);
        WaitPastDoubleClick();
        Unlock(lock, QStringLiteral("demo1234"));
        QVERIFY(!lock.IsLocked());
        QCOMPARE(unlocked.size(), 1);
        QVERIFY(!CoverOf(&frame));
        QVERIFY(!CoverOf(&editor));
        QCOMPARE(editor.windowTitle(), editorTitle);
        QCOMPARE(frame.windowTitle(), QStringLiteral("Brisvale 관리자"));
        QVERIFY(editor.isVisible());
        QCOMPARE(order->text(), QStringLiteral("17"));
        QCOMPARE(ApplicationSession().Operator(), QStringLiteral("demo"));

        // The new login's token binds the operator on a new connection.
        QVERIFY(TestDatabase::Instance().EndOtherConnections());
        ApplicationSession().TouchLogin(); // finds the connection gone and opens another
        QCOMPARE(ApplicationSession().TouchLogin(), 1);
        editor.reject();
    }

    void endingFromTheLockAsksFirst()
    {
        MessageBoxRecorder boxes;
        CIdleLock lock(ApplicationSession());
        StartLock(lock);
        int ended = 0;
        lock.SetEndConsole([&ended] { ++ended; });
        lock.Lock(QStringLiteral("잠김"));
        auto* end = lock.LockDialog()->GetDlgItem<QPushButton>(CDlgUnlock::IDC_END);
        boxes.SetNextAnswer(QMessageBox::No);
        end->click();
        QCOMPARE(ended, 0);
        QVERIFY(lock.IsLocked());
        end->click(); // the default answer: Yes
        QCOMPARE(ended, 1);
        QCOMPARE(boxes.Boxes().size(), size_t(2));
        QCOMPARE(boxes.Boxes().front().buttons, MsgButtons::YesNo);
    }

    void touchesTheDatabaseOnlyAfterActionsAndSeldom()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tolvane.db.debug=true"));
        g_loggedCalls.clear();
        g_previousHandler = qInstallMessageHandler(RecordCalls);
        const auto restore = qScopeGuard([] {
            qInstallMessageHandler(g_previousHandler);
            QLoggingCategory::setFilterRules(QString());
        });
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CIdleLock lock(ApplicationSession());
        lock.SetTouchInterval(5 * kMinute);
        StartLock(lock);
        auto act = [&](qint64 minutes) {
            m_now += minutes * kMinute;
            QTest::keyClick(&window, Qt::Key_A);
            QTest::mouseMove(&window, QPoint(10 + int(minutes), 10));
            QCoreApplication::processEvents();
        };
        act(1); // a minute after the login: too soon
        act(5); // six minutes: one touch
        act(1);
        act(1);
        QCOMPARE(g_loggedCalls, QStringList{QStringLiteral("bp_TouchLogin")});
        // Idle time touches nothing, however long.
        m_now += 12 * kMinute;
        lock.CheckIdle();
        QCoreApplication::processEvents();
        QCOMPARE(g_loggedCalls.size(), 1);
        act(0);
        QCOMPARE(g_loggedCalls.size(), 2);
        QVERIFY(!lock.IsLocked());
    }

    void aLoginElsewhereIsToldAndLocks()
    {
        MessageBoxRecorder boxes;
        QWidget window;
        window.show();
        CIdleLock lock(ApplicationSession());
        StartLock(lock);
        // As the console wires it: what the session tells reaches the lock.
        theApp.m_pIdleLock = &lock;
        CDatabaseSession::SetDiagnosticsHandler(
            [](const QString& text, CDatabaseSession::Notice kind) {
                theApp.OnSessionNotice(text, kind);
            });
        const auto unwire = qScopeGuard([] {
            theApp.m_pIdleLock = nullptr;
            CDatabaseSession::SetDiagnosticsHandler({});
        });

        // The same operator logs in on another console: this login ends (one
        // console per operator, as a service's database has it).
        QVERIFY(TestDatabase::Instance().Exec(
            "UPDATE console_settings SET value = '1' WHERE key = 'logins_per_operator'"));
        const auto allowMany = qScopeGuard([] {
            TestDatabase::Instance().Exec(
                "UPDATE console_settings SET value = '0' WHERE key = 'logins_per_operator'");
        });
        CDatabaseSession other;
        QVERIFY(ConnectTestSession(other));
        auto read = [] {
            CStatement statement(ApplicationSession());
            statement.BindColumns({ColumnType::Long});
            const bool ran = SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
                statement, ProcedureCall(QStringLiteral("bp_SelectShopData"), {0})));
            statement.Close();
            return ran;
        };
        QVERIFY(!read());
        // Told first, in the database's words, with no diagnostics; locked.
        QVERIFY(lock.IsLocked());
        QTRY_COMPARE(boxes.Texts(), QStringList{LoggedInElsewhereText()});
        QVERIFY(CoverOf(&window));
        QCOMPARE(lock.LockDialog()->GetDlgItem<QLabel>(CDlgUnlock::IDC_REASON)->text(),
                 LoggedInElsewhereText());

        Unlock(lock, QStringLiteral("demo1234"));
        QVERIFY(!lock.IsLocked());
        QVERIFY(read());
        // The other console's login has ended in turn.
        QCOMPARE(other.TouchLogin(), 0);
    }
};

QTEST_MAIN(TestIdleLock)
#include "tst_idlelock.moc"
