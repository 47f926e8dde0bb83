#pragma once

#include "core/report/ReportRecordItem.h"

// A cell showing a text unchanged; sorts as text, ignoring case.
class CReportRecordItemText : public CReportRecordItem
{
public:
    explicit CReportRecordItemText(QString strText = QString()) : m_strText(std::move(strText)) {}

    Kind GetKind() const override { return Kind::Text; }
    QString GetCaption() const override { return m_strText; }
    const QString& GetValue() const { return m_strText; }

protected:
    int CompareSameKind(const CReportRecordItem& other) const override;

private:
    QString m_strText;
};
