/*
 * Ties a menu group's order number and name to its code, which is the key and not a cell.
 */
#pragma once

#include "core/report/ReportRecord.h"

// One menu group of a shop.
class CRecordGroupMenu : public CReportRecord
{
public:
    CRecordGroupMenu() = default;
    CRecordGroupMenu(int nGroupCode, const QString& strGroupName, int nOrder);

    int m_nGroupCode = 0;
    QString m_strGroupName;
    int m_nOrder = 0;

    qint64 GetKey() const override { return m_nGroupCode; }
};
