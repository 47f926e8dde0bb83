#include "widgets/DataExchange.h"

#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

CDataExchange::CDataExchange(QWidget* dialog, bool saveAndValidate)
    : m_pDialog(dialog), m_bSaveAndValidate(saveAndValidate)
{
}

QWidget* CDataExchange::Control(int id) const
{
    return m_pDialog->findChild<QWidget*>(QString::number(id));
}

void CDataExchange::Fail(QWidget* control, const QString& message)
{
    m_bFailed = true;
    ShowMessageBox(message, QString(), MsgButtons::Ok, MsgIcon::Exclamation, m_pDialog);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

void CDataExchange::Text(int id, QString& value)
{
    if (m_bFailed)
        return;
    QWidget* control = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (m_bSaveAndValidate) {
            value = edit->text();
        } else {
            edit->setText(value);
            // Its beginning in view, as the desktop's edits show a text put
            // in them: a name wider than its field loses its end, not its
            // first syllables.
            edit->setCursorPosition(0);
        }
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
        if (m_bSaveAndValidate)
            value = text->toPlainText();
        else
            text->setPlainText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (m_bSaveAndValidate)
            value = combo->currentText();
        else
            combo->setCurrentText(value);
    } else if (control) {
        if (m_bSaveAndValidate)
            value = control->windowTitle();
        else
            control->setWindowTitle(value);
    }
}

void CDataExchange::Int(int id, int& value)
{
    if (m_bFailed)
        return;
    if (!m_bSaveAndValidate) {
        QString text = QString::number(value);
        Text(id, text);
        return;
    }
    QString text;
    Text(id, text);
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok) {
        Fail(Control(id), QStringLiteral("정수를 입력하십시오."));
        return;
    }
    value = number;
}

void CDataExchange::Check(int id, int& value)
{
    if (m_bFailed)
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) {
        if (m_bSaveAndValidate)
            value = button->isChecked() ? 1 : 0;
        else
            button->setChecked(value != 0);
    }
}

void CDataExchange::DateTime(int id, QDateTime& value)
{
    if (m_bFailed)
        return;
    auto* picker = qobject_cast<QDateTimeEdit*>(Control(id));
    if (!picker)
        return;
    if (m_bSaveAndValidate)
        value = QDateTime(picker->date(), value.time());
    else
        picker->setDate(value.date());
}
