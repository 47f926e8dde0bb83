#pragma once

#include "core/lists/ListTable.h"

// The access records (bp_SelectAccessLog), newest first, a page at a time.
// The procedure's value says whether older ones remain.
struct AccessLogRow
{
    qint64 nAccessCode;
    SQL_TIMESTAMP_STRUCT tsRecorded;
    QStringView strOperatorId, strClientAddress, strWorkstation, strTask;
    int nSubjectCount;
    QStringView strSubjects, strDetail, strReason;
};
const CListTable<AccessLogRow>& AccessLogList();
std::unique_ptr<CReportRecord> MakeAccessLogRecord(const AccessLogRow& row);
