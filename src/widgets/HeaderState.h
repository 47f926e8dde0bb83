#pragma once

#include <QByteArray>

class QHeaderView;

// Whether bytes kept as a horizontal QHeaderView's state (saveState of Qt 6)
// describe the sections of `header` soundly, as a layout and nothing more:
// as many sections as the header has, interactive, with the header's own
// behaviour (movable, clickable, no stretching); the visual and logical
// orders are each other's inverse, the hidden sections, their sizes and the
// sort column lie among the columns, a former size is kept for each hidden
// section and for no other, and every size is one a header can have.
// QHeaderView::restoreState takes such orders and counts on trust; from a
// damaged profile they made later reads of the header run outside its
// arrays, a section count of billions fill the memory, or the header's
// length stop matching its sections.
bool IsSoundHeaderState(const QByteArray& state, const QHeaderView& header);
