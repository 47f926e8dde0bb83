#pragma once

#include "core/report/ReportRecord.h"

// One recorded change in a shop's or a customer's change history: when,
// who, what, what was done, and the values before and after.
class CRecordChangeHistory : public CReportRecord
{
public:
    // The history procedures' columns: the table, the row's code, the action
    // and the two sides as JSON, worded here (core/ChangeHistoryText.h).
    CRecordChangeHistory(const QDateTime& dtChanged, const QString& strOperatorId,
                         const QString& strDatabaseUser, const QString& strTable, int nRowCode,
                         const QString& strAction, const QString& strBeforeJson,
                         const QString& strAfterJson);
};
