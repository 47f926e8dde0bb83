#pragma once

#include <QString>
#include <Qt>

// A grid column as a table of columns gives it: its caption (UTF-8) and base
// width, sized automatically, sortable and visible.
struct ReportColumnSpec
{
    const char* caption;
    int width;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// One column of a grid: which record item it shows (the item index), its
// caption, its base width in pixels, and how it behaves. An auto-size column
// shares the room the fixed columns leave in proportion to its base width.
class CReportColumn
{
public:
    CReportColumn(int nItemIndex, QString strCaption, int nWidth, bool bAutoSize = true,
                  bool bSortable = true, bool bVisible = true,
                  Qt::Alignment alignment = Qt::AlignLeft)
        : m_nItemIndex(nItemIndex), m_strCaption(std::move(strCaption)), m_nWidth(nWidth),
          m_bAutoSize(bAutoSize), m_bSortable(bSortable), m_bVisible(bVisible),
          m_alignment(alignment)
    {
    }

    int GetItemIndex() const { return m_nItemIndex; }
    const QString& GetCaption() const { return m_strCaption; }
    int GetWidth() const { return m_nWidth; }
    void SetWidth(int nWidth) { m_nWidth = nWidth; }
    bool IsAutoSize() const { return m_bAutoSize; }
    bool IsSortable() const { return m_bSortable; }
    bool IsVisible() const { return m_bVisible; }
    Qt::Alignment GetAlignment() const { return m_alignment; }

private:
    int m_nItemIndex;
    QString m_strCaption;
    int m_nWidth;
    bool m_bAutoSize;
    bool m_bSortable;
    bool m_bVisible;
    Qt::Alignment m_alignment;
};
