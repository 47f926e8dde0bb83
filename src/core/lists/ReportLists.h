#pragma once

#include "core/lists/ListTable.h"

// The statistics by category over a period: calls (bp_ReportCallList) and
// payments (bp_ReportCashList, the amount before the count).
struct CallReportRow
{
    int nCode;
    QStringView strCategoryName;
    int nCount;
};
const CListTable<CallReportRow>& CallReportList();
std::unique_ptr<CReportRecord> MakeCallReportRecord(const CallReportRow& row);

struct CashReportRow
{
    int nCode;
    QStringView strCategoryName;
    qint64 nAmount;
    int nCount;
};
const CListTable<CashReportRow>& CashReportList();
std::unique_ptr<CReportRecord> MakeCashReportRecord(const CashReportRow& row);
