#include "views/ViewAdbertising.h"

#include "calls/GridRead.h"
#include "core/lists/EventList.h"
#include "core/records/RecordEvent.h"
#include "dialogs/DlgEvent.h"
#include "widgets/CommandIds.h"
#include "widgets/MessageBox.h"
#include "widgets/PicturePane.h"
#include "widgets/ReportGrid.h"
#include "widgets/WaitCursor.h"

#include <QItemSelectionModel>
#include <QResizeEvent>

CViewAdbertising::CViewAdbertising(QWidget* parent)
    : CFormViewBase(IDD, parent), m_wndEventGrid(new CReportGrid(this)),
      m_wndBrowser(new CPicturePane(this))
{
    m_wndEventGrid->setObjectName(QString::number(IDC_EVENT_LIST));
    m_wndBrowser->setObjectName(QString::number(IDC_BROWSER));
    m_wndEventGrid->SetExportName(QStringLiteral("광고목록"));
    connect(m_wndEventGrid, &CReportGrid::RowClicked, this, &CViewAdbertising::OnEventClicked);
    connect(m_wndEventGrid, &CReportGrid::RowDoubleClicked, this,
            &CViewAdbertising::OnEventDoubleClicked);
    connect(m_wndEventGrid, &CReportGrid::RowEntered, this,
            [this](CReportRecord* pRecord) { OnEventDoubleClicked(pRecord, 0); });
    // The Delete key is the ribbon's deletion, and takes its right.
    connect(m_wndEventGrid, &CReportGrid::DeleteRequested, this,
            [this] { RunCommand(ID_AD_DELETE); });
    // The pane follows the current row wherever it moves (arrow keys, page
    // keys, a click). When the list is read again the rows go and come
    // back: no current row of the meantime is shown.
    connect(m_wndEventGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] {
                if (!m_wndEventGrid->IsShowingNewRecords())
                    ShowCurrentPicture();
            });
}

void CViewAdbertising::OnInitialUpdate()
{
    m_wndEventGrid->AddColumns(EventList().GridColumns());
    m_wndEventGrid->Populate();
    LoadEventList();
}

int CViewAdbertising::KindArgument() const
{
    // The chooser's position: 0 for "전체", k for kind k - 1.
    return std::max(0, Ribbon().nAdKind);
}

void CViewAdbertising::LoadEventList()
{
    ReadIntoGrid(
        *m_wndEventGrid, ProcedureCall(QStringLiteral("bp_SelectEvent"), {KindArgument()}),
        EventList(), EventList().Records(MakeEventRecord), [this](bool read, int) {
            if (!read)
                return;
            // The grid brings back the advertisement the operator was on, or
            // the one that took its place; its picture is read again (a new
            // banner keeps its address).
            ShowCurrentPicture();
        });
}

void CViewAdbertising::ShowCurrentPicture()
{
    const QModelIndex current = m_wndEventGrid->currentIndex();
    // Without a current row, or with a record of another type, event is null: the shown code
    // becomes 0 and the pane gets an empty address.
    const auto* event =
        current.isValid() ? dynamic_cast<CRecordEvent*>(m_wndEventGrid->GetRowRecord(current.row()))
                          : nullptr;
    m_nShownEventCode = event ? event->m_nEventCode : 0;
    m_wndBrowser->Navigate(event ? event->m_strUrl : QString());
}

bool CViewAdbertising::OnCommand(int nId)
{
    // Choosing a kind reloads the list just as the search button does. False tells the caller that
    // the command is not one of this view's.
    switch (nId) {
    case ID_AD_ADD:
        OnAddEvent();
        return true;
    case ID_AD_DELETE:
        OnDeleteEvent();
        return true;
    case ID_AD_SEARCH:
    case ID_AD_KIND_CHOOSER:
        LoadEventList();
        return true;
    default:
        return false;
    }
}

// Clicking a new row with code 7 first moves the current row, which starts its picture; the click
// then finds code 7 loading from the same address and returns. A later click on that row, once
// loading has ended, falls through and loads it again.
void CViewAdbertising::OnEventClicked(CReportRecord* pRecord, int nColumn)
{
    Q_UNUSED(nColumn)
    auto* event = dynamic_cast<CRecordEvent*>(pRecord);
    if (!event)
        return;
    // The press made the row current and started its picture already; a
    // click on the row shown loads it again.
    if (event->m_nEventCode == m_nShownEventCode &&
        m_wndBrowser->GetState() == CPicturePane::State::Loading &&
        m_wndBrowser->GetUrl() == event->m_strUrl)
        return;
    m_nShownEventCode = event->m_nEventCode;
    m_wndBrowser->Navigate(event->m_strUrl);
}

void CViewAdbertising::OnEventDoubleClicked(CReportRecord* pRecord, int nColumn)
{
    auto* event = dynamic_cast<CRecordEvent*>(pRecord);
    if (!event || nColumn < 0)
        return;
    CDlgEvent editor(this);
    editor.m_nEventCode = event->m_nEventCode;
    editor.m_nKind = event->m_nKind;
    editor.m_nCategoryCode = event->m_nCategoryCode;
    editor.m_nAdvertise = event->m_nAdvertise;
    editor.m_strTitle = event->m_strTitle;
    editor.m_dtStart = event->m_dtStart;
    editor.m_dtEnd = event->m_dtEnd;
    editor.m_strRegion = event->m_strRegion;
    editor.m_strImageUrl = event->m_strUrl;
    if (editor.exec() == QDialog::Accepted)
        LoadEventList();
}

void CViewAdbertising::OnAddEvent()
{
    // No field is set here, so the editor opens with its own defaults for a new advertisement.
    CDlgEvent editor(this);
    if (editor.exec() == QDialog::Accepted)
        LoadEventList();
}

void CViewAdbertising::OnDeleteEvent()
{
    auto* event = m_wndEventGrid->GetFirstSelected<CRecordEvent>();
    if (!event) {
        ShowMessageBox(QStringLiteral("선택된 회사가 없습니다."), QString(), MsgButtons::Ok,
                       MsgIcon::None, this);
        return;
    }
    // The code is read from the record before the question opens, and the record is not touched
    // afterwards. False skips the reload; a deletion that failed on a server that answered still
    // reloads, as the row may be gone.
    if (!ConfirmAndDelete(QStringLiteral("%1번 광고를 삭제하시겠습니까?").arg(event->m_nEventCode),
                          QStringLiteral("광고삭제"),
                          ProcedureCall(QStringLiteral("bp_DelEvent"), {event->m_nEventCode}),
                          QStringLiteral("삭제처리 되었습니다.")))
        return;
    LoadEventList();
}

// For cx = 1000, h is 500: the grid is 600 wide and the pane starts at 601 with width 399, leaving
// a gap of one pixel. For cx = 200 the pane's width would be -1, so box() makes it 0, and the grid
// takes the full 200.
CViewAdbertising::Layout CViewAdbertising::LayoutFor(int cx, int cy)
{
    const int h = cx / 2;
    auto box = [](int x, int y, int w, int height) {
        return QRect(x, y, std::max(0, w), std::max(0, height));
    };
    return {box(0, 0, h + 100, cy), box(h + 101, 0, h - 101, cy)};
}

void CViewAdbertising::resizeEvent(QResizeEvent* event)
{
    CFormViewBase::resizeEvent(event);
    // Both rectangles are worked out anew from the event's size, so nothing carries over from the
    // earlier layout.
    const Layout layout = LayoutFor(event->size().width(), event->size().height());
    m_wndEventGrid->setGeometry(layout.eventList);
    m_wndBrowser->setGeometry(layout.browser);
}
