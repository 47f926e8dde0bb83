/*
 * Builds a registry row of four cells. The customer code is not among them and is kept only as a
 * member.
 */
#include "core/records/RecordFindBadCustomer.h"

#include "core/Formatting.h"

CRecordFindBadCustomer::CRecordFindBadCustomer(int nCustomerCode, const QDateTime& dtWhen,
                                               const QString& strName, const QString& strPhone,
                                               const QString& strMemo)
    : m_nCustomerCode(nCustomerCode), m_strCustomerName(strName), m_strCustomerPhone(strPhone)
{
    ReserveItems(4);
    // A date-time item, so the column sorts by time rather than as text.
    AddDateTime(dtWhen);
    AddText(strName);
    AddText(FormatPhoneNumber(strPhone));
    AddText(strMemo);
}
