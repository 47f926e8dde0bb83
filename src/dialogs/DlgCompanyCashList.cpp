#include "dialogs/DlgCompanyCashList.h"

CDlgCompanyCashList::CDlgCompanyCashList(QWidget* parent)
    : CCashListDialog(CashListTemplate(IDD, QStringLiteral("충전금 내역"), QStringLiteral("업체명"),
                                       QStringLiteral("충전금 잔액"), QStringLiteral("충전하기"),
                                       49),
                      ShopCashMovementList(), QStringLiteral("bp_SetCompanyCash"),
                      QStringLiteral("bp_CorrectCompanyCash"), parent)
{
}
