#include "dialogs/DlgCompanyCallList.h"

#include "core/records/RecordCallList.h"
#include "dialogs/DlgBadCustomerList.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QPushButton>

namespace {

const DialogTemplate kTemplate{
    CDlgCompanyCallList::IDD,
    QStringLiteral("통화내역"),
    322,
    366,
    {
        {-1, ControlKind::Static, QStringLiteral("업체명"), 7, 9, 23, 8},
        {CCallListDialog::IDC_NAME, ControlKind::Edit, QString(), 38, 7, 103, 14, StyleReadOnly},
        {CCallListDialog::IDC_SEARCH, ControlKind::DefPushButton, QStringLiteral("조회"), 156, 7,
         50, 14},
        {CDlgCompanyCallList::IDC_BAD_CUSTOMER, ControlKind::PushButton,
         QStringLiteral("불량고객등록"), 210, 7, 54, 14},
        {CCallListDialog::IDC_CLOSE, ControlKind::PushButton, QStringLiteral("닫기"), 265, 7, 50,
         14},
        {CCallListDialog::IDC_CALL_LIST, ControlKind::Custom, QStringLiteral("ShopReport"), 7, 23,
         308, 336},
    }};

} // namespace

CDlgCompanyCallList::CDlgCompanyCallList(QWidget* parent)
    : CCallListDialog(kTemplate, ShopCallList(), parent)
{
    connect(GetDlgItem<QPushButton>(IDC_BAD_CUSTOMER), &QPushButton::clicked, this,
            &CDlgCompanyCallList::OnBadCustomer);
}

void CDlgCompanyCallList::OnBadCustomer()
{
    // With several rows selected only the first counts; without a selection the pointer is null
    // and the operator gets a message instead of the register.
    const auto* call = m_wndCallList->GetFirstSelected<CRecordCallList>();
    if (!call) {
        ShowMessageBox(QStringLiteral("선택된 고객이 없습니다."), QString(), MsgButtons::Ok,
                       MsgIcon::None, this);
        return;
    }
    // The register takes shop and caller through its members, so they are all set before exec(),
    // which returns only when it is closed.
    CDlgBadCustomerList registry(this);
    registry.m_nShopCode = m_nShopCode;
    registry.m_strShopName = m_strShopName;
    registry.m_nCustomerCode = call->m_nCustomerCode;
    registry.m_strCustomerName = call->m_strName;
    registry.m_strCustomerPhone = call->m_strCustomerPhone; // the number as stored
    registry.exec();
}
