#pragma once

#include "core/report/ReportRecord.h"

// One result of the address search: both address forms and the place's map
// coordinates (degrees × 1,000,000).
class CRecordReportAddrList : public CReportRecord
{
public:
    CRecordReportAddrList() = default;
    CRecordReportAddrList(const QString& strOldAddress, int nMapX, int nMapY,
                          const QString& strNewAddress);

    QString m_strOldAddress;
    int m_nMapX = 0;
    int m_nMapY = 0;
    QString m_strNewAddress;

protected:
    // The search results are tinted a shade darker than other lists.
    QColor GetOddRowColor() const override;
};
