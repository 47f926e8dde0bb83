#include "widgets/ComposingLineEdit.h"

#include <QInputMethodEvent>

CComposingLineEdit::CComposingLineEdit(const QString& text, QWidget* parent)
    : QLineEdit(text, parent), m_strReported(text)
{
    connect(this, &QLineEdit::textChanged, this, &CComposingLineEdit::Report);
}

QString CComposingLineEdit::ComposedText() const
{
    if (m_strComposing.isEmpty())
        return text();
    return text().insert(cursorPosition(), m_strComposing);
}

void CComposingLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Known before the edit takes the event: a commit in it changes the
    // text, and the text's change is reported with the new syllable already.
    m_strComposing = event->preeditString();
    QLineEdit::inputMethodEvent(event);
    Report();
}

void CComposingLineEdit::Report()
{
    const QString composed = ComposedText();
    if (composed == m_strReported)
        return;
    m_strReported = composed;
    Q_EMIT composedTextChanged(composed);
}
