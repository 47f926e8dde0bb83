/*
 * Keeps a date-time's formatted caption in a string of its own, beside the sort key in the base.
 * The base only holds a view of that caption, so each copy must be pointed at its own string.
 */
#pragma once

#include "core/report/ReportRecordItem.h"

#include <QDateTime>

// A cell holding a date-time, shown in its format (QDateTime::toString
// syntax); sorts by date.
class CReportRecordItemDateTime : public CReportRecordItem
{
public:
    static inline const QString kDefaultFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

    explicit CReportRecordItemDateTime(const QDateTime& dtValue = QDateTime(),
                                       const QString& strFormat = kDefaultFormat);
    CReportRecordItemDateTime(const CReportRecordItemDateTime& other)
        : CReportRecordItem(other), m_strCaption(other.m_strCaption)
    {
        SetTextView(m_strCaption);
    }
    CReportRecordItemDateTime& operator=(const CReportRecordItemDateTime& other)
    {
        // The base assignment brings over the other item's text pointer, which SetTextView
        // replaces once the caption is copied.
        CReportRecordItem::operator=(other);
        m_strCaption = other.m_strCaption;
        SetTextView(m_strCaption);
        return *this;
    }
    ~CReportRecordItemDateTime() = default;

    QDateTime GetValue() const { return GetDateTime(); }
    qint64 GetSortKey() const { return m_value.nDateKey; }

private:
    QString m_strCaption;
};
