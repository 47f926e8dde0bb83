#include "dialogs/DlgCompanyInfo.h"

#include "calls/CallFailure.h"
#include "calls/RightGuard.h"
#include "core/lists/ShopDataList.h"
#include "core/lists/TableRows.h"
#include "db/DatabaseSession.h"
#include "dialogs/DlgFindAddr.h"
#include "widgets/CategoryChooser.h"
#include "widgets/ImagePreview.h"
#include "widgets/MessageBox.h"
#include "widgets/OnePress.h"
#include "widgets/TextLimit.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr unsigned kLabel = StyleAlignRight | StyleVCenter;
constexpr int kAddressLength = 300;

// Each row gives id, kind, text, then x, y, width and height; labels have the id -1 because
// nothing looks them up. The buttons end at 341 + 50 = 391 and the widest fields at 60 + 331 =
// 391, which leaves the rest of the width of 552 free for the preview.
const DialogTemplate kTemplate{
    CDlgCompanyInfo::IDD,
    QStringLiteral("업체정보"),
    552,
    184,
    {
        {-1, ControlKind::Static, QStringLiteral("상호"), 7, 7, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_SHOP_NAME, ControlKind::Edit, QString(), 60, 7, 111, 14},
        {-1, ControlKind::Static, QStringLiteral("전화번호"), 176, 7, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_PHONE, ControlKind::Edit, QString(), 229, 7, 111, 14},
        {CDlgCompanyInfo::IDC_SAVE, ControlKind::DefPushButton, QStringLiteral("저장"), 341, 7, 50,
         30},
        {CDlgCompanyInfo::IDC_CANCEL, ControlKind::PushButton, QStringLiteral("취소"), 341, 38, 50,
         30},
        {-1, ControlKind::Static, QStringLiteral("대표자"), 7, 23, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_OWNER, ControlKind::Edit, QString(), 60, 23, 111, 14},
        {-1, ControlKind::Static, QStringLiteral("핸드폰"), 176, 23, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_MOBILE, ControlKind::Edit, QString(), 229, 23, 111, 14},
        {-1, ControlKind::Static, QStringLiteral("수수료"), 7, 39, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_FEE, ControlKind::Edit, QString(), 60, 39, 71, 14, StyleAlignRight},
        {CDlgCompanyInfo::IDC_FEE_UNIT, ControlKind::ComboBox, QString(), 134, 39, 37, 14},
        {-1, ControlKind::Static, QStringLiteral("고객적립"), 176, 39, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_POINTS, ControlKind::Edit, QString(), 229, 39, 71, 14,
         StyleAlignRight},
        {CDlgCompanyInfo::IDC_POINTS_UNIT, ControlKind::ComboBox, QString(), 303, 39, 37, 14},
        {-1, ControlKind::Static, QStringLiteral("컨텐츠이용료"), 7, 55, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_CONTENT_FEE, ControlKind::Edit, QString(), 60, 55, 111, 14,
         StyleAlignRight},
        {-1, ControlKind::Static, QStringLiteral("카테고리"), 176, 55, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_CATEGORY, ControlKind::ComboBox, QString(), 229, 55, 111, 14},
        {-1, ControlKind::Static, QStringLiteral("주소"), 7, 71, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_ADDRESS, ControlKind::Edit, QString(), 60, 71, 280, 14,
         StyleReadOnly},
        {CDlgCompanyInfo::IDC_FIND_ADDRESS, ControlKind::PushButton, QStringLiteral("주소검색"),
         341, 71, 50, 14},
        {-1, ControlKind::Static, QStringLiteral("메모"), 7, 87, 49, 30, kLabel},
        {CDlgCompanyInfo::IDC_MEMO, ControlKind::Edit, QString(), 60, 87, 331, 30,
         StyleMultiLine | StyleWantReturn},
        {-1, ControlKind::Static, QStringLiteral("홈페이지"), 7, 119, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_HOMEPAGE, ControlKind::Edit, QString(), 60, 119, 331, 14},
        {-1, ControlKind::Static, QStringLiteral("광고문구"), 7, 135, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_AD_TEXT, ControlKind::Edit, QString(), 60, 134, 331, 14},
        {-1, ControlKind::Static, QStringLiteral("파일경로"), 7, 151, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_IMAGE_PATH, ControlKind::Edit, QString(), 59, 151, 280, 14,
         StyleReadOnly},
        {CDlgCompanyInfo::IDC_FIND_FILE, ControlKind::PushButton, QStringLiteral("파일찾기"), 341,
         151, 50, 30},
        {-1, ControlKind::Static, QStringLiteral("이미지 URL"), 7, 167, 49, 14, kLabel},
        {CDlgCompanyInfo::IDC_IMAGE_URL, ControlKind::Edit, QString(), 59, 167, 280, 14,
         StyleReadOnly},
    }};

} // namespace

CDlgCompanyInfo::CDlgCompanyInfo(QWidget* parent) : CEditorDialog(kTemplate, parent)
{
    for (int unit : {IDC_FEE_UNIT, IDC_POINTS_UNIT})
        GetDlgItem<QComboBox>(unit)->addItems({QStringLiteral("%"), QStringLiteral("원")});
    // The lengths the database takes (bp_SaveShopInfo).
    const std::pair<int, int> limits[] = {
        {IDC_SHOP_NAME, 100}, {IDC_OWNER, 50},    {IDC_PHONE, 40},     {IDC_MOBILE, 40},
        {IDC_MEMO, 2000},     {IDC_AD_TEXT, 500}, {IDC_HOMEPAGE, 500},
    };
    for (const auto& [id, length] : limits)
        LimitLength(GetDlgItem<QWidget>(id), length);
    auto* save = GetDlgItem<QPushButton>(IDC_SAVE);
    TurnEnterIntoTab();
    KeepEnterIn(save);
    ConnectOnePress(save, this, &CDlgCompanyInfo::OnSave);
    RequireRight(save, OperatorRight::Shops);
    connect(GetDlgItem<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
    connect(GetDlgItem<QPushButton>(IDC_FIND_ADDRESS), &QPushButton::clicked, this,
            &CDlgCompanyInfo::OnFindAddress);
    connect(GetDlgItem<QPushButton>(IDC_FIND_FILE), &QPushButton::clicked, this,
            &CDlgCompanyInfo::OnFindFile);
}

void CDlgCompanyInfo::DoDataExchange(CDataExchange& dx)
{
    // A shop without a name or a category is one no customer finds.
    dx.Text(IDC_SHOP_NAME, m_strShopName);
    dx.Required(IDC_SHOP_NAME, m_strShopName, QStringLiteral("상호"));
    dx.Text(IDC_PHONE, m_strPhone);
    dx.Text(IDC_OWNER, m_strOwner);
    dx.Text(IDC_MOBILE, m_strMobile);
    dx.Int(IDC_FEE, m_nFee);
    dx.Int(IDC_POINTS, m_nPoints);
    dx.Int(IDC_CONTENT_FEE, m_nContentFee);
    dx.Text(IDC_ADDRESS, m_strAddress);
    dx.Text(IDC_MEMO, m_strMemo);
    dx.Text(IDC_HOMEPAGE, m_strHomepage);
    dx.Text(IDC_AD_TEXT, m_strAdText);
    dx.Text(IDC_IMAGE_PATH, m_strImagePath);
    dx.Text(IDC_IMAGE_URL, m_strImageUrl);
    if (dx.IsSaving() && CategoryCode() == 0)
        dx.Fail(IDC_CATEGORY, QStringLiteral("카테고리를 선택하십시오."));
}

int CDlgCompanyInfo::CategoryCode() const
{
    const auto* category = GetDlgItem<QComboBox>(IDC_CATEGORY);
    return category->currentIndex() >= 0 ? category->currentData().toInt() : 0;
}

void CDlgCompanyInfo::OnInitDialog()
{
    UpdateData(false);
    // Both units start as %, which is what a new shop keeps unless the operator changes it;
    // LoadShop() sets them again for a stored shop.
    GetDlgItem<QComboBox>(IDC_FEE_UNIT)->setCurrentIndex(0);
    GetDlgItem<QComboBox>(IDC_POINTS_UNIT)->setCurrentIndex(0);
    // The categories have to be in the chooser before LoadShop() runs, because SelectCategory()
    // looks for the shop's code among these items.
    FillCategoryChooser(*GetDlgItem<QComboBox>(IDC_CATEGORY), QStringLiteral("선택"));
    auto* save = GetDlgItem<QPushButton>(IDC_SAVE);
    if (m_nShopCode != 0) {
        save->setText(QStringLiteral("수정"));
        if (!LoadShop()) {
            // Saving the empty form would overwrite the stored shop: the
            // editor says why and closes once it is on screen.
            save->setEnabled(false);
            // A zero timer fires only when control is back in the event loop, after this method
            // has ended. With the dialog as its context, the call is dropped if the dialog is
            // destroyed before that.
            QTimer::singleShot(0, this, [this] {
                ShowMessageBox(QStringLiteral("업체 정보를 읽지 못했습니다. 다시 시도해 주십시오."),
                               QString(), MsgButtons::Ok, MsgIcon::Exclamation, this);
                reject();
            });
        }
    } else {
        save->setText(QStringLiteral("등록"));
    }
}

bool CDlgCompanyInfo::LoadShop()
{
    bool loaded = false;
    const CWaitCursor wait;
    const CListTable<ShopDataRow>& list = ShopDataList();
    // Only the first row counts.
    ReadTableRows(ApplicationSession(), list, ProcedureCall(list.Procedure(), {m_nShopCode}),
                  [this, &loaded](const ShopDataRow& row) {
                      loaded = true;
                      m_strShopName = row.strShopName.toString();
                      m_strOwner = row.strOwner.toString();
                      m_strPhone = row.strPhone.toString();
                      m_strMobile = row.strMobile.toString();
                      m_nFee = row.nFee;
                      m_nPoints = row.nPoints;
                      m_nContentFee = row.nContentFee;
                      m_strAddress = row.strAddress.toString();
                      m_strMemo = row.strMemo.toString();
                      m_strAdText = row.strAdText.toString();
                      m_strHomepage = row.strHomepage.toString();
                      m_strImageUrl = row.strImageUrl.toString();
                      m_nMapY = row.nMapY;
                      m_nMapX = row.nMapX;
                      // A unit outside the list leaves its chooser without a selection.
                      GetDlgItem<QComboBox>(IDC_FEE_UNIT)->setCurrentIndex(row.nFeeUnit);
                      GetDlgItem<QComboBox>(IDC_POINTS_UNIT)->setCurrentIndex(row.nPointsUnit);
                      SelectCategory(row.nCategoryCode);
                      return false;
                  });
    UpdateData(false);
    return loaded;
}

// Searches the codes kept as the items' data, not their positions. A code that is not in the list
// gives -1 and leaves the present selection alone.
void CDlgCompanyInfo::SelectCategory(int nCode)
{
    auto* chooser = GetDlgItem<QComboBox>(IDC_CATEGORY);
    const int index = chooser->findData(nCode);
    if (index >= 0)
        chooser->setCurrentIndex(index);
}

void CDlgCompanyInfo::OnSave()
{
    if (!GetDlgItem<QPushButton>(IDC_SAVE)->isEnabled() || !UpdateData(true))
        return;
    const std::vector<QVariant> arguments{
        m_nShopCode,   m_strShopName,
        m_strOwner,    m_strPhone,
        m_strMobile,   CategoryCode(),
        m_nFee,        GetDlgItem<QComboBox>(IDC_FEE_UNIT)->currentIndex(),
        m_nPoints,     GetDlgItem<QComboBox>(IDC_POINTS_UNIT)->currentIndex(),
        m_nContentFee, m_strAddress,
        m_strMemo,     m_strAdText,
        m_strHomepage, m_nMapY,
        m_nMapX,
    };
    const CWaitCursor wait;
    const int code =
        ExecuteProcedureReturn(ProcedureCall(QStringLiteral("bp_SaveShopInfo"), arguments));
    // Nothing was stored: the dialog stays open with everything typed. The
    // database refuses a name or a category the form let through (a
    // category removed meanwhile) with the form's own words.
    if (code == -2 || code == -3) {
        CDataExchange dx(this, true);
        if (code == -2)
            dx.Fail(IDC_SHOP_NAME, QStringLiteral("상호를 입력하십시오."));
        else
            dx.Fail(IDC_CATEGORY, QStringLiteral("카테고리를 선택하십시오."));
        return;
    }
    if (code <= 0) {
        ShowCallFailure(QStringLiteral("등록 중 오류가 발생했습니다."), this, MsgIcon::Exclamation);
        return;
    }
    ExecuteProcedureReturn(ProcedureCall(QStringLiteral("bp_UpdateShopUrl"), arguments));
    accept();
}

void CDlgCompanyInfo::OnFindAddress()
{
    CDlgFindAddr search(this);
    if (search.exec() != QDialog::Accepted)
        return;
    // Only the address and its coordinates change; whatever else the
    // operator typed stays in its field.
    const QString address = QStringLiteral("%1 %2").arg(search.m_strAddress, search.m_strDetail);
    // The address field is read-only: the search's address is the only way
    // in, and one longer than the database takes is refused here, whole.
    if (address.size() > kAddressLength) {
        ShowMessageBox(QStringLiteral("주소는 %1자까지 입력할 수 있습니다. 상세주소를 줄여 "
                                      "주십시오.")
                           .arg(kAddressLength),
                       QString(), MsgButtons::Ok, MsgIcon::Exclamation, this);
        return;
    }
    m_strAddress = address;
    m_nMapX = search.m_nMapX;
    m_nMapY = search.m_nMapY;
    GetDlgItem<QLineEdit>(IDC_ADDRESS)->setText(m_strAddress);
}

void CDlgCompanyInfo::OnFindFile()
{
    ChoosePicture(IDC_IMAGE_PATH, m_strImagePath);
}

// The box begins 12 to the right of the save button and keeps 10 free at the window's edges, up to
// 300 × 300. With the button ending at 600 in a window of 800 × 260, left is 612, the width
// min(300, 178) = 178 and the height min(300, 240) = 240. A window without room there gives a
// width of zero or less, which QRect treats as empty.
QRect CDlgCompanyInfo::PreviewBox() const
{
    const QWidget* save = GetDlgItem<QWidget>(IDC_SAVE);
    const int left = save->geometry().right() + 12;
    return QRect(left, 10, std::min(300, width() - left - 10), std::min(300, height() - 20));
}
