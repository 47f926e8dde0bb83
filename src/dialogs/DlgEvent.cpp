#include "dialogs/DlgEvent.h"
#include "core/Timestamps.h"

#include "calls/CallFailure.h"
#include "calls/RightGuard.h"
#include "core/FixedLists.h"
#include "core/ImageFileNames.h"
#include "core/PictureRecord.h"
#include "db/DatabaseSession.h"
#include "widgets/CategoryChooser.h"
#include "widgets/EditorBackground.h"
#include "widgets/ImagePreview.h"
#include "widgets/ImageUpload.h"
#include "widgets/MessageBox.h"
#include "widgets/OnePress.h"
#include "widgets/TextLimit.h"
#include "widgets/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr unsigned kLabel = StyleAlignCenter | StyleVCenter;
const QString kAllRegions = QStringLiteral("전체");
const QString kEndBeforeStart = QStringLiteral("종료일은 시작일보다 앞설 수 없습니다.");

// The controls end at 60 + 231 = 291 of a width of 575; the space to the right is for the banner's
// preview.
const DialogTemplate kTemplate{
    CDlgEvent::IDD,
    QStringLiteral("광고/이벤트"),
    575,
    202,
    {
        {-1, ControlKind::Static, QStringLiteral("제목및문구"), 7, 7, 49, 14, kLabel},
        {CDlgEvent::IDC_TITLE, ControlKind::Edit, QString(), 60, 7, 231, 14},
        {-1, ControlKind::Static, QStringLiteral("구분"), 7, 24, 49, 14, kLabel},
        {CDlgEvent::IDC_KIND, ControlKind::ComboBox, QString(), 60, 25, 111, 30},
        {-1, ControlKind::Static, QStringLiteral("카테고리"), 7, 41, 49, 14, kLabel},
        {CDlgEvent::IDC_CATEGORY, ControlKind::ComboBox, QString(), 60, 41, 111, 30},
        {-1, ControlKind::Static, QStringLiteral("지역"), 7, 58, 49, 14, kLabel},
        {CDlgEvent::IDC_REGION, ControlKind::ComboBox, QString(), 60, 58, 111, 30},
        {-1, ControlKind::Static, QStringLiteral("시작일"), 7, 74, 49, 14, kLabel},
        {CDlgEvent::IDC_START, ControlKind::DatePicker, QString(), 59, 74, 111, 15},
        {-1, ControlKind::Static, QStringLiteral("종료일"), 7, 91, 49, 14, kLabel},
        {CDlgEvent::IDC_END, ControlKind::DatePicker, QString(), 59, 91, 111, 15},
        {CDlgEvent::IDC_ADVERTISE, ControlKind::CheckBox, QStringLiteral("광고여부"), 7, 109, 111,
         15},
        {-1, ControlKind::Static, QStringLiteral("파일경로"), 7, 129, 49, 14, kLabel},
        {CDlgEvent::IDC_IMAGE_PATH, ControlKind::Edit, QString(), 59, 129, 231, 14, StyleReadOnly},
        {CDlgEvent::IDC_FIND_FILE, ControlKind::PushButton, QStringLiteral("파일찾기"), 240, 145,
         50, 20},
        {CDlgEvent::IDC_SAVE, ControlKind::DefPushButton, QStringLiteral("등록"), 188, 175, 50, 20},
        {CDlgEvent::IDC_CANCEL, ControlKind::PushButton, QStringLiteral("취소"), 240, 175, 50, 20},
    }};

} // namespace

CDlgEvent::CDlgEvent(QWidget* parent)
    : CEditorDialog(kTemplate, parent), m_cboKind(GetDlgItem<QComboBox>(IDC_KIND)),
      m_cboCategory(GetDlgItem<QComboBox>(IDC_CATEGORY)),
      m_dtpStart(GetDlgItem<QDateTimeEdit>(IDC_START)),
      m_dtpEnd(GetDlgItem<QDateTimeEdit>(IDC_END)), m_dtStart(CurrentTimeToTheSecond()),
      m_dtEnd(m_dtStart), m_brBackground(EditorBackColor()),
      m_chkAdvertise(GetDlgItem<QCheckBox>(IDC_ADVERTISE)),
      m_cboRegion(GetDlgItem<QComboBox>(IDC_REGION))
{
    LimitLength(GetDlgItem<QWidget>(IDC_TITLE), 200);
    auto* save = GetDlgItem<QPushButton>(IDC_SAVE);
    ConnectOnePress(save, this, &CDlgEvent::OnSave);
    RequireRight(save, OperatorRight::Shops);
    connect(GetDlgItem<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
    connect(GetDlgItem<QPushButton>(IDC_FIND_FILE), &QPushButton::clicked, this,
            &CDlgEvent::OnFindFile);
    connect(m_cboKind, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { m_nKind = index; });
}

void CDlgEvent::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_TITLE, m_strTitle);
    dx.Check(IDC_ADVERTISE, m_nAdvertise);
    dx.Text(IDC_IMAGE_PATH, m_strImagePath);
    dx.DateTime(IDC_START, m_dtStart);
    dx.DateTime(IDC_END, m_dtEnd);
    // A period that ends before it starts never shows.
    if (dx.IsSaving() && m_dtEnd.date() < m_dtStart.date())
        dx.Fail(IDC_END, kEndBeforeStart);
    if (dx.IsSaving()) {
        // A kind the chooser cannot show (another program's) leaves it
        // without a selection: the advertisement keeps its kind until the
        // operator chooses one.
        if (m_cboKind->currentIndex() >= 0)
            m_nKind = m_cboKind->currentIndex();
        m_strRegion = m_cboRegion->currentText();
    } else {
        m_cboKind->setCurrentIndex(m_nKind);
        // Towards the chooser, the first item that begins with the text.
        for (int i = 0; i < m_cboRegion->count(); ++i) {
            if (!m_strRegion.isEmpty() && m_cboRegion->itemText(i).startsWith(m_strRegion)) {
                m_cboRegion->setCurrentIndex(i);
                break;
            }
        }
    }
}

void CDlgEvent::OnInitDialog()
{
    UpdateData(false);

    m_cboKind->clear();
    for (const QString& kind : g_strAdKind)
        m_cboKind->addItem(kind);
    const bool isNew = m_nEventCode <= 0;
    if (isNew)
        m_nKind = 2; // a category pop-up
    m_cboKind->setCurrentIndex(m_nKind);
    if (m_cboKind->currentIndex() != m_nKind)
        m_cboKind->setPlaceholderText(QStringLiteral("알 수 없는 구분 (%1)").arg(m_nKind));

    FillCategoryChooser(*m_cboCategory, QStringLiteral("선택"));
    m_cboRegion->clear();
    m_cboRegion->addItem(kAllRegions);
    for (const QString& region : g_strRegion)
        m_cboRegion->addItem(region);
    m_cboRegion->setCurrentIndex(0);

    if (isNew) {
        m_nAdvertise = 1;
        m_chkAdvertise->setChecked(true);
        return;
    }
    const int region = m_cboRegion->findText(m_strRegion, Qt::MatchExactly);
    m_cboRegion->setCurrentIndex(region > 0 ? region : 0);
    GetDlgItem<QPushButton>(IDC_SAVE)->setText(QStringLiteral("수정"));
    if (!m_strImageUrl.isEmpty())
        ShowStoredPicture(m_strImageUrl);
    const int category = m_cboCategory->findData(m_nCategoryCode);
    if (category >= 0)
        m_cboCategory->setCurrentIndex(category);
    if (m_nKind == 0 || m_nKind == 1) {
        // Main advertisements and main pop-ups show everywhere: only their
        // title, period, flag and picture change.
        m_cboKind->setEnabled(false);
        m_cboRegion->setEnabled(false);
        m_cboCategory->setEnabled(false);
    }
    m_chkAdvertise->setChecked(m_nAdvertise != 0);
}

void CDlgEvent::OnFindFile()
{
    ChoosePicture(IDC_IMAGE_PATH, m_strImagePath);
}

void CDlgEvent::OnSave()
{
    if (!UpdateData(true))
        return;
    if (m_strImagePath.isEmpty() && m_nEventCode == 0) {
        ShowMessageBox(QStringLiteral("이미지 파일이 등록되지 않았습니다."), QString(),
                       MsgButtons::Ok, MsgIcon::None, this);
        return;
    }
    m_nCategoryCode = m_cboCategory->currentIndex() >= 0 ? m_cboCategory->currentData().toInt() : 0;
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    int code = 0;
    {
        const CWaitCursor wait;
        code = ExecuteProcedureReturn(ProcedureCall(
            QStringLiteral("bp_SetEvent"),
            {m_nEventCode, m_nKind, m_nCategoryCode, m_nAdvertise, m_dtStart.toString(dateFormat),
             m_dtEnd.toString(dateFormat), m_strTitle, m_strRegion}));
    }
    // Nothing was stored: the dialog stays open with everything typed.
    if (code == -2) {
        CDataExchange dx(this, true);
        dx.Fail(IDC_END, kEndBeforeStart);
        return;
    }
    if (code <= 0) {
        ShowCallFailure(QStringLiteral("등록 중 오류가 발생했습니다."), this);
        return;
    }
    // The banner's name follows the kind chosen now, not the one it had.
    if (!m_strImagePath.isEmpty())
        UploadImage(
            this, m_strImagePath, EventImageFileName(m_nKind, code),
            [code](const QString& name) {
                return RecordPictureName(QStringLiteral("bp_SetEventUrl"), code, name);
            },
            [this] { accept(); });
    else
        accept();
}

// Measures the rightmost edge of the direct children, so the box moves when the controls grow. An
// edge at 400 gives left = max(450, 412) = 450, an edge at 460 gives 472; in a window 800 wide the
// second leaves min(400, 318) = 318 for the width.
QRect CDlgEvent::PreviewBox() const
{
    int right = 0;
    for (const QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        right = std::max(right, control->geometry().right());
    const int left = std::max(450, right + 12);
    return QRect(left, 10, std::min(400, width() - left - 10), std::min(300, height() - 20));
}
