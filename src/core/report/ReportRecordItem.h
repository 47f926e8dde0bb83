#pragma once

#include <QString>

// One cell of a grid record. The shown text and the sort order are separate:
// numbers sort by value, date-times by date, texts as text.
class CReportRecordItem
{
public:
    enum class Kind
    {
        Text,
        Number,
        DateTime,
    };

    virtual ~CReportRecordItem() = default;

    virtual Kind GetKind() const = 0;
    // The text the grid shows.
    virtual QString GetCaption() const = 0;
    // Negative, zero or positive as this item sorts before, with or after
    // `other`. Items of different kinds compare by their captions.
    int Compare(const CReportRecordItem& other) const;

    // Index into the grid's icon list; -1 for no icon.
    void SetIconIndex(int nIconIndex) { m_nIconIndex = nIconIndex; }
    int GetIconIndex() const { return m_nIconIndex; }

protected:
    // Called only with an item of the same kind.
    virtual int CompareSameKind(const CReportRecordItem& other) const = 0;

private:
    int m_nIconIndex = -1;
};
