#pragma once

#include "core/lists/ListTable.h"

// The customer list (bp_SelectCustomer).
struct CustomerRow
{
    int nCustomerCode;
    QStringView strName, strMobile;
    int nUseCount, nCallCount, nPoints;
    // None for a customer who never ordered.
    OptionalTimestamp tsRegistered, tsLastUsed;
    QStringView strAddress, strMemo, strEmail;
};
const CListTable<CustomerRow>& CustomerList();
std::unique_ptr<CReportRecord> MakeCustomerRecord(const CustomerRow& row);
