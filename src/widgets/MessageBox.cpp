/*
 * Shows a message box and returns the button that closed it, logging the text beforehand and the
 * answer afterwards. ShowMessageBox maps the console's button and icon values to Qt's, unless a
 * MessageBoxRecorder is installed: then the box is stored and answered at once, and no QMessageBox
 * is made. Recorders are chained through m_pPrevious with the newest in use, so they have to go in
 * reverse order of creation.
 */
#include "widgets/MessageBox.h"

#include "log/Log.h"

#include <QApplication>

namespace {

MessageBoxRecorder* g_pRecorder = nullptr;

QMessageBox::StandardButtons ButtonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Also the recorder's answer when its queue is empty, so such a box ends as if Enter had been
// pressed in it.
QMessageBox::StandardButton DefaultButtonOf(MsgButtons buttons)
{
    return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? QMessageBox::Ok
                                                                        : QMessageBox::Yes;
}

QMessageBox::Icon IconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString ApplicationTitle()
{
    return QStringLiteral("Tolvane");
}

int ShowMessageBox(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon,
                   QWidget* owner)
{
    const QString title = caption.isNull() ? ApplicationTitle() : caption;
    // Whoever supports the operators reads afterwards what the operator was
    // told; the upload, the search and the diagnostics all end up here.
    if (icon == MsgIcon::Exclamation || icon == MsgIcon::Error)
        qCWarning(lcUi).noquote().nospace() << "message box [" << title << "] " << text;
    else
        qCInfo(lcUi).noquote().nospace() << "message box [" << title << "] " << text;
    // Filled in before the recorder is asked, so a recorded box shows the owner that a real one
    // would have had.
    if (!owner)
        owner = QApplication::activeWindow();
    int answer = 0;
    if (g_pRecorder) {
        answer = g_pRecorder->Answer({text, title, buttons, icon, owner});
    } else {
        QMessageBox box(IconOf(icon), title, text, ButtonsOf(buttons), owner);
        box.setDefaultButton(DefaultButtonOf(buttons));
        // Escape counts as No here, although Enter gives Yes.
        if (buttons == MsgButtons::YesNo)
            box.setEscapeButton(QMessageBox::No);
        answer = box.exec();
    }
    qCDebug(lcUi) << "message box answered" << QMessageBox::StandardButton(answer);
    return answer;
}

MessageBoxRecorder::MessageBoxRecorder() : m_pPrevious(g_pRecorder)
{
    g_pRecorder = this;
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    g_pRecorder = m_pPrevious;
}

QStringList MessageBoxRecorder::Texts() const
{
    QStringList texts;
    for (const Box& box : m_boxes)
        texts << box.text;
    return texts;
}

int MessageBoxRecorder::Answer(const Box& box)
{
    // Stored before the queue is read, so boxes that get the default answer are listed as well.
    // Clear empties this list but leaves queued answers in place.
    m_boxes.push_back(box);
    if (m_answers.empty())
        return DefaultButtonOf(box.buttons);
    const QMessageBox::StandardButton answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
