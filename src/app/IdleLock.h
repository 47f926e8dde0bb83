#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class CDatabaseSession;
class CDlgUnlock;
class QWidget;

// The console's idle lock. Every key and mouse action on any of the
// console's windows counts as the operator's; after the idle limit without
// one (the login's idle_minutes), and whenever the database ends the login,
// the console covers every window it shows (the main window and the open
// dialogs, so that no personal data stays readable) and asks the same
// operator's password (CDlgUnlock). Nothing open is closed, so what was
// typed in an editor stays. While the operator acts, the database hears of
// it now and then (bp_TouchLogin, at most once per touch interval and only
// after an action), so that its own idle limit measures the same idleness.
class CIdleLock : public QObject
{
    Q_OBJECT
public:
    // Milliseconds on a clock that runs on (also while the machine sleeps).
    using Clock = std::function<qint64()>;

    explicit CIdleLock(CDatabaseSession& session, QObject* parent = nullptr);
    ~CIdleLock() override;

    // For tests: the clock, the idle limit (by default the login's
    // idle_minutes), the touch interval (5 minutes) and what ending the
    // console does (by default: bp_Logout, forget the login and leave the
    // event loops).
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetIdleLimit(qint64 msecs);
    void SetTouchInterval(qint64 msecs) { m_nTouchInterval = msecs; }
    void SetEndConsole(std::function<void()> end) { m_endConsole = std::move(end); }
    qint64 IdleLimit() const;

    // Starts watching the operator's actions; the idle time counts from now.
    void Start();
    // Locks when the idle limit has passed since the last action (a timer
    // calls it every few seconds).
    void CheckIdle();
    // Covers the windows and asks the password; `reason` says why.
    void Lock(const QString& reason);
    // The database ended the login (a refused call, a refused token).
    void OnLoginEnded(const QString& text);

    bool IsLocked() const { return m_bLocked; }
    CDlgUnlock* LockDialog() const;

    static QString IdleReason(qint64 limitMsecs);

Q_SIGNALS:
    // The operator gave the password again: the session holds a new login
    // (its rights read again).
    void Unlocked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 Now() const;
    void OnAction();
    void Touch();
    void Cover(QWidget* window);
    void Unlock();
    void End();

    CDatabaseSession& m_session;
    Clock m_clock;
    qint64 m_nIdleLimit = 0; // 0: the login's
    qint64 m_nTouchInterval = 5 * 60 * 1000;
    qint64 m_nLastAction = 0;
    qint64 m_nLastTouch = 0;
    bool m_bStarted = false;
    bool m_bLocked = false;
    bool m_bTouchQueued = false;
    bool m_bEnding = false;
    QTimer m_checkTimer;
    std::function<void()> m_endConsole;
    QPointer<CDlgUnlock> m_pDialog;
    // Each covered window with its cover and the title it had (a title may
    // name a customer).
    struct Covered
    {
        QPointer<QWidget> window;
        QPointer<QWidget> cover;
        QString title;
    };
    std::vector<Covered> m_covered;
};
