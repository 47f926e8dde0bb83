#include "widgets/DataExchange.h"

#include "widgets/MessageBox.h"
#include "widgets/TextLimit.h"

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
    // Selecting the text lets the next key replace the bad entry; a null control passes through,
    // as qobject_cast of null gives null.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

void CDataExchange::Fail(int id, const QString& message)
{
    if (!m_bFailed)
        Fail(Control(id), message);
}

namespace {

// 을 after a final consonant, 를 after a vowel; 을(를) when the word does
// not end in a Hangul syllable.
QString ObjectParticle(const QString& word)
{
    const char16_t last = word.isEmpty() ? 0 : word.back().unicode();
    if (last < 0xAC00 || last > 0xD7A3)
        return QStringLiteral("을(를)");
    return (last - 0xAC00) % 28 != 0 ? QStringLiteral("을") : QStringLiteral("를");
}

} // namespace

void CDataExchange::Required(int id, const QString& value, const QString& fieldName)
{
    if (m_bSaveAndValidate && value.trimmed().isEmpty())
        Fail(id, QStringLiteral("%1%2 입력하십시오.").arg(fieldName, ObjectParticle(fieldName)));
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
            KeepWhole(edit, int(value.size()));
            edit->setText(value);
            // Its beginning in view, as the desktop's edits show a text put
            // in them: a name wider than its field loses its end, not its
            // first syllables.
            edit->setCursorPosition(0);
        }
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
        if (m_bSaveAndValidate)
            value = text->toPlainText();
        else {
            KeepWhole(text, int(value.size()));
            text->setPlainText(value);
        }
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
    // Surrounding blanks are accepted, so " 12 " gives 12; "12.5", an empty text or a number
    // beyond int fails and leaves the value alone.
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
    // Any nonzero value checks the button but is read back as 1, so 5 returns as 1.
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
