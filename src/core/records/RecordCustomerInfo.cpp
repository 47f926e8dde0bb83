/*
 * Builds one customer's row. The code and name are also kept as members; the other values go only
 * into cells.
 */
#include "core/records/RecordCustomerInfo.h"

#include "core/records/RecordTexts.h"

CRecordCustomerInfo::CRecordCustomerInfo(int nCustomerCode, QStringView strName,
                                         QStringView strMobile, int nUseCount, int nCallCount,
                                         int nPoint, const QDate& registered, const QDate& lastUse,
                                         QStringView strAddress, QStringView strMemo,
                                         QStringView strEmail)
    : m_nCustomerCode(nCustomerCode), m_strCustomerName(strName.toString())
{
    // Made once as locals, since the same texts are passed to ReserveTexts and then added as
    // cells.
    const QString registeredText = DateText(registered);
    const QString lastUseText = DateText(lastUse);
    // Four numbers and the seven texts listed next; a new cell changes this count, and a new text
    // the list too.
    ReserveItems(11);
    ReserveTexts({strName, strMobile, registeredText, lastUseText, strAddress, strMemo, strEmail});
    AddNumber(nCustomerCode);
    AddText(strName);
    AddText(strMobile); // shown as stored, not as a formatted phone number
    AddNumber(nUseCount);
    AddNumber(nCallCount);
    AddNumber(nPoint);
    AddText(registeredText);
    AddText(lastUseText);
    AddText(strAddress);
    AddText(strMemo);
    AddText(strEmail);
}
