#include "dialogs/DlgGroupName.h"
#include "widgets/TextLimit.h"

#include "calls/CallFailure.h"
#include "calls/RightGuard.h"
#include "core/lists/MenuGroupList.h"
#include "core/lists/TableRows.h"
#include "core/records/RecordGroupMenu.h"
#include "db/DatabaseSession.h"
#include "widgets/MessageBox.h"
#include "widgets/OnePress.h"
#include "widgets/ReportGrid.h"
#include "widgets/WaitCursor.h"

#include <QPushButton>

namespace {

// The order of these rows is also the tab order. Rows with id -1 are labels that no code looks up.
const DialogTemplate kTemplate{
    CDlgGroupName::IDD,
    QStringLiteral("메뉴그룹 설정"),
    179,
    269,
    {
        {CDlgGroupName::IDC_ADD, ControlKind::DefPushButton, QStringLiteral("추가"), 135, 7, 37,
         14},
        {-1, ControlKind::Static, QStringLiteral("그룹명"), 9, 10, 23, 8},
        {CDlgGroupName::IDC_GROUP_NAME, ControlKind::Edit, QString(), 41, 7, 88, 14, StyleBorder},
        {-1, ControlKind::Static, QStringLiteral("순서"), 7, 27, 16, 8},
        {CDlgGroupName::IDC_ORDER, ControlKind::Edit, QString(), 41, 24, 40, 14,
         StyleBorder | StyleNumber},
        {CDlgGroupName::IDC_GROUP_LIST, ControlKind::Custom, QStringLiteral("ShopReport"), 7, 43,
         163, 219},
        {CDlgGroupName::IDC_CHANGE, ControlKind::PushButton, QStringLiteral("수정"), 97, 24, 37,
         14},
        {CDlgGroupName::IDC_DELETE, ControlKind::PushButton, QStringLiteral("삭제"), 135, 24, 37,
         14},
    }};

int Error(QWidget* owner, const QString& text)
{
    return ShowMessageBox(text, QStringLiteral("오류"), MsgButtons::Ok, MsgIcon::Error, owner);
}

} // namespace

CDlgGroupName::CDlgGroupName(QWidget* parent)
    : CDialogBase(kTemplate, parent, &MakeReportGrid),
      m_wndGroupGrid(GetDlgItem<CReportGrid>(IDC_GROUP_LIST))
{
    connect(m_wndGroupGrid, &CReportGrid::RowClicked, this, &CDlgGroupName::OnGroupClicked);
    ConnectOnePress(GetDlgItem<QPushButton>(IDC_ADD), this, [this] { Apply(ModeAdd); });
    ConnectOnePress(GetDlgItem<QPushButton>(IDC_CHANGE), this, [this] { Apply(ModeChange); });
    ConnectOnePress(GetDlgItem<QPushButton>(IDC_DELETE), this, &CDlgGroupName::OnDelete);
    RequireRight(GetDlgItem<QPushButton>(IDC_ADD), OperatorRight::Shops);
    RequireRight(GetDlgItem<QPushButton>(IDC_CHANGE), OperatorRight::Shops);
    RequireRight(GetDlgItem<QPushButton>(IDC_DELETE), OperatorRight::Delete);
    LimitLength(GetDlgItem<QWidget>(IDC_GROUP_NAME), 100);
}

void CDlgGroupName::DoDataExchange(CDataExchange& dx)
{
    dx.Int(IDC_ORDER, m_nOrder);
    dx.Text(IDC_GROUP_NAME, m_strGroupName);
}

void CDlgGroupName::OnInitDialog()
{
    UpdateData(false);
    if (m_nShopCode == 0) {
        Error(this, QStringLiteral("선택된 업체가 없습니다."));
        return;
    }
    m_wndGroupGrid->AddColumns(MenuGroupList().GridColumns());
    LoadGroups();
}

void CDlgGroupName::LoadGroups()
{
    const CWaitCursor wait;
    m_wndGroupGrid->ResetContent();
    const CListTable<MenuGroupRow>& list = MenuGroupList();
    ReadTableRows(ApplicationSession(), list, ProcedureCall(list.Procedure(), {m_nShopCode}),
                  [this](const MenuGroupRow& row) {
                      m_wndGroupGrid->AddRecord(MakeMenuGroupRecord(row));
                      return true;
                  });
    m_wndGroupGrid->Populate();
}

void CDlgGroupName::OnGroupClicked(CReportRecord* pRecord, int nColumn)
{
    auto* group = dynamic_cast<CRecordGroupMenu*>(pRecord);
    if (!group || nColumn < 0)
        return;
    // No edit shows the code, so it stays that of the last clicked row while the name is retyped.
    // That is what lets a change rename a group.
    m_nGroupCode = group->m_nGroupCode;
    m_strGroupName = group->m_strGroupName;
    m_nOrder = group->m_nOrder;
    UpdateData(false);
}

void CDlgGroupName::OnDelete()
{
    // Any answer but Yes ends here, before anything is sent.
    if (ShowMessageBox(
            QStringLiteral("삭제하시면 그룹에 해당하는 메뉴가 삭제가 됩니다. 진행하시겠습니까?"),
            QStringLiteral(""), MsgButtons::YesNo, MsgIcon::Exclamation, this) != QMessageBox::Yes)
        return;
    Apply(ModeDelete);
}

void CDlgGroupName::Apply(Mode mode)
{
    // This stops a deletion too when the edits cannot be read, although a deletion goes by the
    // code.
    if (!UpdateData(true))
        return;
    // A bare Enter must not store a nameless group; a deletion goes by the
    // group's code and needs no name.
    if (mode != ModeDelete && m_strGroupName.trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("그룹명을 입력하세요."), QString(), MsgButtons::Ok,
                       MsgIcon::None, this);
        GetDlgItem<QWidget>(IDC_GROUP_NAME)->setFocus();
        return;
    }
    const CWaitCursor wait;
    // The mode travels as its number, so the values of Mode are part of the procedure's contract:
    // deleting group 7 of shop 12 sends 12, 2, 7, then the order and name.
    const int result = ExecuteProcedureReturn(
        ProcedureCall(QStringLiteral("bp_SetGroupMenu"),
                      {m_nShopCode, int(mode), m_nGroupCode, m_nOrder, m_strGroupName}));
    if (result > 0) {
        // Never set back to false here: one success counts for the opener even if a later apply
        // fails.
        m_bApplied = true;
        ShowMessageBox(QStringLiteral("적용되었습니다!"), QString(), MsgButtons::Ok, MsgIcon::None,
                       this);
        LoadGroups();
    } else if (result == -1) {
        Error(this, QStringLiteral("등록된 그룹명이 있습니다."));
    } else if (result == 0 && !ApplicationSession().LastCallFailed()) {
        // A result of 0 is ambiguous, and LastCallFailed() settles it: the call went through but
        // matched nothing. A failed call goes to the branch below.
        Error(this, QStringLiteral("해당사항이 없습니다. 처음부터 다시시도하세요."));
    } else {
        ShowCallFailure(QStringLiteral("적용 중 오류가 발생했습니다."), this, MsgIcon::Error,
                        QStringLiteral("오류"));
    }
}
