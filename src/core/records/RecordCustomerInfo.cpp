#include "core/records/RecordCustomerInfo.h"

#include "core/records/RecordTexts.h"

CRecordCustomerInfo::CRecordCustomerInfo(int nCustomerCode, const QString& strName,
                                         const QString& strMobile, int nUseCount, int nCallCount,
                                         int nPoint, const QDate& registered, const QDate& lastUse,
                                         const QString& strAddress, const QString& strMemo,
                                         const QString& strEmail)
    : m_nCustomerCode(nCustomerCode), m_strCustomerName(strName)
{
    ReserveItems(11);
    AddNumber(nCustomerCode);
    AddText(strName);
    AddText(strMobile); // shown as stored, not as a formatted phone number
    AddNumber(nUseCount);
    AddNumber(nCallCount);
    AddNumber(nPoint);
    AddText(DateText(registered));
    AddText(DateText(lastUse));
    AddText(strAddress);
    AddText(strMemo);
    AddText(strEmail);
}
