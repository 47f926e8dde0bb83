#include "core/records/RecordShopInfo.h"

#include "core/Categories.h"
#include "core/Formatting.h"
#include "core/records/RecordTexts.h"

CRecordShopInfo::CRecordShopInfo(int nShopCode, const QString& strShopName, const QString& strOwner,
                                 const QString& strPhone, const QString& strMobile,
                                 int nCategoryCode, int nFee, int nFeeUnit, int nPoint,
                                 int nPointUnit, const QString& strAddress, const QString& strMemo,
                                 const QString& strAdText, const QString& strHomepage)
    : m_nShopCode(nShopCode), m_strShopName(strShopName)
{
    ReserveItems(12);
    AddNumber(nShopCode);
    AddText(strShopName);
    AddText(strOwner);
    AddText(FormatPhoneNumber(strPhone));
    AddText(FormatPhoneNumber(strMobile));
    AddText(GetCategoryName(nCategoryCode));
    AddText(RateText(nFee, nFeeUnit));
    AddText(RateText(nPoint, nPointUnit));
    AddText(strAddress);
    AddText(strMemo);
    AddText(strAdText);
    AddText(strHomepage);
}
