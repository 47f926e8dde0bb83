#include "dialogs/DlgCustomerCashList.h"

namespace {

const DialogTemplate kTemplate{
    CDlgCustomerCashList::IDD,
    QStringLiteral("적립금 내역"),
    322,
    387,
    {
        {-1, ControlKind::GroupBox, QStringLiteral("조회"), 1, 0, 318, 41},
        {-1, ControlKind::Static, QStringLiteral("고객명"), 7, 9, 23, 8},
        {CCashListDialog::IDC_NAME, ControlKind::Edit, QString(), 60, 7, 103, 14, StyleReadOnly},
        {-1, ControlKind::Static, QStringLiteral("적립금 잔액"), 7, 26, 40, 8},
        {CCashListDialog::IDC_BALANCE, ControlKind::Edit, QString(), 60, 22, 103, 14,
         StyleReadOnly},
        {CCashListDialog::IDC_SEARCH, ControlKind::DefPushButton, QStringLiteral("조회"), 207, 7,
         50, 29},
        {CCashListDialog::IDC_CLOSE, ControlKind::PushButton, QStringLiteral("닫기"), 265, 7, 50,
         29},
        {-1, ControlKind::GroupBox, QStringLiteral("적립금 충전하기"), 1, 42, 318, 50},
        {-1, ControlKind::Static, QStringLiteral("충전금액"), 9, 53, 30, 8},
        {CCashListDialog::IDC_AMOUNT, ControlKind::Edit, QString(), 47, 50, 79, 14, StyleNumber},
        {CCashListDialog::IDC_CHARGE, ControlKind::PushButton, QStringLiteral("충전"), 265, 49, 50,
         14},
        {-1, ControlKind::Static, QStringLiteral("메모"), 17, 74, 16, 8},
        {CCashListDialog::IDC_MEMO, ControlKind::Edit, QString(), 47, 66, 268, 22, StyleMultiLine},
        {CCashListDialog::IDC_CASH_LIST, ControlKind::Custom, QStringLiteral("ShopReport"), 7, 100,
         308, 280},
    }};

} // namespace

CDlgCustomerCashList::CDlgCustomerCashList(QWidget* parent)
    : CCashListDialog(kTemplate, QStringLiteral("bp_SelectCustomerCashList"),
                      QStringLiteral("bp_SetCustomerCash"), QStringLiteral("적립금액"), parent)
{
}
