#include "core/lists/AccessLogList.h"

#include "core/Timestamps.h"
#include "core/records/RecordAccessLog.h"

const CListTable<AccessLogRow>& AccessLogList()
{
    using R = AccessLogRow;
    static const CListTable<R> table("접속 기록", "bp_SelectAccessLog",
                                     {{"access_code", &R::nAccessCode},
                                      {"recorded_at", &R::tsRecorded},
                                      {"operator_id", &R::strOperatorId},
                                      {"client_address", &R::strClientAddress},
                                      {"workstation", &R::strWorkstation},
                                      {"task", &R::strTask},
                                      {"subject_count", &R::nSubjectCount},
                                      {"subjects", &R::strSubjects},
                                      {"detail", &R::strDetail},
                                      {"reason", &R::strReason}},
                                     {{"일시", 130, "recorded_at"},
                                      {"작업자", 70, "operator_id"},
                                      {"접속지", 90, "client_address"},
                                      {"단말기", 90, "workstation"},
                                      {"작업", 60, "task"},
                                      {"대상 수", 50, "subject_count", Qt::AlignRight},
                                      {"대상", 90, "subjects"},
                                      {"내용", 260, "detail"},
                                      {"사유", 140, "reason"}});
    return table;
}

std::unique_ptr<CReportRecord> MakeAccessLogRecord(const AccessLogRow& r)
{
    // The database gives the server's time in UTC; the operator reads it in
    // the console's own.
    return std::make_unique<CRecordAccessLog>(
        r.nAccessCode, UtcTimestampToDateTime(r.tsRecorded), r.strOperatorId.toString(),
        r.strClientAddress.toString(), r.strWorkstation.toString(), r.strTask.toString(),
        r.nSubjectCount, r.strSubjects.toString(), r.strDetail.toString(), r.strReason.toString());
}
