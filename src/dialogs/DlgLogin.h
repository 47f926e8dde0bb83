#pragma once

#include "widgets/DialogBase.h"

#include <QPixmap>

// The login dialog: identifier and password, checked with bp_Login, and
// "비밀번호 변경". exec() returns Accepted only after a successful login (a
// changed password is one).
class CDlgLogin : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 325,
        IDC_LOGIN = 1,
        IDC_CANCEL = 2,
        IDC_EDIT_ID = 1024,
        IDC_EDIT_PASSWORD = 1025,
        IDC_CHANGE_PASSWORD = 1026,
    };

    explicit CDlgLogin(QWidget* parent = nullptr);
    ~CDlgLogin() override;

    QString m_strId;
    QString m_strPassword;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnLogin();
    void OnChangePassword();

    QPixmap m_bmpBack;
};
