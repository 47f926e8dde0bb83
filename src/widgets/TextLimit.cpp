#include "widgets/TextLimit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

const char* const kLimitProperty = "tolvaneMaxLength";

// QPlainTextEdit has no limit of its own: what goes past it is taken back
// from the end of what was just typed or pasted (the cursor's side).
void CutPlainText(QPlainTextEdit* edit)
{
    const int limit = edit->property(kLimitProperty).toInt();
    const QString text = edit->toPlainText();
    const int excess = int(text.size()) - limit;
    if (limit <= 0 || excess <= 0)
        return;
    QTextCursor cursor = edit->textCursor();
    int end = cursor.position();
    if (end < excess)
        end = int(text.size());
    int start = end - excess;
    // Never half a surrogate pair.
    if (start > 0 && text.at(start).isLowSurrogate())
        --start;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    edit->setTextCursor(cursor);
}

} // namespace

void LimitLength(QWidget* edit, int nMaxLength)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setMaxLength(nMaxLength);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(edit)) {
        const bool first = !text->property(kLimitProperty).isValid();
        text->setProperty(kLimitProperty, nMaxLength);
        if (first)
            QObject::connect(text, &QPlainTextEdit::textChanged, text,
                             [text] { CutPlainText(text); });
    }
}

void KeepWhole(QWidget* edit, int nLength)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        if (nLength > line->maxLength())
            line->setMaxLength(nLength);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(edit)) {
        if (LengthLimit(text) > 0 && nLength > LengthLimit(text))
            text->setProperty(kLimitProperty, nLength);
    }
}

int LengthLimit(const QWidget* edit)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(edit))
        return line->maxLength() == 32767 ? 0 : line->maxLength();
    return edit ? edit->property(kLimitProperty).toInt() : 0;
}
