/*
 * Swallows presses that queued up while a handler was busy, and tells a double-click's second
 * click from a new press. DropQueuedPresses puts a PressFilter on the application object, where it
 * sees events before their receivers do. The filter stays there just for one run through the
 * queue.
 */
#include "widgets/OnePress.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>

namespace {

class PressFilter : public QObject
{
public:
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
};

} // namespace

void DropQueuedPresses()
{
    PressFilter filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    // Timers, repaints and queued calls can run in here as well, so a caller must be ready for
    // other code to run before this returns.
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&filter);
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
