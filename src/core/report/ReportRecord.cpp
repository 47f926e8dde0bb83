#include "core/report/ReportRecord.h"

#include "core/report/ReportRecordItemDateTime.h"
#include "core/report/ReportRecordItemNumber.h"
#include "core/report/ReportRecordItemText.h"

CReportRecord::CReportRecord() = default;
CReportRecord::~CReportRecord() = default;

CReportRecordItem* CReportRecord::AddItem(std::unique_ptr<CReportRecordItem> pItem)
{
    m_items.push_back(std::move(pItem));
    return m_items.back().get();
}

CReportRecordItemText* CReportRecord::AddText(const QString& strText)
{
    auto item = std::make_unique<CReportRecordItemText>(strText);
    auto* pItem = item.get();
    AddItem(std::move(item));
    return pItem;
}

CReportRecordItemNumber* CReportRecord::AddNumber(double dValue)
{
    auto item = std::make_unique<CReportRecordItemNumber>(dValue);
    auto* pItem = item.get();
    AddItem(std::move(item));
    return pItem;
}

CReportRecordItemDateTime* CReportRecord::AddDateTime(const QDateTime& dtValue)
{
    auto item = std::make_unique<CReportRecordItemDateTime>(dtValue);
    auto* pItem = item.get();
    AddItem(std::move(item));
    return pItem;
}

CReportRecordItem* CReportRecord::GetItem(int nIndex) const
{
    if (nIndex < 0 || size_t(nIndex) >= m_items.size())
        return nullptr;
    return m_items[size_t(nIndex)].get();
}

void CReportRecord::GetItemMetrics(int nDisplayRow, const QString& strCaption,
                                   CReportItemMetrics& metrics) const
{
    if (nDisplayRow % 2 == 1)
        metrics.clrBackground = GetOddRowColor();
    if (strCaption.contains(QLatin1String("Undeliverable"), Qt::CaseSensitive))
        metrics.clrForeground = QColor(255, 0, 0);
}

QColor CReportRecord::GetOddRowColor() const
{
    return QColor(245, 245, 245);
}
