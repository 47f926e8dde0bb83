#pragma once

#include "core/report/ReportRecord.h"

// One movement of a shop's balance or a customer's points.
class CRecordCashList : public CReportRecord
{
public:
    CRecordCashList() = default;
    CRecordCashList(const QDateTime& dtWhen, int nAmount, int nBalance, const QString& strMemo);
};
