#include "app/IdleLock.h"

#include "core/ListReader.h"
#include "db/CallRefusal.h"
#include "db/DatabaseSession.h"
#include "dialogs/DlgUnlock.h"
#include "log/Log.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QMessageBox>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// Checks for the idle limit this often at most (a lock a few seconds late is
// no matter; a busy timer is).
constexpr qint64 kLongestCheckInterval = 5000;

const QString kEndedReason =
    QStringLiteral("로그인이 끝났습니다. 계속하려면 비밀번호를 다시 입력하십시오.");

// What covers a locked window: nothing of it shows through.
class CLockCover : public QWidget
{
public:
    explicit CLockCover(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("lockCover"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(window->rect());
        window->installEventFilter(this);
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("화면이 잠겨 있습니다."));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // A child added to the window later (a view made meanwhile) stays below.
        if (watched == parent() && event->type() == QEvent::ChildAdded)
            QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }
};

bool IsOperatorAction(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

CIdleLock::CIdleLock(CDatabaseSession& session, QObject* parent)
    : QObject(parent), m_session(session),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    connect(&m_checkTimer, &QTimer::timeout, this, &CIdleLock::CheckIdle);
    m_endConsole = [this] {
        // The database ends the login and its tokens (bp_Logout).
        m_session.LogOut();
        QCoreApplication::exit(0);
    };
}

CIdleLock::~CIdleLock()
{
    if (m_bStarted)
        qApp->removeEventFilter(this);
    for (const Covered& covered : m_covered)
        delete covered.cover.data();
    delete m_pDialog.data();
}

CDlgUnlock* CIdleLock::LockDialog() const
{
    return m_pDialog;
}

qint64 CIdleLock::Now() const
{
    return m_clock();
}

void CIdleLock::SetIdleLimit(qint64 msecs)
{
    m_nIdleLimit = msecs;
    if (m_bStarted)
        m_checkTimer.start(int(std::clamp<qint64>(IdleLimit() / 4, 10, kLongestCheckInterval)));
}

qint64 CIdleLock::IdleLimit() const
{
    if (m_nIdleLimit > 0)
        return m_nIdleLimit;
    const int minutes =
        m_session.Login().known ? m_session.Login().idleMinutes : LoginInfo::kDefaultIdleMinutes;
    return qint64(minutes) * 60 * 1000;
}

QString CIdleLock::IdleReason(qint64 limitMsecs)
{
    const qint64 minutes = std::max<qint64>(1, limitMsecs / 60000);
    return QStringLiteral("%1분 동안 사용하지 않아 화면을 잠갔습니다. 계속하려면 비밀번호를 "
                          "입력하십시오.")
        .arg(minutes);
}

void CIdleLock::Start()
{
    if (!m_bStarted)
        qApp->installEventFilter(this);
    m_bStarted = true;
    m_nLastAction = m_nLastTouch = Now();
    SetIdleLimit(m_nIdleLimit);
}

bool CIdleLock::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (IsOperatorAction(type) && watched->isWidgetType()) {
        OnAction();
    } else if (type == QEvent::Show && m_bLocked && watched->isWidgetType()) {
        // A dialog opened while locked (a list's notice of a window behind)
        // is covered too; the lock's own boxes are not.
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window != m_pDialog && !qobject_cast<QMessageBox*>(window) &&
            !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip))
            Cover(window);
    }
    return QObject::eventFilter(watched, event);
}

void CIdleLock::OnAction()
{
    if (m_bLocked)
        return;
    const qint64 now = Now();
    m_nLastAction = now;
    if (now - m_nLastTouch >= m_nTouchInterval && !m_bTouchQueued) {
        // Not inside the event's own handling: the call runs once it is done.
        m_bTouchQueued = true;
        QTimer::singleShot(0, this, &CIdleLock::Touch);
    }
}

void CIdleLock::Touch()
{
    m_bTouchQueued = false;
    // A list being read has the session: the next action tries again.
    if (m_bLocked || m_session.Operator().isEmpty() || ApplicationListReader().IsReading())
        return;
    const int result = m_session.TouchLogin();
    m_nLastTouch = Now();
    if (result == 0 && !m_bLocked)
        Lock(kEndedReason);
}

void CIdleLock::CheckIdle()
{
    if (m_bLocked || !m_bStarted)
        return;
    const qint64 now = Now();
    // A clock set back leaves no negative idle time.
    if (now < m_nLastAction)
        m_nLastAction = now;
    if (now - m_nLastAction >= IdleLimit()) {
        qCInfo(lcApp) << "the console locked itself after the idle limit";
        Lock(IdleReason(IdleLimit()));
    }
}

void CIdleLock::Cover(QWidget* window)
{
    for (const Covered& covered : m_covered)
        if (covered.window == window)
            return;
    Covered covered{window, new CLockCover(window), window->windowTitle()};
    window->setWindowTitle(QStringLiteral("Tolvane - 잠김"));
    m_covered.push_back(std::move(covered));
}

void CIdleLock::Lock(const QString& reason)
{
    if (m_bEnding)
        return;
    if (m_bLocked) {
        if (m_pDialog)
            m_pDialog->SetReason(reason);
        return;
    }
    m_bLocked = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !qobject_cast<QMessageBox*>(window) &&
            window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            Cover(window);
    }
    auto* dialog = new CDlgUnlock(m_session.Operator(), reason);
    m_pDialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::ApplicationModal);
    connect(dialog, &QDialog::accepted, this, &CIdleLock::Unlock);
    connect(dialog, &CDlgUnlock::EndRequested, this, &CIdleLock::End);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void CIdleLock::OnLoginEnded(const QString& text)
{
    if (m_bEnding)
        return;
    if (m_bLocked) {
        if (m_pDialog)
            m_pDialog->SetReason(text);
        return;
    }
    if (text == LoggedInElsewhereText()) {
        // The operator hears why before giving the password; the windows
        // are covered meanwhile. The box waits for the refused call to end.
        Lock(text);
        QTimer::singleShot(0, this, [this, text] {
            ShowMessageBox(text, QString(), MsgButtons::Ok, MsgIcon::Exclamation, m_pDialog);
        });
        return;
    }
    Lock(text);
}

void CIdleLock::Unlock()
{
    for (const Covered& covered : m_covered) {
        delete covered.cover.data();
        if (covered.window)
            covered.window->setWindowTitle(covered.title);
    }
    m_covered.clear();
    if (m_pDialog)
        m_pDialog->deleteLater();
    m_pDialog = nullptr;
    m_bLocked = false;
    m_nLastAction = m_nLastTouch = Now();
    SetIdleLimit(m_nIdleLimit); // the login's limit may have changed
    qCInfo(lcApp) << "the console was unlocked by its operator";
    Q_EMIT Unlocked();
}

void CIdleLock::End()
{
    m_bEnding = true;
    qCInfo(lcApp) << "the console was ended from its lock";
    if (m_endConsole)
        m_endConsole();
}
