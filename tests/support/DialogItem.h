#pragma once

#include <QGuiApplication>
#include <QString>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QtGlobal>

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
