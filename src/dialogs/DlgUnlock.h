#pragma once

#include "widgets/DialogBase.h"

// The idle lock's question: the password of the operator who locked the
// console (the identifier is fixed: another operator cannot continue the
// windows left open), checked with bp_Login through the session, which
// takes a new token. Esc and the window's close button do not dismiss it;
// "프로그램 종료" asks, then emits EndRequested. Accepted once unlocked.
class CDlgUnlock : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 331,
        IDC_UNLOCK = 1,
        IDC_END = 1002,
        IDC_REASON = 1003,
        IDC_ID = 1004,
        IDC_PASSWORD = 1005,
    };

    CDlgUnlock(const QString& operatorId, const QString& reason, QWidget* parent = nullptr);
    ~CDlgUnlock() override;

    void SetReason(const QString& reason);
    void reject() override;

Q_SIGNALS:
    void EndRequested();

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnUnlock();
    void OnEnd();

    QString m_strId;
    QString m_strPassword;
    QString m_strReason;
};
