/*
 * Owns the string of a text item made outside a record and keeps the base's view on it.
 */
#pragma once

#include "core/report/ReportRecordItem.h"

// A cell showing a text unchanged; sorts as text, ignoring case.
class CReportRecordItemText : public CReportRecordItem
{
public:
    explicit CReportRecordItemText(QString strText = QString())
        : CReportRecordItem(Kind::Text), m_strText(std::move(strText))
    {
        SetTextView(m_strText);
    }
    CReportRecordItemText(const CReportRecordItemText& other)
        : CReportRecordItem(other), m_strText(other.m_strText)
    {
        // The base copy still views the other item's string, so the view is moved to this one's,
        // which lives as long as this item.
        SetTextView(m_strText);
    }
    CReportRecordItemText& operator=(const CReportRecordItemText& other)
    {
        CReportRecordItem::operator=(other);
        m_strText = other.m_strText;
        SetTextView(m_strText);
        return *this;
    }
    ~CReportRecordItemText() = default;

    const QString& GetValue() const { return m_strText; }

private:
    QString m_strText;
};
