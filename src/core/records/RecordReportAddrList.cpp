/*
 * Shows an address search result as two text cells, the old form before the new. The map
 * coordinates are kept only as members.
 */
#include "core/records/RecordReportAddrList.h"

CRecordReportAddrList::CRecordReportAddrList(const QString& strOldAddress, int nMapX, int nMapY,
                                             const QString& strNewAddress)
    : m_strOldAddress(strOldAddress), m_nMapX(nMapX), m_nMapY(nMapY), m_strNewAddress(strNewAddress)
{
    ReserveItems(2);
    AddText(strOldAddress);
    AddText(strNewAddress);
}

QColor CRecordReportAddrList::GetOddRowColor() const
{
    return QColor(235, 235, 235);
}
