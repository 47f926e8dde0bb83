#pragma once

#include "core/report/ReportRecord.h"

// Payments of one category in the statistics view.
class CRecordReportCash : public CReportRecord
{
public:
    CRecordReportCash() = default;
    CRecordReportCash(int nCode, const QString& strCategoryName, int nCount, int nAmount);

    int m_nCode = 0;
    int m_nCount = 0; // the figures as numbers, for the chart
    int m_nAmount = 0;
};
