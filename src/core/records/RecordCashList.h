#pragma once

#include "core/report/ReportRecord.h"

// How a movement stands to corrections: a mistaken movement is undone by a
// correction, a movement of the opposite amount that names it; nothing is
// deleted, and a movement is corrected at most once.
struct CashMovementLink
{
    int nMovementCode = 0; // 0: not known (no key)
    int nCorrects = 0;     // the movement this one corrects; 0: none
    bool bCorrected = false;
    // When the correction of a corrected movement was made, when known.
    QDateTime dtCorrectedAt;
};

// One movement of a shop's balance or a customer's points. The memo column
// says which movements were corrected and which correct another: "[정정]"
// before a correction's reason, "[정정됨 <the correction's time>]" before a
// corrected movement's memo, so that the pair is found in the list (and in
// what is saved from it) by the time and the opposite amount.
class CRecordCashList : public CReportRecord
{
public:
    CRecordCashList() = default;
    CRecordCashList(const QDateTime& dtWhen, int nAmount, int nBalance, const QString& strMemo,
                    const CashMovementLink& link = {});

    // A movement that may be corrected: neither corrected nor a correction.
    bool IsCorrectable() const
    {
        return m_link.nMovementCode > 0 && !IsCorrected() && !IsCorrection();
    }
    bool IsCorrected() const { return m_link.bCorrected; }
    bool IsCorrection() const { return m_link.nCorrects != 0; }
    qint64 GetKey() const override { return m_link.nMovementCode > 0 ? m_link.nMovementCode : -1; }

    QDateTime m_dtWhen;
    int m_nAmount = 0;
    CashMovementLink m_link;
};
