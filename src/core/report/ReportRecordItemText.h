#pragma once

#include "core/report/ReportRecordItem.h"

// A cell showing a text unchanged; sorts as text, ignoring case.
class CReportRecordItemText : public CReportRecordItem
{
public:
    explicit CReportRecordItemText(QString strText = QString())
        : CReportRecordItem(Kind::Text, std::move(strText))
    {
    }

    const QString& GetValue() const { return m_strText; }
};
