#include "core/records/RecordCashList.h"

#include "core/Formatting.h"

CRecordCashList::CRecordCashList(const QDateTime& dtWhen, int nAmount, int nBalance,
                                 const QString& strMemo)
{
    ReserveItems(4);
    AddDateTime(dtWhen);
    // Texts, sorted as texts; a spreadsheet gets the figures.
    AddFigureText(FormatThousands(nAmount), nAmount, CReportRecordItem::Figure::Grouped);
    AddFigureText(FormatThousands(nBalance), nBalance, CReportRecordItem::Figure::Grouped);
    AddText(strMemo);
}
