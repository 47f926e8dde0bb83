#include "widgets/OnePress.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStyleHints>
#include <QThread>

namespace {

// Drops presses from the moment it is armed until everything queued before
// has been delivered. A marker posted behind the queue (at the lowest
// priority) arrives once the events posted before it have; the window
// system's input queued meanwhile is handed out in the same pass of the
// event loop, possibly after it, so the marker posts itself once more and
// the presses go by until it arrives in the next pass. No loop of its own:
// the window's event loop delivers what it drops.
class PressFilter : public QObject
{
public:
    void Arm()
    {
        if (m_nMarkers++ == 0)
            QCoreApplication::instance()->installEventFilter(this);
        QCoreApplication::postEvent(this, new QEvent(kFirstMarker), Qt::LowEventPriority);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == kFirstMarker) {
            // Posted during this pass: delivered in the next one.
            QCoreApplication::postEvent(this, new QEvent(kLastMarker), Qt::LowEventPriority);
        } else if (event->type() == kLastMarker && --m_nMarkers == 0) {
            QCoreApplication::instance()->removeEventFilter(this);
        }
    }

private:
    static constexpr QEvent::Type kFirstMarker = QEvent::Type(QEvent::User + 0x0b1);
    static constexpr QEvent::Type kLastMarker = QEvent::Type(QEvent::User + 0x0b2);

    int m_nMarkers = 0; // armings whose last marker has not arrived

public:
    bool Armed() const { return m_nMarkers > 0; }
};

// A press from its handler's start until its last hold is let go.
struct Press
{
    std::function<void()> ended;

    ~Press()
    {
        // Ends where the last hold goes, on the window's thread where the
        // continuations run (a hold let go elsewhere is passed back to it).
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            ended();
            return;
        }
        const auto end = [ended = std::move(ended)] {
            ended();
            // What was pressed while the window's thread was busy goes by.
            DropQueuedPresses();
        };
        if (QThread::currentThread() == app->thread())
            end();
        else
            QMetaObject::invokeMethod(app, end, Qt::QueuedConnection);
    }
};

// The press whose handler runs now; the window's thread only.
std::weak_ptr<Press> g_currentPress;

QPointer<PressFilter> g_pressFilter;

} // namespace

void DropQueuedPresses()
{
    if (!g_pressFilter) {
        g_pressFilter = new PressFilter;
        g_pressFilter->setParent(QCoreApplication::instance());
    }
    g_pressFilter->Arm();
}

bool DroppingQueuedPresses()
{
    return g_pressFilter && g_pressFilter->Armed();
}

bool SecondClickOfDoubleClick(QElapsedTimer& last)
{
    // A rejected press leaves the timer alone: with an interval of 400 ms and presses at 0, 300
    // and 450 ms, the second is dropped and the third counts.
    if (last.isValid() &&
        last.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval())
        return true;
    last.start();
    return false;
}

std::shared_ptr<void> HoldPress()
{
    return g_currentPress.lock();
}

void RunOnePress(const std::function<void()>& handler, std::function<void()> ended)
{
    auto press = std::make_shared<Press>();
    press->ended = std::move(ended);
    const std::weak_ptr<Press> outer = g_currentPress;
    g_currentPress = press;
    handler();
    g_currentPress = outer;
}
