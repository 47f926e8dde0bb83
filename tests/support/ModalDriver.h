#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>

// Answers every modal dialog that appears while it exists, recording its
// class name. A handler registered for the class acts on the dialog;
// other dialogs are rejected. A progress window asks nothing: it is left
// to close by itself, unrecorded.
class ModalDriver : public QObject
{
public:
    std::map<QString, std::function<void(QDialog*)>> handlers;
    QStringList seen;

    ModalDriver()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog == m_pLast ||
                dialog->inherits("CUploadProgressDialog"))
                return;
            m_pLast = dialog;
            const QString name = QString::fromLatin1(dialog->metaObject()->className());
            seen << name;
            const auto handler = handlers.find(name);
            if (handler != handlers.end())
                handler->second(dialog);
            else
                dialog->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    // Goes null with the dialog, so that a later one made at the same
    // address is answered too.
    QPointer<QDialog> m_pLast;
};
