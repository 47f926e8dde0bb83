/*
 * Remembers a place in a grid by record keys rather than row numbers, which shift when the list is
 * read again; Take has to run before the reload and Restore after it.
 */
#include "widgets/ListPlace.h"

#include "widgets/ReportGrid.h"

#include <QItemSelectionModel>
#include <QScrollBar>

CListPlace CListPlace::Take(const CReportGrid& grid)
{
    CListPlace place;
    const QItemSelectionModel* selection = grid.selectionModel();
    if (!selection)
        return place;
    // The current row counts only if it is selected; otherwise the topmost selected row does, as
    // selectedRows promises no order.
    int row = -1;
    if (selection->isRowSelected(grid.currentIndex().row(), QModelIndex()))
        row = grid.currentIndex().row();
    else if (const QModelIndexList rows = selection->selectedRows(); !rows.isEmpty())
        row = std::min_element(rows.begin(), rows.end())->row();
    if (row < 0)
        return place;
    const auto keyOf = [&grid](int displayRow) -> qint64 {
        const CReportRecord* record = grid.GetRowRecord(displayRow);
        return record ? record->GetKey() : -1;
    };
    place.m_keys[0] = keyOf(row);
    place.m_keys[1] = keyOf(row + 1);
    place.m_keys[2] = keyOf(row - 1);
    place.m_nColumn = std::max(grid.currentIndex().column(), 0);
    place.m_nScroll = grid.verticalScrollBar()->value();
    return place;
}

void CListPlace::Restore(CReportGrid& grid) const
{
    if (IsEmpty())
        return;
    // With keys 10, 11, 12 and 11 current, m_keys is 11, 12, 10. If 11 is deleted, 12 is found at
    // row 1 and 10 at row 0, and 12 wins because it stands earlier in found.
    int found[3] = {-1, -1, -1};
    for (int row = 0, rows = grid.GetRowCount(); row < rows && found[0] < 0; ++row) {
        const qint64 key = grid.GetRowRecord(row)->GetKey();
        for (int which = 0; which < 3; ++which) {
            if (key == m_keys[which] && found[which] < 0)
                found[which] = row;
        }
    }
    const int* row = std::find_if(std::begin(found), std::end(found), [](int r) { return r >= 0; });
    if (row == std::end(found))
        return;
    // The old scroll position comes first; scrollTo then moves the view only if the row lies
    // outside it.
    grid.verticalScrollBar()->setValue(m_nScroll);
    const QModelIndex index = grid.model()->index(*row, m_nColumn);
    grid.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    grid.scrollTo(index);
}
