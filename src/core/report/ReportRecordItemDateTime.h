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

    Kind GetKind() const override { return Kind::DateTime; }
    QString GetCaption() const override { return m_strCaption; }
    const QDateTime& GetValue() const { return m_dtValue; }
    // Milliseconds since the epoch; the smallest value for an invalid date.
    qint64 GetSortKey() const { return m_nSortKey; }

protected:
    int CompareSameKind(const CReportRecordItem& other) const override;

private:
    QDateTime m_dtValue;
    // Both are fixed with the value: formatting and local-time conversion are
    // too slow to repeat for every paint and every comparison of a sort.
    QString m_strCaption;
    qint64 m_nSortKey;
};
