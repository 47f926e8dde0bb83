#include "dialogs/DlgCustomerCallList.h"

namespace {

const DialogTemplate kTemplate{
    CDlgCustomerCallList::IDD,
    QStringLiteral("고객 통화내역"),
    322,
    366,
    {
        {-1, ControlKind::Static, QStringLiteral("고객명"), 7, 9, 23, 8},
        {CCallListDialog::IDC_NAME, ControlKind::Edit, QString(), 38, 7, 103, 14, StyleReadOnly},
        {CCallListDialog::IDC_SEARCH, ControlKind::DefPushButton, QStringLiteral("조회"), 156, 7,
         50, 14},
        {CCallListDialog::IDC_CLOSE, ControlKind::PushButton, QStringLiteral("닫기"), 265, 7, 50,
         14},
        {CCallListDialog::IDC_CALL_LIST, ControlKind::Custom, QStringLiteral("ShopReport"), 7, 23,
         308, 336},
    }};

} // namespace

CDlgCustomerCallList::CDlgCustomerCallList(QWidget* parent)
    : CCallListDialog(kTemplate, CustomerCallList(), parent)
{
}
