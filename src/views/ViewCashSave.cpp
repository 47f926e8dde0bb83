#include "views/ViewCashSave.h"

#include "calls/GridRead.h"
#include "core/Formatting.h"
#include "core/lists/ReportLists.h"
#include "core/records/RecordReportCall.h"
#include "core/records/RecordReportCash.h"
#include "core/report/ReportProxyModel.h"
#include "core/report/ReportRecordItem.h"
#include "views/CategoryChart.h"
#include "widgets/CommandIds.h"
#include "widgets/DialogTemplate.h"
#include "widgets/EditorBackground.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"
#include "widgets/WaitCursor.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// The grid's rectangle here is only a starting one, since resizeEvent replaces it with the one
// from LayoutFor. The chart and the totals line are not in the template; the constructor adds
// them. The two labels have the id -1 because no code looks them up.
const DialogTemplate kTemplate{
    CViewCashSave::IDD,
    QString(),
    320,
    200,
    {
        {-1, ControlKind::Static, QStringLiteral("기간"), 10, 10, 12, 8},
        {CViewCashSave::IDC_START, ControlKind::DatePicker, QString(), 27, 7, 58, 15},
        {-1, ControlKind::Static, QStringLiteral("~"), 90, 11, 8, 8},
        {CViewCashSave::IDC_END, ControlKind::DatePicker, QString(), 103, 7, 58, 15},
        {CViewCashSave::IDC_SEARCH, ControlKind::PushButton, QStringLiteral("검색"), 165, 7, 51,
         16},
        {CViewCashSave::IDC_TODAY, ControlKind::PushButton, QStringLiteral("오늘"), 226, 7, 32, 16},
        {CViewCashSave::IDC_YESTERDAY, ControlKind::PushButton, QStringLiteral("어제"), 260, 7, 32,
         16},
        {CViewCashSave::IDC_THIS_WEEK, ControlKind::PushButton, QStringLiteral("이번 주"), 294, 7,
         36, 16},
        {CViewCashSave::IDC_THIS_MONTH, ControlKind::PushButton, QStringLiteral("이번 달"), 332, 7,
         36, 16},
        {CViewCashSave::IDC_LAST_MONTH, ControlKind::PushButton, QStringLiteral("지난 달"), 370, 7,
         36, 16},
        {CViewCashSave::IDC_REPORT_GRID, ControlKind::Custom, QStringLiteral("ShopReport"), 7, 65,
         70, 128},
    }};

// LayoutFor starts the grid and the chart at this height, so it must stay below the lower edge of
// the template's pickers and buttons.
constexpr int kBand = 50;         // the period controls' band above the grid
constexpr int kTotalsHeight = 22; // the totals line below the grid

} // namespace

CViewCashSave::CViewCashSave(QWidget* parent) : CFormViewBase(IDD, parent)
{
    // The controls must exist before any DialogControl lookup below. MakeReportGrid is the factory
    // for the template's custom control, which is how IDC_REPORT_GRID comes to be a CReportGrid.
    BuildFromTemplate(this, kTemplate, &MakeReportGrid);
    m_wndReportGrid = DialogControl<CReportGrid>(this, IDC_REPORT_GRID);
    m_dtpStart = DialogControl<QDateTimeEdit>(this, IDC_START);
    m_dtpEnd = DialogControl<QDateTimeEdit>(this, IDC_END);
    m_wndChart = new CCategoryChart(this);
    m_wndChart->setObjectName(QStringLiteral("chart"));
    m_wndTotals = new QLabel(this);
    m_wndTotals->setObjectName(QStringLiteral("totals"));
    m_wndTotals->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_wndTotals->setContentsMargins(4, 0, 6, 0);

    // "검색" runs the report last chosen again, for the pickers' period.
    connect(DialogControl<QPushButton>(this, IDC_SEARCH), &QPushButton::clicked, this,
            &CViewCashSave::RunReport);
    const std::pair<int, Preset> presets[] = {{IDC_TODAY, Preset::Today},
                                              {IDC_YESTERDAY, Preset::Yesterday},
                                              {IDC_THIS_WEEK, Preset::ThisWeek},
                                              {IDC_THIS_MONTH, Preset::ThisMonth},
                                              {IDC_LAST_MONTH, Preset::LastMonth}};
    // The preset is captured by value with an initializer: a structured binding cannot be captured
    // by its plain name in C++17, and the array it refers to is gone when the constructor returns.
    for (const auto& [id, preset] : presets)
        connect(DialogControl<QPushButton>(this, id), &QPushButton::clicked, this,
                [this, preset = preset] { ApplyPreset(preset); });
    // Without these filters eventFilter would not see the pickers' key presses, and Enter in them
    // would not run the report.
    m_dtpStart->installEventFilter(this);
    m_dtpEnd->installEventFilter(this);
    // The chart follows the grid's order, also after the operator sorts.
    connect(m_wndReportGrid->GetProxyModel(), &QAbstractItemModel::layoutChanged, this,
            &CViewCashSave::UpdateChart);
}

bool CViewCashSave::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_dtpStart || watched == m_dtpEnd)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A part still being typed ("3" of a day that may be 31) is the
            // date asked for.
            static_cast<QDateTimeEdit*>(watched)->interpretText();
            RunReport();
            return true;
        }
    }
    return CFormViewBase::eventFilter(watched, event);
}

void CViewCashSave::OnInitialUpdate()
{
    // The day comes from m_fnToday, as in ApplyPreset, so replacing that function moves the first
    // period and the presets together.
    const QDate today = m_fnToday();
    m_dtpStart->setDate(today);
    m_dtpEnd->setDate(today);
    m_report = Report::Payments;
    // The columns have to be there before RunReport fills in rows, and the pickers must be set by
    // then because RunReport reads them.
    SetUpGrid(m_report);
    RunReport();
}

bool CViewCashSave::OnCommand(int nId)
{
    switch (nId) {
    case ID_STATS_PAYMENTS:
    case ID_STATS_CALLS:
        // m_report changes before the two calls, as RunReport chooses the procedure and the record
        // type by it. The pickers are left alone, so switching reports keeps the period.
        m_report = nId == ID_STATS_PAYMENTS ? Report::Payments : Report::Calls;
        SetUpGrid(m_report);
        RunReport();
        return true;
    default:
        return false;
    }
}

void CViewCashSave::SetUpGrid(Report report)
{
    m_wndReportGrid->ResetContent();
    m_wndReportGrid->RemoveAllColumns();
    m_wndReportGrid->AddColumns(report == Report::Payments ? CashReportList().GridColumns()
                                                           : CallReportList().GridColumns());
    m_wndReportGrid->Populate();
}

std::pair<QString, QString> CViewCashSave::PeriodTexts(const QDate& start, const QDate& end)
{
    // The end text carries the last second of its day, so a period of one day spans 00:00:00 to
    // 23:59:59 and not a single instant.
    return {start.toString(QStringLiteral("yyyy-MM-dd")),
            end.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")};
}

QString CViewCashSave::ExportName(Report report, const QDate& start, const QDate& end)
{
    // The end date appears without the time PeriodTexts adds, whose colons Windows does not allow
    // in file names. The form is report_start_end.
    return QStringLiteral("%1_%2_%3")
        .arg(report == Report::Payments ? QStringLiteral("결제통계") : QStringLiteral("전화통계"),
             start.toString(QStringLiteral("yyyy-MM-dd")),
             end.toString(QStringLiteral("yyyy-MM-dd")));
}

void CViewCashSave::RunReport()
{
    if (!MayRead())
        return;
    const QDate startDate = m_dtpStart->date();
    const QDate endDate = m_dtpEnd->date();
    if (startDate > endDate) {
        // Such a period holds nothing: a list of zeros would read as figures.
        m_wndReportGrid->ResetContent();
        m_wndReportGrid->Populate();
        UpdateChart();
        UpdateTotals();
        ShowMessageBox(QStringLiteral("시작일이 종료일보다 늦습니다."), QString(), MsgButtons::Ok,
                       MsgIcon::None, this);
        return;
    }
    const auto [start, end] = PeriodTexts(startDate, endDate);
    // A cancelled report leaves the figures of the one before.
    const auto shown = [this, report = m_report, startDate, endDate](bool read, int) {
        if (!read)
            return;
        // Saves offer the report's name and period, the period the rows are of.
        const QString exportName = ExportName(report, startDate, endDate);
        m_wndReportGrid->SetExportName(exportName, false);
        m_wndChart->SetExportName(exportName);
        UpdateChart();
        UpdateTotals();
    };
    if (m_report == Report::Calls) {
        ReadIntoGrid(*m_wndReportGrid,
                     ProcedureCall(QStringLiteral("bp_ReportCallList"), {start, end}),
                     CallReportList(), CallReportList().Records(MakeCallReportRecord), shown);
    } else {
        ReadIntoGrid(*m_wndReportGrid,
                     ProcedureCall(QStringLiteral("bp_ReportCashList"), {start, end}),
                     CashReportList(), CashReportList().Records(MakeCashReportRecord), shown);
    }
}

void CViewCashSave::UpdateTotals()
{
    // Both sums are 64 bits wide, as single amounts already are. An empty grid gives zeros.
    qint64 count = 0;
    qint64 amount = 0;
    for (int row = 0; row < m_wndReportGrid->GetRowCount(); ++row) {
        const CReportRecord* record = m_wndReportGrid->GetRowRecord(row);
        // The record's own type decides what is added, so a call record adds to the count and
        // never to the amount.
        if (const auto* cash = dynamic_cast<const CRecordReportCash*>(record)) {
            count += cash->m_nCount;
            amount += cash->m_nAmount;
        } else if (const auto* call = dynamic_cast<const CRecordReportCall*>(record)) {
            count += call->m_nCount;
        }
    }
    // Written as the grid writes the figures: payments grouped, calls plain.
    m_wndTotals->setText(m_report == Report::Payments
                             ? QStringLiteral("합계   건수 %1   금액 %2")
                                   .arg(FormatThousands(count), FormatThousands(amount))
                             : QStringLiteral("합계   건수 %1").arg(count));
}

void CViewCashSave::UpdateChart()
{
    QStringList categories;
    // The axes write figures as the grid does: payments grouped by three,
    // call counts plain.
    const bool payments = m_report == Report::Payments;
    CCategoryChart::Series counts{QStringLiteral("건수"), {}, payments};
    CCategoryChart::Series amounts{QStringLiteral("금액"), {}, true};
    for (int row = 0; row < m_wndReportGrid->GetRowCount(); ++row) {
        const CReportRecord* record = m_wndReportGrid->GetRowRecord(row);
        // Captions and values are gathered in the same pass, so position i in each list belongs to
        // row i of the grid as it is sorted now.
        categories << record->GetItem(0)->GetCaption();
        if (const auto* cash = dynamic_cast<const CRecordReportCash*>(record)) {
            counts.values << cash->m_nCount;
            amounts.values << qreal(cash->m_nAmount);
        } else if (const auto* call = dynamic_cast<const CRecordReportCall*>(record)) {
            counts.values << call->m_nCount;
        }
    }
    // Payments hand over two series, amounts first; calls have no amounts and hand over the counts
    // alone.
    if (payments)
        m_wndChart->Show(categories, amounts, counts);
    else
        m_wndChart->Show(categories, counts);
}

std::pair<QDate, QDate> CViewCashSave::PresetPeriod(Preset preset, const QDate& today)
{
    switch (preset) {
    case Preset::Today:
        return {today, today};
    case Preset::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case Preset::ThisWeek: {
        // Qt numbers the days from Monday as 1 to Sunday as 7. A Wednesday (3) goes back 2 days; a
        // Sunday goes back 6 and so closes its week instead of opening the next.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    case Preset::ThisMonth: {
        // The last day is found as the day before the next month's first, which gets 28, 29, 30
        // and 31 days right without a table.
        const QDate first(today.year(), today.month(), 1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    case Preset::LastMonth: {
        // Going to the first before stepping back avoids days the shorter month lacks; in January
        // the step leads to December of the year before.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    }
    return {today, today};
}

void CViewCashSave::ApplyPreset(Preset preset)
{
    const auto [start, end] = PresetPeriod(preset, m_fnToday());
    // Setting the pickers runs nothing by itself, so both are in place before the single run
    // below.
    m_dtpStart->setDate(start);
    m_dtpEnd->setDate(end);
    RunReport();
}

CViewCashSave::Layout CViewCashSave::LayoutFor(int cx, int cy)
{
    // The grid keeps the band's left part, wide enough for its columns; the
    // chart takes the rest, or nothing in a narrow window.
    const int height = std::max(0, cy - kBand);
    // At 1000 × 600 the grid is 400 wide and 528 high, the totals line takes the 22 pixels under
    // it, and the chart is 599 × 550 from x = 401. At 700, two fifths would be 280, so the minimum
    // of 320 holds. At 699 the grid takes the full width and the chart gets none.
    const int gridWidth = cx >= 700 ? std::max(320, cx * 2 / 5) : std::max(0, cx);
    // In a very low window the totals line keeps what height there is and the grid drops to zero:
    // with cy = 60 the line gets all 10 pixels.
    const int totals = std::min(kTotalsHeight, height);
    return {QRect(0, kBand, gridWidth, height - totals),
            QRect(0, kBand + height - totals, gridWidth, totals),
            QRect(gridWidth + 1, kBand, std::max(0, cx - gridWidth - 1), height)};
}

void CViewCashSave::resizeEvent(QResizeEvent* event)
{
    CFormViewBase::resizeEvent(event);
    const Layout layout = LayoutFor(event->size().width(), event->size().height());
    m_wndReportGrid->setGeometry(layout.grid);
    m_wndTotals->setGeometry(layout.totals);
    m_wndChart->setGeometry(layout.chart);
    // An empty rectangle hides the chart; widening the window to 700 or more brings it back.
    m_wndChart->setVisible(!layout.chart.isEmpty());
}

void CViewCashSave::paintEvent(QPaintEvent* event)
{
    CFormViewBase::paintEvent(event);
    QPainter painter(this);
    // The whole client area is painted, not just the exposed part; the child controls draw
    // themselves on top.
    PaintEditorBackground(painter, rect());
}
