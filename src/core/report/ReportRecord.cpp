#include "core/report/ReportRecord.h"

#include "core/report/ReportRecordItemDateTime.h"
#include "core/report/ReportRecordItemNumber.h"
#include "core/report/ReportRecordItemText.h"

CReportRecord::CReportRecord() = default;
CReportRecord::~CReportRecord() = default;

void CReportRecord::ReserveItems(int nCount)
{
    m_items.reserve(size_t(std::max(nCount, 0)));
}

CReportRecordItem* CReportRecord::AddItem(const CReportRecordItem& item)
{
    m_items.push_back(item);
    return &m_items.back();
}

CReportRecordItem* CReportRecord::AddItem(std::unique_ptr<CReportRecordItem> pItem)
{
    return AddItem(pItem ? *pItem : CReportRecordItem());
}

CReportRecordItem* CReportRecord::AddText(QString strText)
{
    m_items.push_back(CReportRecordItemText(std::move(strText)));
    return &m_items.back();
}

CReportRecordItem* CReportRecord::AddNumber(double dValue)
{
    m_items.push_back(CReportRecordItemNumber(dValue));
    return &m_items.back();
}

CReportRecordItem* CReportRecord::AddDateTime(const QDateTime& dtValue)
{
    m_items.push_back(CReportRecordItemDateTime(dtValue));
    return &m_items.back();
}

CReportRecordItem* CReportRecord::GetItem(int nIndex) const
{
    if (nIndex < 0 || size_t(nIndex) >= m_items.size())
        return nullptr;
    return &m_items[size_t(nIndex)];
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
