/*
 * Builds a four-column row in fixed order: time, amount, balance, memo, with both figures as text.
 */
#include "core/records/RecordCashList.h"

#include "core/Formatting.h"

CRecordCashList::CRecordCashList(const QDateTime& dtWhen, int nAmount, int nBalance,
                                 const QString& strMemo)
{
    ReserveItems(4);
    AddDateTime(dtWhen);
    AddText(FormatThousands(nAmount));
    AddText(FormatThousands(nBalance));
    AddText(strMemo);
}
