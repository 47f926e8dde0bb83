/*
 * A shop list row with its code and name as typed members; the shop's other details exist only as
 * cells.
 */
#pragma once

#include "core/report/ReportRecord.h"

// One shop of the shop list.
class CRecordShopInfo : public CReportRecord
{
public:
    CRecordShopInfo() = default;
    CRecordShopInfo(int nShopCode, QStringView strShopName, QStringView strOwner,
                    QStringView strPhone, QStringView strMobile, int nCategoryCode, int nFee,
                    int nFeeUnit, int nPoint, int nPointUnit, QStringView strAddress,
                    QStringView strMemo, QStringView strAdText, QStringView strHomepage);

    // Stays 0 in a default-made row, so GetKey() then returns 0.
    int m_nShopCode = 0;
    QString m_strShopName;

    qint64 GetKey() const override { return m_nShopCode; }
};
