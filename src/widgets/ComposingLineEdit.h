#pragma once

#include <QLineEdit>

// A line edit that tells, as the operator types, the text a Korean edit on
// the desktop shows: the committed text with the syllable the input method
// is composing at the cursor. An as-you-type filter on it follows every key
// (ㄱ ㅣ ㅁ filters by 김 while 김 is still being composed); the edit's own
// text, undo and cursor stay the committed ones, as in any QLineEdit.
class CComposingLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CComposingLineEdit(const QString& text, QWidget* parent = nullptr);

    // The committed text with what is being composed at the cursor.
    QString ComposedText() const;

Q_SIGNALS:
    // The composed text changed: a key composed, committed or cancelled
    // (Esc), or the text changed otherwise.
    void composedTextChanged(const QString& text);

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void Report();

    QString m_strComposing;
    QString m_strReported;
};
