#include "views/FormViewBase.h"

CFormViewBase::CFormViewBase(int nTemplateId, QWidget* parent)
    : QWidget(parent), m_nTemplateId(nTemplateId)
{
    setObjectName(QString::number(nTemplateId));
}
