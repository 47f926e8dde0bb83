#pragma once

#include "core/report/ReportRecord.h"

// One call in a shop's or a customer's call history.
class CRecordCallList : public CReportRecord
{
public:
    CRecordCallList() = default;
    CRecordCallList(int nCustomerCode, const QDateTime& dtCall, const QString& strName,
                    const QString& strCustomerPhone, const QString& strShopPhone);

    int m_nCustomerCode = 0;
    QString m_strName;
    QString m_strCustomerPhone; // as the database gave it, not formatted
};
