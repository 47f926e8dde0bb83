#include "widgets/DatePicker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

bool IsTypedDigit(const QKeyEvent* event)
{
    const QString text = event->text();
    return text.size() == 1 && text.front() >= QLatin1Char('0') &&
           text.front() <= QLatin1Char('9') &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool IsTypedSeparator(const QKeyEvent* event)
{
    const QString text = event->text();
    return text.size() == 1 && QStringLiteral("-/. ").contains(text.front());
}

} // namespace

CDatePicker::CDatePicker(QWidget* parent) : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    lineEdit()->installEventFilter(this);
}

void CDatePicker::keyPressEvent(QKeyEvent* event)
{
    if (IsTypedDigit(event)) {
        // The first digit replaces the whole part, wherever the cursor is
        // in it: inserted beside the digits already there it would make no
        // date, and the keystroke would be lost.
        if (!m_bTyping)
            setSelectedSection(currentSection());
        const Section before = currentSection();
        QDateTimeEdit::keyPressEvent(event);
        m_bMovedOn = currentSection() != before;
        m_bTyping = !m_bMovedOn;
        if (m_bMovedOn)
            setSelectedSection(currentSection());
        return;
    }
    if (IsTypedSeparator(event) && m_bMovedOn) {
        // "2026-12-01" typed out: the part moved on after "2026" already.
        m_bMovedOn = false;
        event->accept();
        return;
    }
    m_bTyping = false;
    m_bMovedOn = false;
    QDateTimeEdit::keyPressEvent(event);
    if (IsTypedSeparator(event))
        setSelectedSection(currentSection());
}

void CDatePicker::focusOutEvent(QFocusEvent* event)
{
    m_bTyping = false;
    m_bMovedOn = false;
    QDateTimeEdit::focusOutEvent(event);
}

bool CDatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // A click selects the part under it once the edit has placed its
    // cursor there, as the desktop's date picker does.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
        m_bTyping = false;
        m_bMovedOn = false;
        QTimer::singleShot(0, this, [this] {
            if (!lineEdit()->hasSelectedText())
                setSelectedSection(currentSection());
        });
    }
    return QDateTimeEdit::eventFilter(watched, event);
}
