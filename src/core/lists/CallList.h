#pragma once

#include "core/lists/ListTable.h"

// The calls of one shop (bp_SelectCallList: its customers) or of one
// customer (bp_SelectCustomerCallList: the shops called): the other party's
// code and name, both numbers, when.
struct CallRow
{
    int nPartyCode;
    QStringView strPartyName, strCustomerPhone, strShopPhone;
    SQL_TIMESTAMP_STRUCT tsCalled;
};
const CListTable<CallRow>& ShopCallList();
const CListTable<CallRow>& CustomerCallList();
std::unique_ptr<CReportRecord> MakeCallRecord(const CallRow& row);
