#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

// One cell of a grid record. The shown text and the sort order are separate:
// numbers sort by value, date-times by date, texts as text.
//
// Items are small values held by their record in one array, and their texts
// in the record's text block: a list of 100,000 records makes no allocation
// per cell. Every kind has the same layout; the kinds below add constructors
// (and, for an item made on its own, the text it owns until a record copies
// it). Only a record copies items, so that no copy points at a text it does
// not keep alive.
class CReportRecordItem
{
public:
    enum class Kind : quint8
    {
        Text,
        Number,
        DateTime,
    };

    // How a figure is shown, and so written where a spreadsheet gets it
    // as a number: plain ("1500"), digits grouped by three ("1,500"), won
    // ("1,500원") or percent ("5%").
    enum class Figure : quint8
    {
        None,
        Grouped,
        Won,
        Percent,
    };

    // An empty text.
    CReportRecordItem() = default;

    Kind GetKind() const { return m_kind; }
    // The text the grid shows.
    QString GetCaption() const;
    // Negative, zero or positive as this item sorts before, with or after
    // `other`. Items of different kinds compare by their captions.
    int Compare(const CReportRecordItem& other) const;

    // The value of each kind: the text of a text item (the caption of a
    // date-time; it lives as long as the record holding the item), the
    // number of a number item, the date-time of a date-time item and its sort
    // key (milliseconds since the epoch; the smallest value for an invalid
    // date). Other kinds give an empty text, 0 or an invalid date.
    QStringView GetText() const { return QStringView(m_pText, m_nLength); }
    double GetNumber() const { return m_kind == Kind::Number ? m_value.dNumber : 0.0; }
    QDateTime GetDateTime() const;
    qint64 GetDateKey() const;

    // Index into the grid's icon list; -1 for no icon (also for an index
    // beyond 32767).
    void SetIconIndex(int nIconIndex)
    {
        m_nIconIndex = nIconIndex >= 0 && nIconIndex <= 32767 ? qint16(nIconIndex) : qint16(-1);
    }
    int GetIconIndex() const { return m_nIconIndex; }

    // A number item shown with its digits grouped by three ("1,234,567"),
    // as the console writes money; it still sorts and exports as a number.
    bool IsGrouped() const { return m_kind == Kind::Number && m_figure == Figure::Grouped; }

    // The figure a number item shows (None: plain, or Grouped), or the one
    // a text item's text writes (None for an ordinary text). A text item
    // with a figure still shows, sorts and filters as its text; its value
    // is for a spreadsheet.
    Figure GetFigure() const { return m_figure; }
    double GetFigureValue() const
    {
        return m_kind == Kind::Number || (m_kind == Kind::Text && m_figure != Figure::None)
                   ? m_value.dNumber
                   : 0.0;
    }

    // The shown text of a number, as "%0.f" writes it.
    static QString FormatNumber(double dValue);
    // The same with the digits of a whole number grouped by three.
    static QString FormatGroupedNumber(double dValue);

protected:
    explicit CReportRecordItem(Kind kind) : m_kind(kind) {}
    CReportRecordItem(const CReportRecordItem&) = default;
    CReportRecordItem& operator=(const CReportRecordItem&) = default;

    // The text this item shows: kept by the caller (the record's block, or a
    // kind's own string) for as long as the item.
    void SetTextView(QStringView text)
    {
        m_pText = text.utf16();
        m_nLength = qint32(text.size());
    }

    union {
        double dNumber;
        qint64 nDateKey;
    } m_value{0.0};

private:
    friend class CReportRecord;

    const char16_t* m_pText = nullptr;
    qint32 m_nLength = 0;
    qint16 m_nIconIndex = -1;
    Kind m_kind = Kind::Text;

protected:
    Figure m_figure = Figure::None; // within the padding: items stay 24 bytes
};
