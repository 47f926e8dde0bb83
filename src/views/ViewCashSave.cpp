#include "views/ViewCashSave.h"

CViewCashSave::CViewCashSave(QWidget* parent) : CFormViewBase(IDD, parent) {}
