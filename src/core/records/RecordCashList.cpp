#include "core/records/RecordCashList.h"

#include "core/Formatting.h"

namespace {

QString MemoShown(const QString& strMemo, const CashMovementLink& link)
{
    if (link.nCorrects != 0)
        return QStringLiteral("[정정] ") + strMemo;
    if (!link.bCorrected)
        return strMemo;
    if (!link.dtCorrectedAt.isValid())
        return QStringLiteral("[정정됨] ") + strMemo;
    return QStringLiteral("[정정됨 %1] %2")
        .arg(link.dtCorrectedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), strMemo);
}

} // namespace

CRecordCashList::CRecordCashList(const QDateTime& dtWhen, int nAmount, int nBalance,
                                 const QString& strMemo, const CashMovementLink& link)
    : m_dtWhen(dtWhen), m_nAmount(nAmount), m_link(link)
{
    ReserveItems(4);
    AddDateTime(dtWhen);
    // Texts, sorted as texts; a spreadsheet gets the figures.
    AddFigureText(FormatThousands(nAmount), nAmount, CReportRecordItem::Figure::Grouped);
    AddFigureText(FormatThousands(nBalance), nBalance, CReportRecordItem::Figure::Grouped);
    AddText(MemoShown(strMemo, link));
}
