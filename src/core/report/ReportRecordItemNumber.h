#pragma once

#include "core/report/ReportRecordItem.h"

// A cell holding a number, shown without decimals ("%0.f"); sorts by value.
class CReportRecordItemNumber : public CReportRecordItem
{
public:
    explicit CReportRecordItemNumber(double dValue = 0.0) : m_dValue(dValue) {}

    Kind GetKind() const override { return Kind::Number; }
    QString GetCaption() const override;
    double GetValue() const { return m_dValue; }

protected:
    int CompareSameKind(const CReportRecordItem& other) const override;

private:
    double m_dValue;
};
