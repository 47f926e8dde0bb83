#include "views/ViewAdbertising.h"

CViewAdbertising::CViewAdbertising(QWidget* parent) : CFormViewBase(IDD, parent) {}
