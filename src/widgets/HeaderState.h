#pragma once

#include <QByteArray>

// Whether bytes kept as a horizontal QHeaderView's state (saveState of Qt 6)
// describe exactly `columnCount` sections soundly: the visual and logical
// orders are each other's inverse, the hidden sections, their sizes and the
// sort column lie among the columns, a former size is kept for each hidden
// section and for no other, and every size is one a header can have.
// QHeaderView::restoreState takes such orders and counts on trust; from a
// damaged profile they made later reads of the header run outside its
// arrays, a section count of billions fill the memory, or the header's
// length stop matching its sections.
bool IsSoundHeaderState(const QByteArray& state, int columnCount);
