#pragma once

#include "widgets/DialogBase.h"

// "비밀번호 변경": the identifier, the current password and the new one
// twice, changed with bp_ChangePassword (CDatabaseSession::ChangePassword).
// From the login box the identifier is the one typed there and may be
// changed; from the ribbon it is the operator's and fixed. exec() returns
// Accepted once the password was changed: the database has then bound the
// operator to the connection, as a login does.
class CDlgChangePassword : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 330,
        IDC_CHANGE = 1,
        IDC_CANCEL = 2,
        IDC_ID = 1001,
        IDC_CURRENT = 1002,
        IDC_NEW = 1003,
        IDC_CONFIRM = 1004,
        IDC_RULE = 1005,
    };

    explicit CDlgChangePassword(QWidget* parent = nullptr);
    ~CDlgChangePassword() override;

    QString m_strId;
    bool m_bFixedId = false; // the identifier cannot be changed (after a login)

    // What the operator is told for each value of bp_ChangePassword that is
    // not 1 (1 itself: the call failed).
    static QString ResultText(int result);

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    void OnChange();
    void Forget();

    QString m_strCurrent;
    QString m_strNew;
    QString m_strConfirm;
};
