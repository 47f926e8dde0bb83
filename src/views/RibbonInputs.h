#pragma once

#include <QString>

// What the ribbon's search inputs hold. The frame hands them to its views
// (CFormViewBase::SetRibbonInputs); a view never reads the ribbon's widgets.
struct RibbonInputs
{
    // The choosers' positions: 0 is "전체", k the k-th category or the kind
    // k - 1 (-1 while a chooser is empty).
    int nCategory = 0;
    int nAdKind = 0;
    // The edits' texts with the syllable being composed, as the edits show
    // them.
    QString strShopFind;
    QString strCustomerSearch;
};
