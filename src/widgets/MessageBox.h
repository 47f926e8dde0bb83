#pragma once

#include <QMessageBox>
#include <QString>
#include <deque>
#include <vector>

class QWidget;

// Buttons and icons of the console's message boxes.
enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
};

enum class MsgIcon
{
    None,
    Information,
    Exclamation,
    Error,
    Question,
};

// Every message box of the console goes through here. A null caption is the
// application title "Tolvane" (an empty, non-null one stays empty); the
// owner defaults to the active window. Returns the
// QMessageBox::StandardButton that closed the box.
int ShowMessageBox(const QString& text, const QString& caption = QString(),
                   MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                   QWidget* owner = nullptr);

QString ApplicationTitle();

// Test hook: while one exists, boxes are recorded and answered from a queue
// instead of appearing. With nothing queued a box gets its default button
// (OK, or Yes for a Yes/No question).
class MessageBoxRecorder
{
public:
    struct Box
    {
        QString text;
        QString caption;
        MsgButtons buttons;
        MsgIcon icon;
        QWidget* owner;
    };

    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void SetNextAnswer(QMessageBox::StandardButton answer) { m_answers.push_back(answer); }
    const std::vector<Box>& Boxes() const { return m_boxes; }
    QStringList Texts() const;
    void Clear() { m_boxes.clear(); }

private:
    friend int ShowMessageBox(const QString&, const QString&, MsgButtons, MsgIcon, QWidget*);
    int Answer(const Box& box);

    std::vector<Box> m_boxes;
    std::deque<QMessageBox::StandardButton> m_answers;
    MessageBoxRecorder* m_pPrevious = nullptr;
};
