#include "views/ViewCustomer.h"

CViewCustomer::CViewCustomer(QWidget* parent) : CFormViewBase(IDD, parent) {}
