#pragma once

#include <QDateTime>
#include <QString>

class QWidget;

// Moves values between a dialog's members and its controls, found by id.
// Loading fills the controls; saving reads them back and validates. The first
// failed validation shows its message, puts the focus on the control and
// stops the exchange.
class CDataExchange
{
public:
    CDataExchange(QWidget* dialog, bool saveAndValidate);

    bool IsSaving() const { return m_bSaveAndValidate; }
    bool Failed() const { return m_bFailed; }

    void Text(int id, QString& value);
    // "정수를 입력하십시오." when the text is not a whole number.
    void Int(int id, int& value);
    void Check(int id, int& value);
    // A date picker edits the date; the time of day stays as it was.
    void DateTime(int id, QDateTime& value);

    // Refuses the save: shows the message, puts the focus on the control
    // and stops the exchange; what was typed stays.
    void Fail(int id, const QString& message);
    // A field the record cannot do without: an empty or blank text refuses
    // the save with "<field>을(를) 입력하십시오.".
    void Required(int id, const QString& value, const QString& fieldName);

private:
    QWidget* Control(int id) const;
    void Fail(QWidget* control, const QString& message);

    QWidget* m_pDialog;
    bool m_bSaveAndValidate;
    bool m_bFailed = false;
};
