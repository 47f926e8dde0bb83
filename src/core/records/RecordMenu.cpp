/*
 * Builds a menu item's row of four cells. The group name goes only to its cell, while the codes
 * and image address stay as members.
 */
#include "core/records/RecordMenu.h"

#include "core/report/ReportRecordItemNumber.h"

CRecordMenu::CRecordMenu(int nMenuCode, int nShopCode, int nMenuNumber, int nGroupCode,
                         const QString& strGroupName, const QString& strMenuName, int nPrice,
                         const QString& strImageUrl)
    : m_nMenuCode(nMenuCode), m_nShopCode(nShopCode), m_nMenuNumber(nMenuNumber),
      m_nGroupCode(nGroupCode), m_strMenuName(strMenuName), m_nPrice(nPrice),
      m_strImageUrl(strImageUrl)
{
    ReserveItems(4);
    // Case matters: an address starting "https" gives icon 1, one starting "HTTP" or an empty one
    // icon 0.
    AddNumber(nMenuNumber)
        ->SetIconIndex(strImageUrl.contains(QLatin1String("http"), Qt::CaseSensitive) ? 1 : 0);
    AddText(strGroupName);
    AddText(strMenuName);
    AddNumber(nPrice);
}
