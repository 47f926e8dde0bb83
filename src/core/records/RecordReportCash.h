#pragma once

#include "core/report/ReportRecord.h"

#include <QtGlobal>

// Payments of one category in the statistics view. A category's takings
// over a long period go beyond the 32-bit range.
class CRecordReportCash : public CReportRecord
{
public:
    CRecordReportCash() = default;
    CRecordReportCash(int nCode, const QString& strCategoryName, int nCount, qint64 nAmount);

    int m_nCode = 0;
    int m_nCount = 0; // the figures as numbers, for the chart
    qint64 m_nAmount = 0;

    qint64 GetKey() const override { return m_nCode; }
};
