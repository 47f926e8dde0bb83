#pragma once

#include "core/report/ReportRecord.h"

// One advertisement or event. Two values of each row (a second text and an
// integer) are not used by the console and are not kept.
class CRecordEvent : public CReportRecord
{
public:
    CRecordEvent() = default;
    CRecordEvent(int nEventCode, const QString& strTitle, const QString& strUrl,
                 const QString& strUnusedText, const QDateTime& dtStart, const QDateTime& dtEnd,
                 int nAdvertise, int nCategoryCode, int nKind, int nUnusedNumber,
                 const QString& strRegion);

    int m_nEventCode = 0;
    QString m_strTitle;
    QString m_strUrl;
    QDateTime m_dtStart;
    QDateTime m_dtEnd;
    int m_nAdvertise = 0;
    int m_nCategoryCode = 0;
    int m_nKind = 0;
    QString m_strRegion;

    qint64 GetKey() const override { return m_nEventCode; }
};
