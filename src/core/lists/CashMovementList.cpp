#include "core/lists/CashMovementList.h"

namespace {

using R = CashMovementRow;

CListTable<R> MovementTable(const char* list, const char* procedure, const char* amountCaption)
{
    return CListTable<R>(list, procedure,
                         {{"amount", &R::nAmount},
                          {"balance", &R::nBalance},
                          {"memo", &R::strMemo},
                          {"moved_at", &R::tsMoved},
                          {"movement_code", &R::nMovementCode},
                          {"corrects", &R::nCorrects},
                          {"corrected", &R::nCorrected}},
                         {{"일시", 120, "moved_at"},
                          {amountCaption, 80, "amount"},
                          {"잔액", 80, "balance"},
                          // with what the correction says of it
                          {"메모", 100, "memo corrects corrected"}});
}

} // namespace

const CListTable<CashMovementRow>& ShopCashMovementList()
{
    static const CListTable<R> table = MovementTable("충전금 내역", "bp_SelectCashList", "금액");
    return table;
}

const CListTable<CashMovementRow>& CustomerCashMovementList()
{
    static const CListTable<R> table =
        MovementTable("적립금 내역", "bp_SelectCustomerCashList", "적립금액");
    return table;
}
