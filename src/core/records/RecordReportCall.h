#pragma once

#include "core/report/ReportRecord.h"

// Calls of one category in the statistics view.
class CRecordReportCall : public CReportRecord
{
public:
    CRecordReportCall() = default;
    CRecordReportCall(int nCode, const QString& strCategoryName, int nCount);

    int m_nCode = 0;
    int m_nCount = 0; // the figure as a number, for the chart

    qint64 GetKey() const override { return m_nCode; }
};
