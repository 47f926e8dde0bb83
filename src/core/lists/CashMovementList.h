#pragma once

#include "core/lists/ListTable.h"

// A balance's movements, newest first, a correction before the movement it
// corrects: a shop's prepaid balance (bp_SelectCashList) and a customer's
// points (bp_SelectCustomerCashList) have the same columns. The procedures'
// value is the balance.
struct CashMovementRow
{
    int nAmount, nBalance;
    QStringView strMemo;
    SQL_TIMESTAMP_STRUCT tsMoved;
    int nMovementCode, nCorrects, nCorrected;
};
const CListTable<CashMovementRow>& ShopCashMovementList();
const CListTable<CashMovementRow>& CustomerCashMovementList();
