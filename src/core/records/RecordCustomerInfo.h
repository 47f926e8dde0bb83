/*
 * A customer list row that keeps its code and name as plain members beside the cells and uses the
 * code as its key.
 */
#pragma once

#include "core/report/ReportRecord.h"

// One customer of the customer list.
class CRecordCustomerInfo : public CReportRecord
{
public:
    // Adds no cells and leaves the key at 0.
    CRecordCustomerInfo() = default;
    CRecordCustomerInfo(int nCustomerCode, QStringView strName, QStringView strMobile,
                        int nUseCount, int nCallCount, int nPoint, const QDate& registered,
                        const QDate& lastUse, QStringView strAddress, QStringView strMemo,
                        QStringView strEmail);

    int m_nCustomerCode = 0;
    QString m_strCustomerName;

    qint64 GetKey() const override { return m_nCustomerCode; }
};
