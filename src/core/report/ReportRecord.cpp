#include "core/report/ReportRecord.h"

#include "core/report/ReportRecordItemDateTime.h"
#include "core/report/ReportRecordItemNumber.h"

#include <algorithm>
#include <cstring>
#include <new>

// A block of text characters, allocated with its header; blocks never grow,
// so the items' texts stay where they are.
struct CReportRecord::TextBlock
{
    TextBlock* pOlder;
    qsizetype nUsed;
    qsizetype nCapacity;

    char16_t* Chars() { return reinterpret_cast<char16_t*>(this + 1); }

    static TextBlock* Make(qsizetype nCapacity, TextBlock* pOlder)
    {
        void* memory = ::operator new(sizeof(TextBlock) + size_t(nCapacity) * sizeof(char16_t));
        return new (memory) TextBlock{pOlder, 0, nCapacity};
    }
};

CReportRecord::CReportRecord() = default;

CReportRecord::~CReportRecord()
{
    // The link is read before its block is destroyed, and the destructor is called by hand because
    // Make builds the header in raw memory.
    while (m_pTexts) {
        TextBlock* older = m_pTexts->pOlder;
        m_pTexts->~TextBlock();
        ::operator delete(m_pTexts);
        m_pTexts = older;
    }
}

void CReportRecord::ReserveItems(int nCount)
{
    if (nCount <= m_nItemCapacity)
        return;
    // Items are copied field by field; their text pointers lead into the blocks, not into this
    // array, so they still hold after the old array goes.
    auto items = std::make_unique<CReportRecordItem[]>(size_t(nCount));
    for (int i = 0; i < m_nItems; ++i)
        items[size_t(i)] = m_items[size_t(i)];
    m_items = std::move(items);
    m_nItemCapacity = nCount;
}

void CReportRecord::ReserveTexts(qsizetype nChars)
{
    // Only the newest block is filled, so room left in it is given up when it is too small: with
    // 10 characters free, a request for 30 starts a new block of 30.
    if (nChars <= 0 || (m_pTexts && m_pTexts->nCapacity - m_pTexts->nUsed >= nChars))
        return;
    m_pTexts = TextBlock::Make(nChars, m_pTexts);
}

void CReportRecord::ReserveTexts(std::initializer_list<QStringView> texts)
{
    qsizetype chars = 0;
    for (QStringView text : texts)
        chars += text.size();
    ReserveTexts(chars);
}

QStringView CReportRecord::StoreText(QStringView text)
{
    if (text.isEmpty())
        return {};
    if (!m_pTexts || m_pTexts->nCapacity - m_pTexts->nUsed < text.size()) {
        // Unreserved texts: blocks of at least 64 characters, each twice the
        // one before, so that a record adding many texts allocates rarely.
        const qsizetype previous = m_pTexts ? m_pTexts->nCapacity : 32;
        m_pTexts = TextBlock::Make(std::max(text.size(), previous * 2), m_pTexts);
    }
    char16_t* at = m_pTexts->Chars() + m_pTexts->nUsed;
    std::memcpy(at, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    m_pTexts->nUsed += text.size();
    return QStringView(at, text.size());
}

// The text view is copied as it is, so the caller must point it at stored text before the source
// goes. Without a reservation the capacity grows 4, 8, 16.
CReportRecordItem* CReportRecord::Append(const CReportRecordItem& item)
{
    if (m_nItems == m_nItemCapacity)
        ReserveItems(std::max(4, m_nItemCapacity * 2));
    CReportRecordItem& added = m_items[size_t(m_nItems++)];
    added = item;
    return &added;
}

CReportRecordItem* CReportRecord::AddItem(const CReportRecordItem& item)
{
    // A copy first: the item may be one of this record's, which adding moves.
    const CReportRecordItem copy = item;
    CReportRecordItem* added = Append(copy);
    added->SetTextView(StoreText(copy.GetText()));
    return added;
}

CReportRecordItem* CReportRecord::AddText(QStringView text)
{
    CReportRecordItem* added = Append(CReportRecordItem());
    added->SetTextView(StoreText(text));
    return added;
}

CReportRecordItem* CReportRecord::AddNumber(double dValue)
{
    return Append(CReportRecordItemNumber(dValue));
}

CReportRecordItem* CReportRecord::AddGroupedNumber(double dValue)
{
    return Append(CReportRecordItemNumber(dValue, true));
}

CReportRecordItem* CReportRecord::AddFigureText(QStringView text, double dValue,
                                                CReportRecordItem::Figure figure)
{
    CReportRecordItem* added = AddText(text);
    added->m_value.dNumber = dValue;
    added->m_figure = figure;
    return added;
}

CReportRecordItem* CReportRecord::AddDateTime(const QDateTime& dtValue)
{
    // The temporary owns the caption until this statement ends, by which time AddItem has copied
    // it into a block.
    return AddItem(CReportRecordItemDateTime(dtValue));
}

CReportRecordItem* CReportRecord::GetItem(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nItems)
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
