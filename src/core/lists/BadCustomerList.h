#pragma once

#include "core/lists/ListTable.h"

// The bad-customer register's two lists: customers found by telephone or
// name (bp_FindCustomer, with their memo) and a shop's bad customers
// (bp_SelectBadCustomer, with the reason). Both: code, name, telephone, the
// text, when registered.
struct BadCustomerRow
{
    int nCustomerCode;
    QStringView strName, strPhone, strText;
    SQL_TIMESTAMP_STRUCT tsRegistered;
};
const CListTable<BadCustomerRow>& FoundCustomerList();
const CListTable<BadCustomerRow>& BadCustomerList();
std::unique_ptr<CReportRecord> MakeBadCustomerRecord(const BadCustomerRow& row);
