#pragma once

#include <QtGlobal>

class CReportGrid;

// Where the operator is in a list, so that reading the list again (after a
// save, a deletion, a credit, a reload) does not throw them back to the top:
// the current row by its record's key, the keys of its neighbours for when
// it is gone, and how far the list was scrolled.
class CListPlace
{
public:
    // Nothing when no row is selected or its record has no key.
    static CListPlace Take(const CReportGrid& grid);
    bool IsEmpty() const { return m_keys[0] < 0; }

    // Makes the same record current, selected and in view; when it is gone,
    // the row that took its place (the one after it, else the one before).
    // Nothing when none of them is listed: the grid shows another list.
    void Restore(CReportGrid& grid) const;

private:
    // The current row's key, then the next row's and the previous row's.
    qint64 m_keys[3] = {-1, -1, -1};
    int m_nColumn = 0;
    int m_nScroll = 0;
};
