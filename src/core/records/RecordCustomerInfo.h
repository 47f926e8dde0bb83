#pragma once

#include "core/report/ReportRecord.h"

// One customer of the customer list.
class CRecordCustomerInfo : public CReportRecord
{
public:
    CRecordCustomerInfo() = default;
    CRecordCustomerInfo(int nCustomerCode, const QString& strName, const QString& strMobile,
                        int nUseCount, int nCallCount, int nPoint, const QDate& registered,
                        const QDate& lastUse, const QString& strAddress, const QString& strMemo,
                        const QString& strEmail);

    int m_nCustomerCode = 0;
    QString m_strCustomerName;
};
