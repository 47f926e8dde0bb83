#pragma once

#include "widgets/DialogBase.h"

#include <QDateTime>

// "내역 정정": shows the movement to be corrected and the amount the
// correction records (its opposite), and asks for the reason, which the
// correction requires. Accepted with a reason that is not blank; the caller
// records the correction.
class CDlgCorrectMovement : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 342,
        IDC_CORRECT = 1,
        IDC_CANCEL = 2,
        IDC_MOVEMENT = 1001,
        IDC_CORRECTION = 1002,
        IDC_REASON = 1003,
    };

    explicit CDlgCorrectMovement(QWidget* parent = nullptr);

    // Set by the caller: the movement corrected.
    QDateTime m_dtWhen;
    int m_nAmount = 0;
    // What the operator typed, kept when the correction is refused and
    // asked again.
    QString m_strReason;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    void OnCorrect();
};
