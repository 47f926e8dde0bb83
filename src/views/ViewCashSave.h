#pragma once

#include "views/FormViewBase.h"

#include <QDate>
#include <QRect>
#include <functional>
#include <utility>

class CCategoryChart;
class CReportGrid;
class QDateTimeEdit;
class QLabel;

// The work view of the statistics tab ("통계"): for the days between the
// two pickers, the payments or the calls of each category, as a list and as
// a chart beside it. Quick choices set the period and run the report last
// chosen. A start after the end is told and runs nothing.
class CViewCashSave : public CFormViewBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 316,
        IDC_REPORT_GRID = 1017,
        IDC_SEARCH = 1019,
        IDC_START = 1021,
        IDC_END = 1042,
        // The quick choices of the period.
        IDC_TODAY = 2001,
        IDC_YESTERDAY = 2002,
        IDC_THIS_WEEK = 2003,
        IDC_THIS_MONTH = 2004,
        IDC_LAST_MONTH = 2005,
    };
    enum class Report
    {
        Payments,
        Calls,
    };
    enum class Preset
    {
        Today,
        Yesterday,
        ThisWeek, // Monday to Sunday
        ThisMonth,
        LastMonth,
    };

    explicit CViewCashSave(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;

    // Empties the grid and gives it the report's columns.
    void SetUpGrid(Report report);
    // Reads the pickers and lists the report's rows; the chart follows.
    void RunReport();
    // Sets both pickers to the preset's days and runs the report.
    void ApplyPreset(Preset preset);
    static std::pair<QDate, QDate> PresetPeriod(Preset preset, const QDate& today);
    // The period texts the reports receive: the whole first and last day.
    static std::pair<QString, QString> PeriodTexts(const QDate& start, const QDate& end);
    // The name its saved files are offered under: the report and its period.
    static QString ExportName(Report report, const QDate& start, const QDate& end);

    // Where the grid, its totals line and the chart go below the 50-pixel
    // band of the period.
    struct Layout
    {
        QRect grid, totals, chart;
    };
    static Layout LayoutFor(int cx, int cy);

    Report m_report = Report::Payments; // the report last chosen
    std::function<QDate()> m_fnToday = &QDate::currentDate;
    CReportGrid* m_wndReportGrid = nullptr;
    QDateTimeEdit* m_dtpStart = nullptr;
    QDateTimeEdit* m_dtpEnd = nullptr;
    CCategoryChart* m_wndChart = nullptr;
    // "합계": the counts and amounts of the rows shown, kept out of the
    // grid's rows so that its sorting and saves stay as they are.
    QLabel* m_wndTotals = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Enter in a date picker runs the report last chosen, as "검색" does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateChart();
    void UpdateTotals();
};
