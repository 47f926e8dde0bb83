#pragma once

#include "core/report/ReportRecordItem.h"

// A cell holding a number, shown without decimals ("%0.f"), or with its
// digits grouped by three when bGrouped; sorts by value.
class CReportRecordItemNumber : public CReportRecordItem
{
public:
    explicit CReportRecordItemNumber(double dValue = 0.0, bool bGrouped = false)
        : CReportRecordItem(Kind::Number)
    {
        m_value.dNumber = dValue;
        m_figure = bGrouped ? Figure::Grouped : Figure::None;
    }
    CReportRecordItemNumber(const CReportRecordItemNumber&) = default;
    CReportRecordItemNumber& operator=(const CReportRecordItemNumber&) = default;
    ~CReportRecordItemNumber() = default;

    double GetValue() const { return m_value.dNumber; }
};
