#pragma once

#include <QDateTimeEdit>

// The console's date field ("yyyy-MM-dd", with a calendar to drop down),
// typed into as the desktop's date picker is: a click selects the part
// (year, month, day) under it, and the digits typed replace that part and,
// once it is whole, move on to the next, so that "20261201" typed from the
// year gives 2026-12-01. A separator ("-", "/", ".", a blank) moves on
// too, unless the part has just moved on by itself.
class CDatePicker : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit CDatePicker(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A part has been started with a digit: the next digits go on with it.
    bool m_bTyping = false;
    // The part moved on by itself with the last digit.
    bool m_bMovedOn = false;
};
