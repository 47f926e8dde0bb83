/*
 * Builds a paid listing's row of eight cells, led by the shop's code; the listing's own code is
 * kept only as a member.
 */
#include "core/records/RecordPowerLink.h"

#include "core/Categories.h"
#include "core/records/RecordTexts.h"

CRecordPowerLink::CRecordPowerLink(int nPowerLinkCode, int nShopCode, const QString& strShopName,
                                   const QString& strOwner, int nCategoryCode,
                                   const QDateTime& dtStart, const QDateTime& dtEnd, int nAdvertise,
                                   int nAdOrder)
    : m_nPowerLinkCode(nPowerLinkCode), m_nShopCode(nShopCode), m_strShopName(strShopName),
      m_strOwner(strOwner), m_dtStart(dtStart), m_dtEnd(dtEnd), m_nAdvertise(nAdvertise),
      m_nAdOrder(nAdOrder)
{
    ReserveItems(8);
    AddNumber(nShopCode);
    AddText(strShopName);
    AddText(strOwner);
    // The category code is not kept: after construction only its name remains, in this cell.
    AddText(GetCategoryName(nCategoryCode));
    // Texts of the day alone, which still sort in date order as year, month, day.
    AddText(DateText(dtStart));
    AddText(DateText(dtEnd));
    AddText(FlagText(nAdvertise));
    AddNumber(nAdOrder);
}
