/*
 * Describes a listing row keyed by the listing's code, not the shop's, so several listings of one
 * shop can be told apart.
 */
#pragma once

#include "core/report/ReportRecord.h"

// One paid listing of a shop in its category.
class CRecordPowerLink : public CReportRecord
{
public:
    CRecordPowerLink() = default;
    CRecordPowerLink(int nPowerLinkCode, int nShopCode, const QString& strShopName,
                     const QString& strOwner, int nCategoryCode, const QDateTime& dtStart,
                     const QDateTime& dtEnd, int nAdvertise, int nAdOrder);

    int m_nPowerLinkCode = 0;
    int m_nShopCode = 0;
    QString m_strShopName;
    QString m_strOwner;
    // Start and end keep their time of day, which the cells leave out.
    QDateTime m_dtStart;
    QDateTime m_dtEnd;
    int m_nAdvertise = 0;
    int m_nAdOrder = 0;

    qint64 GetKey() const override { return m_nPowerLinkCode; }
};
