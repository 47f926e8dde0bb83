#pragma once

#include "core/report/ReportRecord.h"

// One item of a shop's menu. Its first cell carries icon 1 when the item has
// a picture on the file server (an address containing "http"), else icon 0.
class CRecordMenu : public CReportRecord
{
public:
    CRecordMenu() = default;
    CRecordMenu(int nMenuCode, int nShopCode, int nMenuNumber, int nGroupCode,
                const QString& strGroupName, const QString& strMenuName, int nPrice,
                const QString& strImageUrl);

    int m_nMenuCode = 0;
    int m_nShopCode = 0;
    int m_nMenuNumber = 0;
    int m_nGroupCode = 0;
    QString m_strMenuName;
    int m_nPrice = 0;
    QString m_strImageUrl;

    qint64 GetKey() const override { return m_nMenuCode; }
};
