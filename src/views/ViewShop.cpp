#include "views/ViewShop.h"

CViewShop::CViewShop(QWidget* parent) : CFormViewBase(IDD, parent) {}
