#include "dialogs/DlgFindAddr.h"
#include "widgets/TextLimit.h"

#include "app/TolvaneApp.h"
#include "core/MapSearchPage.h"
#include "core/records/RecordReportAddrList.h"
#include "widgets/EditorBackground.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QPushButton>

namespace {

const DialogTemplate kTemplate{
    CDlgFindAddr::IDD,
    QStringLiteral("주소검색"),
    378,
    344,
    {
        {-1, ControlKind::Static, QStringLiteral("주소검색"), 7, 7, 49, 14, StyleAlignCenter},
        {CDlgFindAddr::IDC_EDIT_QUERY, ControlKind::Edit, QString(), 58, 7, 187, 14, StyleBorder},
        {CDlgFindAddr::IDC_SEARCH, ControlKind::PushButton, QStringLiteral("검색"), 248, 7, 33, 15},
        {CDlgFindAddr::IDC_ADDR_LIST, ControlKind::Custom, QStringLiteral("ShopReport"), 7, 24, 364,
         252},
        {-1, ControlKind::Static, QStringLiteral("주소"), 7, 279, 49, 14, StyleAlignCenter},
        {CDlgFindAddr::IDC_EDIT_ADDRESS, ControlKind::Edit, QString(), 58, 279, 220, 14,
         StyleBorder | StyleReadOnly},
        {CDlgFindAddr::IDC_RADIO_OLD_ADDRESS, ControlKind::RadioButton, QStringLiteral("구주소"),
         286, 282, 38, 10, StyleGroup},
        {CDlgFindAddr::IDC_RADIO_NEW_ADDRESS, ControlKind::RadioButton, QStringLiteral("신주소"),
         333, 282, 38, 10},
        {-1, ControlKind::Static, QStringLiteral("상세주소"), 7, 295, 49, 14, StyleAlignCenter},
        {CDlgFindAddr::IDC_EDIT_DETAIL, ControlKind::Edit, QString(), 58, 295, 220, 14,
         StyleBorder},
        {CDlgFindAddr::IDC_APPLY, ControlKind::DefPushButton, QStringLiteral("적용"), 261, 310, 51,
         27},
        {CDlgFindAddr::IDC_CANCEL, ControlKind::PushButton, QStringLiteral("취소"), 320, 310, 51,
         27},
    }};

MapSearchService ConfiguredService()
{
    return MapSearchService{theApp.m_settings.mapSearchHost, theApp.m_settings.caFile};
}

} // namespace

// Takes host and certificate file from the application's settings; the constructor below does the
// whole set-up for both ways of creating the dialog.
CDlgFindAddr::CDlgFindAddr(QWidget* parent) : CDlgFindAddr(ConfiguredService(), parent) {}

CDlgFindAddr::CDlgFindAddr(MapSearchService service, QWidget* parent)
    : CEditorDialog(kTemplate, parent, &MakeReportGrid), m_brBack(EditorBackColor()),
      m_service(std::move(service))
{
    m_wndAddrList = GetDlgItem<CReportGrid>(IDC_ADDR_LIST);
    m_wndAddrList->AddColumn(0, QStringLiteral("구주소"), 200, true, true, true, Qt::AlignLeft);
    m_wndAddrList->AddColumn(1, QStringLiteral("신주소"), 200, true, true, true, Qt::AlignLeft);
    m_wndAddrList->Populate();
    connect(m_wndAddrList, &CReportGrid::RowClicked, this,
            [this](CReportRecord* pRecord, int) { OnAddrListClick(pRecord); });

    connect(GetDlgItem<QPushButton>(IDC_SEARCH), &QPushButton::clicked, this,
            &CDlgFindAddr::SearchAddress);
    connect(GetDlgItem<QPushButton>(IDC_APPLY), &QPushButton::clicked, this,
            &CDlgFindAddr::OnApply);
    connect(GetDlgItem<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
    TurnEnterIntoTab();
    // The shop's whole address takes 300 characters.
    LimitLength(GetDlgItem<QWidget>(IDC_EDIT_DETAIL), 300);

    UpdateData(false);
}

CDlgFindAddr::~CDlgFindAddr() = default;

void CDlgFindAddr::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_EDIT_QUERY, m_strQuery);
    dx.Text(IDC_EDIT_ADDRESS, m_strAddress);
    dx.Text(IDC_EDIT_DETAIL, m_strDetail);
    // Two radio buttons stand for one number: 0 is the old address, 1 the new one and -1 neither.
    // Kind 1 shows as old 0 and new 1; when saving, Check() puts the buttons' state into these two
    // variables and the number is formed from them again.
    int oldAddress = m_nAddressKind == 0 ? 1 : 0;
    int newAddress = m_nAddressKind == 1 ? 1 : 0;
    dx.Check(IDC_RADIO_OLD_ADDRESS, oldAddress);
    dx.Check(IDC_RADIO_NEW_ADDRESS, newAddress);
    if (dx.IsSaving())
        m_nAddressKind = newAddress ? 1 : (oldAddress ? 0 : -1);
}

void CDlgFindAddr::SearchAddress()
{
    UpdateData(true);
    // Emptied before the fetch, so a failed search leaves an empty list and not the rows of the
    // previous query.
    m_wndAddrList->ResetContent();

    HttpsResponse response;
    {
        // The block ends the wait cursor before one of the messages below can open.
        const CWaitCursor wait;
        response = FetchMapSearchPage(m_service, m_strQuery);
    }
    if (response.m_outcome == HttpsResponse::Outcome::Ok) {
        const QString page = MapSearchPageText(response.m_body);
        for (const MapSearchResult& result : ReadMapSearchPage(page))
            m_wndAddrList->AddRecord<CRecordReportAddrList>(result.m_strOldAddress, result.m_nMapX,
                                                            result.m_nMapY, result.m_strNewAddress);
    }
    m_wndAddrList->Populate();

    // A page without results stays silent; a search that never got a page
    // must not look like one that found nothing, and a refused identity
    // (possibly someone in between) must not look like an outage.
    if (response.m_outcome == HttpsResponse::Outcome::Unreachable)
        ShowMessageBox(QStringLiteral("주소 검색 서비스에 연결할 수 없습니다."), QString(),
                       MsgButtons::Ok, MsgIcon::None, this);
    else if (response.m_outcome == HttpsResponse::Outcome::Unverified)
        ShowMessageBox(QStringLiteral("주소 검색 서비스(%1)의 신원을 확인할 수 없어 연결하지 "
                                      "않았습니다.")
                           .arg(m_service.m_strHost),
                       QString(), MsgButtons::Ok, MsgIcon::None, this);
    else if (response.m_outcome == HttpsResponse::Outcome::HttpError)
        ShowMessageBox(QStringLiteral("주소 검색 서비스가 오류를 응답했습니다. (HTTP %1)")
                           .arg(response.m_nStatusCode),
                       QString(), MsgButtons::Ok, MsgIcon::None, this);
}

// Reading the controls first fetches the chosen address kind and the detail typed so far;
// otherwise the UpdateData(false) at the end would overwrite that detail with an older text. The
// kind counts at the moment of the click: changing it later affects the address only when a row is
// clicked again.
void CDlgFindAddr::OnAddrListClick(CReportRecord* pRecord)
{
    UpdateData(true);
    // The cast gives null for a null pointer or another type of record, and the earlier choice
    // then stays.
    auto* record = dynamic_cast<CRecordReportAddrList*>(pRecord);
    if (!record)
        return;
    m_strAddress = m_nAddressKind == 1 ? record->m_strNewAddress : record->m_strOldAddress;
    m_nMapX = record->m_nMapX;
    m_nMapY = record->m_nMapY;
    UpdateData(false);
}

void CDlgFindAddr::OnApply()
{
    // Brings in the detail, which may have been typed after the row was clicked.
    UpdateData(true);
    if (m_strAddress.isEmpty()) {
        ShowMessageBox(QStringLiteral("주소를 선택하세요!"), QString(), MsgButtons::Ok,
                       MsgIcon::None, this);
        return;
    }
    accept();
}

// Both special cases call the same methods as their buttons and return true to report the key as
// handled; other controls are left to the base class.
bool CDlgFindAddr::OnEnter(QWidget* control)
{
    // Enter searches in the search text and applies on the apply button;
    // elsewhere it moves on like Tab, never closing the dialog by surprise.
    if (control == GetDlgItem<QWidget>(IDC_EDIT_QUERY)) {
        SearchAddress();
        return true;
    }
    if (control == GetDlgItem<QWidget>(IDC_APPLY)) {
        OnApply();
        return true;
    }
    return CEditorDialog::OnEnter(control);
}
