/*
 * Builds a four-column call row; the phone columns are formatted, while the customer's code, name
 * and unformatted phone stay in members.
 */
#include "core/records/RecordCallList.h"

#include "core/Formatting.h"

CRecordCallList::CRecordCallList(int nCustomerCode, const QDateTime& dtCall, const QString& strName,
                                 const QString& strCustomerPhone, const QString& strShopPhone)
    : m_nCustomerCode(nCustomerCode), m_strName(strName), m_strCustomerPhone(strCustomerPhone)
{
    ReserveItems(4);
    AddDateTime(dtCall);
    AddText(strName);
    AddText(FormatPhoneNumber(strCustomerPhone));
    AddText(FormatPhoneNumber(strShopPhone));
}
