#pragma once

#include "core/report/ReportRecord.h"

// One shop of the shop list.
class CRecordShopInfo : public CReportRecord
{
public:
    CRecordShopInfo() = default;
    CRecordShopInfo(int nShopCode, const QString& strShopName, const QString& strOwner,
                    const QString& strPhone, const QString& strMobile, int nCategoryCode, int nFee,
                    int nFeeUnit, int nPoint, int nPointUnit, const QString& strAddress,
                    const QString& strMemo, const QString& strAdText, const QString& strHomepage);

    int m_nShopCode = 0;
    QString m_strShopName;
};
