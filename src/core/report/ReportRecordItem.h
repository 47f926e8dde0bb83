#pragma once

#include <QDateTime>
#include <QString>

// One cell of a grid record. The shown text and the sort order are separate:
// numbers sort by value, date-times by date, texts as text.
//
// Items are values held by their record in one array: a list of 100,000
// records makes no allocation per cell. Every kind has the same layout, so
// the kinds below add constructors and nothing else.
class CReportRecordItem
{
public:
    enum class Kind : quint8
    {
        Text,
        Number,
        DateTime,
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
    // date-time), the number of a number item, the date-time of a date-time
    // item and its sort key (milliseconds since the epoch; the smallest value
    // for an invalid date). Other kinds give an empty text, 0 or an invalid
    // date.
    const QString& GetText() const { return m_strText; }
    double GetNumber() const { return m_kind == Kind::Number ? m_value.dNumber : 0.0; }
    QDateTime GetDateTime() const;
    qint64 GetDateKey() const;

    // Index into the grid's icon list; -1 for no icon.
    void SetIconIndex(int nIconIndex) { m_nIconIndex = nIconIndex; }
    int GetIconIndex() const { return m_nIconIndex; }

    // The shown text of a number, as "%0.f" writes it.
    static QString FormatNumber(double dValue);

protected:
    CReportRecordItem(Kind kind, QString strText) : m_strText(std::move(strText)), m_kind(kind) {}

    // A text item's text, a date-time's caption; empty for a number.
    QString m_strText;
    union {
        double dNumber;
        qint64 nDateKey;
    } m_value{0.0};
    qint32 m_nIconIndex = -1;
    Kind m_kind = Kind::Text;
};
