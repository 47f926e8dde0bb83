#include "dialogs/DlgMenu.h"

#include "calls/CallFailure.h"
#include "calls/RightGuard.h"
#include "core/ImageFileNames.h"
#include "core/PictureRecord.h"
#include "core/lists/MenuGroupList.h"
#include "core/lists/TableRows.h"
#include "db/DatabaseSession.h"
#include "dialogs/DlgGroupName.h"
#include "widgets/EditorBackground.h"
#include "widgets/ImagePreview.h"
#include "widgets/ImageUpload.h"
#include "widgets/MessageBox.h"
#include "widgets/OnePress.h"
#include "widgets/TextLimit.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr unsigned kLabel = StyleAlignCenter | StyleVCenter;

const DialogTemplate kTemplate{
    CDlgMenu::IDD,
    QStringLiteral("메뉴"),
    377,
    177,
    {
        {CDlgMenu::IDC_SAVE, ControlKind::DefPushButton, QStringLiteral("등록"), 49, 152, 50, 18},
        {CDlgMenu::IDC_CANCEL, ControlKind::PushButton, QStringLiteral("취소"), 107, 152, 50, 18},
        {-1, ControlKind::Static, QStringLiteral("순서"), 7, 7, 43, 15, kLabel},
        {CDlgMenu::IDC_ORDER, ControlKind::Edit, QString(), 54, 7, 40, 14, StyleAlignRight},
        {-1, ControlKind::Static, QStringLiteral("메뉴명"), 7, 41, 43, 15, kLabel},
        {-1, ControlKind::Static, QStringLiteral("금액"), 7, 58, 43, 15, kLabel},
        {CDlgMenu::IDC_MENU_NAME, ControlKind::Edit, QString(), 54, 41, 104, 14},
        {CDlgMenu::IDC_PRICE, ControlKind::Edit, QString(), 54, 58, 104, 14, StyleAlignRight},
        {-1, ControlKind::Static, QStringLiteral("이미지 URL"), 7, 75, 43, 35, kLabel},
        {CDlgMenu::IDC_IMAGE_URL, ControlKind::Edit, QString(), 54, 75, 104, 35,
         StyleMultiLine | StyleReadOnly},
        {CDlgMenu::IDC_PHOTO, ControlKind::PushButton, QStringLiteral("사진등록"), 7, 111, 43, 35},
        {CDlgMenu::IDC_IMAGE_PATH, ControlKind::Edit, QString(), 54, 111, 104, 35,
         StyleMultiLine | StyleReadOnly},
        {-1, ControlKind::Static, QStringLiteral("그룹명"), 7, 24, 43, 15, kLabel},
        {CDlgMenu::IDC_GROUP, ControlKind::ComboBox, QString(), 54, 24, 104, 146},
        {CDlgMenu::IDC_ADD_GROUP, ControlKind::PushButton, QStringLiteral("그룹명 추가"), 100, 6,
         58, 16},
    }};

} // namespace

CDlgMenu::CDlgMenu(QWidget* parent)
    : CEditorDialog(kTemplate, parent), m_brBackground(EditorBackColor())
{
    LimitLength(GetDlgItem<QWidget>(IDC_MENU_NAME), 100);
    auto* save = GetDlgItem<QPushButton>(IDC_SAVE);
    ConnectOnePress(save, this, &CDlgMenu::OnSave);
    RequireRight(save, OperatorRight::Shops);
    connect(GetDlgItem<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
    connect(GetDlgItem<QPushButton>(IDC_PHOTO), &QPushButton::clicked, this, &CDlgMenu::OnPhoto);
    connect(GetDlgItem<QPushButton>(IDC_ADD_GROUP), &QPushButton::clicked, this,
            &CDlgMenu::OnAddGroup);
}

void CDlgMenu::DoDataExchange(CDataExchange& dx)
{
    dx.Int(IDC_ORDER, m_nOrder);
    dx.Text(IDC_MENU_NAME, m_strMenuName);
    dx.Required(IDC_MENU_NAME, m_strMenuName, QStringLiteral("메뉴명"));
    dx.Int(IDC_PRICE, m_nPrice);
    dx.Text(IDC_IMAGE_URL, m_strImageUrl);
    dx.Text(IDC_IMAGE_PATH, m_strImagePath);
}

void CDlgMenu::OnInitDialog()
{
    UpdateData(false);
    if (!m_strImageUrl.isEmpty())
        ShowStoredPicture(m_strImageUrl);
    // A list that could not be read is no shop without groups: the
    // diagnostics have said why.
    if (FillGroupChooser() == 0) {
        // The shop needs a group first: the group editor opens once this
        // editor is on screen.
        QTimer::singleShot(0, this, [this] {
            ShowMessageBox(QStringLiteral("등록된 그룹명이 없습니다. 그룹명 등록 후 이용하세요"),
                           QString(), MsgButtons::Ok, MsgIcon::None, this);
            OnAddGroup();
        });
    }
    SelectGroup();
}

int CDlgMenu::FillGroupChooser()
{
    const CWaitCursor wait;
    auto* chooser = GetDlgItem<QComboBox>(IDC_GROUP);
    chooser->clear();
    chooser->addItem(QStringLiteral("선택"), 0);
    int count = 0;
    const CListTable<MenuGroupRow>& list = MenuGroupList();
    const bool read = ReadTableRows(
        ApplicationSession(), list, ProcedureCall(list.Procedure(), {m_nShopCode}),
        [chooser, &count](const MenuGroupRow& row) {
            chooser->addItem(row.strGroupName.toString(), row.nGroupCode);
            ++count;
            return true;
        },
        TableCall::RowsAndValue);
    if (!read)
        count = -1;
    chooser->setCurrentIndex(0);
    return count;
}

void CDlgMenu::SelectGroup()
{
    auto* chooser = GetDlgItem<QComboBox>(IDC_GROUP);
    if (m_nGroupCode == 0) {
        chooser->setCurrentIndex(0);
        return;
    }
    // findData gives -1 for a group that is not listed. After a fresh filling the chooser then
    // stays on "선택", and OnSave asks for a group before storing the item.
    const int index = chooser->findData(m_nGroupCode);
    if (index >= 0)
        chooser->setCurrentIndex(index);
}

void CDlgMenu::OnAddGroup()
{
    CDlgGroupName groups(this);
    groups.m_nShopCode = m_nShopCode;
    // The group editor starts with this code and keeps it until a row is clicked. It is the
    // member's value, not the chooser's present choice, which is read only in OnSave.
    groups.m_nGroupCode = m_nGroupCode;
    groups.exec();
    FillGroupChooser(); // back on "선택": the operator chooses the group again
    // Only ever raised, so a later visit without changes does not hide an earlier one that had
    // some.
    if (groups.m_bApplied)
        m_bGroupsChanged = true;
}

void CDlgMenu::OnPhoto()
{
    ChoosePicture(IDC_IMAGE_PATH, m_strImagePath);
}

void CDlgMenu::OnSave()
{
    if (!UpdateData(true))
        return;
    if (m_strImagePath.isEmpty() && m_nMenuCode == 0 &&
        ShowMessageBox(QStringLiteral("메뉴의 이미지파일을 등록하지 않고 진행하시겠습니까?"),
                       QStringLiteral("경고"), MsgButtons::YesNo, MsgIcon::None,
                       this) != QMessageBox::Yes)
        return;
    auto* chooser = GetDlgItem<QComboBox>(IDC_GROUP);
    if (chooser->currentIndex() <= 0) {
        ShowMessageBox(QStringLiteral("그룹명을 선택하세요!"), QString(), MsgButtons::Ok,
                       MsgIcon::None, this);
        return;
    }
    m_nGroupCode = chooser->currentData().toInt();

    int code = 0;
    {
        const CWaitCursor wait;
        code = ExecuteProcedureReturn(
            ProcedureCall(QStringLiteral("bp_RegMenu"), {m_nMenuCode, m_nShopCode, m_nOrder,
                                                         m_strMenuName, m_nPrice, m_nGroupCode}));
    }
    // Nothing was stored: the dialog stays open with everything typed.
    if (code == -2) {
        CDataExchange dx(this, true);
        dx.Fail(IDC_MENU_NAME, QStringLiteral("메뉴명을 입력하십시오."));
        return;
    }
    if (code <= 0) {
        ShowCallFailure(QStringLiteral("등록 중 오류가 발생했습니다."), this);
        return;
    }
    if (!m_strImagePath.isEmpty())
        UploadImage(
            this, m_strImagePath, MenuImageFileName(m_nShopCode, code),
            [code](const QString& name) {
                return RecordPictureName(QStringLiteral("bp_SetMenuUrl"), code, name);
            },
            [this] { accept(); });
    else
        accept();
}

QRect CDlgMenu::PreviewBox() const
{
    int right = 0;
    // Direct children only: their geometry is relative to this dialog, while a nested widget's is
    // relative to its own parent.
    for (const QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        right = std::max(right, control->geometry().right());
    const int left = right + 12;
    // At most 300 by 300, with a margin of 10. With controls ending at 400 in a dialog of 900 by
    // 350, the box is at (412, 10) and 300 by 300; at a width of 500 it narrows to 78. When no
    // room is left the width drops to zero or below, which makes the rectangle empty.
    return QRect(left, 10, std::min(300, width() - left - 10), std::min(300, height() - 20));
}
