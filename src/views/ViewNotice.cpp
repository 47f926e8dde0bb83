#include "views/ViewNotice.h"

#include "widgets/DialogTemplate.h"

CViewNotice::CViewNotice(QWidget* parent) : CFormViewBase(IDD, parent)
{
    // A custom control without a factory becomes an empty placeholder.
    const DialogTemplate form{
        IDD,
        QString(),
        84,
        142,
        {{IDC_NOTICE_LIST, ControlKind::Custom, QStringLiteral("ShopReport"), 7, 7, 70, 128}}};
    BuildFromTemplate(this, form);
    m_pNoticeList = DialogControl<QWidget>(this, IDC_NOTICE_LIST);
}
