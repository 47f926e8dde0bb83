#include "core/records/RecordShopInfo.h"

#include "core/Categories.h"
#include "core/Formatting.h"
#include "core/records/RecordTexts.h"

CRecordShopInfo::CRecordShopInfo(int nShopCode, QStringView strShopName, QStringView strOwner,
                                 QStringView strPhone, QStringView strMobile, int nCategoryCode,
                                 int nFee, int nFeeUnit, int nPoint, int nPointUnit,
                                 QStringView strAddress, QStringView strMemo, QStringView strAdText,
                                 QStringView strHomepage)
    : m_nShopCode(nShopCode), m_strShopName(strShopName.toString())
{
    const QString phone = FormatPhoneNumber(strPhone);
    const QString mobile = FormatPhoneNumber(strMobile);
    const QString category = GetCategoryName(nCategoryCode);
    const QString fee = RateText(nFee, nFeeUnit);
    const QString point = RateText(nPoint, nPointUnit);
    ReserveItems(12);
    ReserveTexts({strShopName, strOwner, phone, mobile, category, fee, point, strAddress, strMemo,
                  strAdText, strHomepage});
    AddNumber(nShopCode);
    AddText(strShopName);
    AddText(strOwner);
    AddText(phone);
    AddText(mobile);
    AddText(category);
    // Texts, sorted as texts; a spreadsheet gets the figures.
    using Figure = CReportRecordItem::Figure;
    AddFigureText(fee, nFee, nFeeUnit != 0 ? Figure::Won : Figure::Percent);
    AddFigureText(point, nPoint, nPointUnit != 0 ? Figure::Won : Figure::Percent);
    AddText(strAddress);
    AddText(strMemo);
    AddText(strAdText);
    AddText(strHomepage);
}
