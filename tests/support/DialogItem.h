#pragma once

#include "widgets/OnePress.h"

#include <QGuiApplication>
#include <QString>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QtGlobal>
#include <QtTest>

// A dialog's control by its id (the object name its template gives it). A
// missing control ends the test program: the id is the test's mistake.
template <class T> T* Item(const QWidget& dialog, int id)
{
    T* control = dialog.findChild<T*>(QString::number(id));
    if (!control)
        qFatal("no control %d", id);
    return control;
}

template <class T> T* Item(const QWidget* dialog, int id)
{
    return Item<T>(*dialog, id);
}

// Lets the desktop's double-click interval pass, so that the next press of a
// write button is a press of its own, not the second click of the last one
// (which the console drops).
inline void WaitPastDoubleClick()
{
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
}

// A write button's handler drops the presses queued while it ran as the
// event loop delivers them: the test's own press right after it (sent at
// once, not queued) waits until they have gone by.
inline void WaitPastDroppedPresses()
{
    QTRY_VERIFY(!DroppingQueuedPresses());
}
