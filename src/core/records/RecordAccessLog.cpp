#include "core/records/RecordAccessLog.h"

CRecordAccessLog::CRecordAccessLog(qint64 nAccessCode, const QDateTime& dtRecorded,
                                   const QString& strOperatorId, const QString& strClientAddress,
                                   const QString& strWorkstation, const QString& strTask,
                                   int nSubjectCount, const QString& strSubjects,
                                   const QString& strDetail, const QString& strReason)
    : m_nAccessCode(nAccessCode)
{
    ReserveItems(9);
    ReserveTexts({strOperatorId, strClientAddress, strWorkstation, strTask, strSubjects, strDetail,
                  strReason});
    AddDateTime(dtRecorded);
    AddText(strOperatorId);
    AddText(strClientAddress);
    AddText(strWorkstation);
    AddText(strTask);
    AddGroupedNumber(nSubjectCount);
    AddText(strSubjects);
    AddText(strDetail);
    AddText(strReason);
}
