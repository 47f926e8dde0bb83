#pragma once

#include "core/report/ReportRecord.h"

// One customer in the bad-customer registry's search or registered lists.
class CRecordFindBadCustomer : public CReportRecord
{
public:
    CRecordFindBadCustomer() = default;
    CRecordFindBadCustomer(int nCustomerCode, const QDateTime& dtWhen, const QString& strName,
                           const QString& strPhone, const QString& strMemo);

    int m_nCustomerCode = 0;
    QString m_strCustomerName;
    QString m_strCustomerPhone; // as the database gave it, not formatted

    qint64 GetKey() const override { return m_nCustomerCode; }
};
