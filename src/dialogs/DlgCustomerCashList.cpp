#include "dialogs/DlgCustomerCashList.h"

#include "calls/PersonalDataExport.h"

CDlgCustomerCashList::CDlgCustomerCashList(QWidget* parent)
    : CCashListDialog(CashListTemplate(IDD, QStringLiteral("적립금 내역"), QStringLiteral("고객명"),
                                       QStringLiteral("적립금 잔액"),
                                       QStringLiteral("적립금 충전하기"), 50),
                      CustomerCashMovementList(), QStringLiteral("bp_SetCustomerCash"),
                      QStringLiteral("bp_CorrectCustomerCash"), parent)
{
    m_readRight = OperatorRight::Customers;
}

void CDlgCustomerCashList::OnInitDialog()
{
    CCashListDialog::OnInitDialog();
    GuardPersonalData(m_wndCashList, QStringLiteral("고객 %1 적립금 내역").arg(m_nCustomerCode));
}
