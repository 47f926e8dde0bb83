#pragma once

#include "core/report/ReportRecord.h"

// One access record: when, who, from where (the address the server saw,
// the workstation's name), the task, whose data (how many, and which
// customers for a screen of a few), what was done and a download's reason.
class CRecordAccessLog : public CReportRecord
{
public:
    CRecordAccessLog(qint64 nAccessCode, const QDateTime& dtRecorded, const QString& strOperatorId,
                     const QString& strClientAddress, const QString& strWorkstation,
                     const QString& strTask, int nSubjectCount, const QString& strSubjects,
                     const QString& strDetail, const QString& strReason);

    qint64 GetKey() const override { return m_nAccessCode; }

    qint64 m_nAccessCode;
};
