// The statistics view on the reference database, inside a real main frame.
#include "app/MainFrame.h"
#include "app/TolvaneApp.h"
#include "core/report/ReportRecordItem.h"
#include "support/AppFixture.h"
#include "support/ListWait.h"
#include "support/TestDatabase.h"
#include "views/CategoryChart.h"
#include "views/ViewCashSave.h"
#include "widgets/CommandIds.h"
#include "widgets/DialogTemplate.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QBarCategoryAxis>
#include <QDateTimeEdit>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "widgets/FileDialog.h"

namespace {

// Runs the statistics view's two reports, payments and calls, over chosen periods and checks that
// grid, chart, totals line and saved files tell the same figures. A test sets the two date
// pickers, sends a report command and reads the grid's texts back; the check helpers work out from
// those texts what the chart and the totals should show. All slots but the stand-alone chart test
// share one view, so the report last chosen, the period and the size carry over from slot to slot.
// Inserted payments and calls are not removed, which is why tests with exact figures use days of
// their own in 2019 and 2020.
QStringList Captions(const CReportGrid* grid)
{
    QStringList captions;
    for (int column = 0; column < grid->GetColumnCount(); ++column)
        captions << grid->GetColumn(column)->GetCaption();
    return captions;
}

// The shown row of a category, its cells' texts.
QStringList RowOf(const CReportGrid* grid, const QString& category)
{
    // Takes the first row with this name, in the order shown. A category that is not listed gives
    // an empty list, so a comparison with expected cells fails cleanly.
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        const CReportRecord* record = grid->GetRowRecord(row);
        if (record->GetItem(0)->GetCaption() != category)
            continue;
        QStringList cells;
        for (int item = 0; item < record->GetItemCount(); ++item)
            cells << record->GetItem(item)->GetCaption();
        return cells;
    }
    return {};
}

// Reads a cell such as "6,000,000,000" back as a number; a text that is no number gives 0. It
// works on a copy because remove changes the string in place. A double holds whole numbers of this
// size exactly.
qreal Figure(const QString& caption)
{
    return QString(caption).remove(',').toDouble();
}

// The labels the chart draws, as the operator reads them (zero-width
// characters draw as nothing): below the plot, above the legend, from left
// to right; or left (right) of the plot, from bottom to top.
QStringList DrawnLabels(const CCategoryChart& chart, Qt::Orientation axis, bool bRight = false)
{
    // The items of replaced axes go at the next deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    const QRectF plot = chart.chart()->plotArea();
    const qreal legendTop = chart.chart()->legend()->isVisible()
                                ? chart.chart()->legend()->geometry().top()
                                : chart.chart()->rect().bottom();
    QList<QPair<qreal, QString>> labels;
    for (QGraphicsItem* item : chart.scene()->items()) {
        const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty())
            continue;
        const QPointF at = text->sceneBoundingRect().center();
        if (axis == Qt::Horizontal && at.y() > plot.bottom() && at.y() < legendTop)
            labels.append({at.x(), text->toPlainText().remove(QChar(0x200B))});
        else if (axis == Qt::Vertical && (bRight ? at.x() > plot.right() : at.x() < plot.left()))
            labels.append({-at.y(), text->toPlainText()});
    }
    std::sort(labels.begin(), labels.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList texts;
    for (const auto& label : labels)
        texts << label.second;
    return texts;
}

// Opens the context menu of a widget (a scroll area's viewport) and chooses
// the entry `choice`.
void ChooseFromContextMenu(QWidget* widget, const QString& choice)
{
    // Queued before the event is sent, because an open menu can hold up sendEvent until it is
    // closed; the timer then fires in the menu's own event loop.
    QTimer::singleShot(0, widget, [choice] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() == choice)
                menu->setActiveAction(action);
        }
        // When no entry has the wanted text, Escape closes the menu, so that the test fails at its
        // next check and does not hang in an open menu.
        QTest::keyClick(menu, menu->activeAction() ? Qt::Key_Return : Qt::Key_Escape);
    });
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// The shops of a category in the demo data, for payments of a category.
QString ShopOf(int nCategory)
{
    // A subquery in brackets, usable wherever a single value is expected. The aggregate keeps it
    // to one shop however many the category has.
    return QStringLiteral("(SELECT min(shop_code) FROM shops WHERE category_code = %1)")
        .arg(nCategory);
}

} // namespace

class TestViewCashSave : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LoadedDocument> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    CViewCashSave* m_view = nullptr;

    CReportGrid* Grid() const { return m_view->m_wndReportGrid; }
    // Only sets the pickers; a report command, the search button or Enter has to follow before the
    // grid shows the period.
    void Period(const QDate& start, const QDate& end)
    {
        m_view->m_dtpStart->setDate(start);
        m_view->m_dtpEnd->setDate(end);
    }
    // The chart shows what the grid shows, in the grid's order.
    void CheckChartFollowsGrid()
    {
        const CCategoryChart* chart = m_view->m_wndChart;
        QStringList categories;
        QList<qreal> counts, amounts;
        // The number of columns tells the reports apart: payments have three, calls two.
        const bool payments = Grid()->GetColumnCount() == 3;
        for (int row = 0; row < Grid()->GetRowCount(); ++row) {
            const CReportRecord* record = Grid()->GetRowRecord(row);
            categories << record->GetItem(0)->GetCaption();
            counts << Figure(record->GetItem(1)->GetCaption());
            if (payments)
                amounts << Figure(record->GetItem(2)->GetCaption());
        }
        QCOMPARE(chart->Categories(), categories);
        // The bars carry the report's main figure. A payments row "1,000", "100,000" becomes a bar
        // of 100000 and a line point of 1000; for calls the count is the bar, and there is no
        // line.
        QCOMPARE(chart->BarValues(), payments ? amounts : counts);
        QCOMPARE(chart->LineValues(), payments ? counts : QList<qreal>());
    }

    // The totals line adds up the rows shown, written as the grid writes
    // them; the grid's rows stay the categories alone.
    void CheckTotals()
    {
        const bool payments = Grid()->GetColumnCount() == 3;
        // 64 bits, since one category's takings can already exceed the range of an int.
        qint64 count = 0, amount = 0;
        for (int row = 0; row < Grid()->GetRowCount(); ++row) {
            const CReportRecord* record = Grid()->GetRowRecord(row);
            // A totals row inside the grid would be sorted, charted and exported along with the
            // categories.
            QVERIFY(record->GetItem(0)->GetCaption() != QStringLiteral("합계"));
            count += qint64(Figure(record->GetItem(1)->GetCaption()));
            if (payments)
                amount += qint64(Figure(record->GetItem(2)->GetCaption()));
        }
        // Payments are written with separators and calls without, as in the grid: a thousand reads
        // "1,000" in the one and "1000" in the other.
        const QString expected = payments ? QStringLiteral("합계   건수 %1   금액 %2")
                                                .arg(QLocale(QLocale::English).toString(count),
                                                     QLocale(QLocale::English).toString(amount))
                                          : QStringLiteral("합계   건수 %1").arg(count);
        QCOMPARE(m_view->m_wndTotals->text(), expected);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectApplication());
        m_doc = std::make_unique<LoadedDocument>();
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1400, 800);
        m_frame->show();
        m_frame->SwitchView(ID_TAB_STATISTICS);
        QVERIFY(WaitForLists());
        m_view = static_cast<CViewCashSave*>(m_frame->FindView(ID_TAB_STATISTICS));
        QVERIFY(m_view);
    }

    void cleanupTestCase()
    {
        m_frame.reset();
        m_doc.reset();
    }

    // The view opens on today's payments; the reports switch their columns.
    void reportsAndTheirColumns()
    {
        QCOMPARE(m_view->m_dtpStart->date(), QDate::currentDate());
        QCOMPARE(Captions(Grid()), (QStringList{"카테고리", "건수", "금액"}));
        QCOMPARE(Grid()->GetRowCount(), 11);
        CheckChartFollowsGrid();
        m_view->OnCommand(ID_STATS_CALLS);
        QVERIFY(WaitForLists());
        QCOMPARE(Captions(Grid()), (QStringList{"카테고리", "건수"}));
        QCOMPARE(Grid()->GetRowCount(), 11);
        CheckChartFollowsGrid();
        m_view->OnCommand(ID_STATS_PAYMENTS);
        QVERIFY(WaitForLists());
        QCOMPARE(Captions(Grid()), (QStringList{"카테고리", "건수", "금액"}));
        CheckChartFollowsGrid();
    }

    // One day is the whole day: its first and last second count, the next
    // day's first does not. Payment counts have separators, call counts none.
    void periodAndFigures()
    {
        QVERIFY(TestDatabase::Instance().Exec(
            "INSERT INTO payments (shop_code, amount, paid_at) VALUES "
            "(1, 1000, '2020-02-29 00:00:00'), (1, 2500, '2020-02-29 23:59:59'), "
            "(1, 9999, '2020-03-01 00:00:00'), (1, 7777, '2020-02-28 23:59:59');"
            "INSERT INTO payments (shop_code, amount, paid_at) "
            "SELECT 2, 100, '2020-03-05 12:00:00' FROM generate_series(1, 1000);"
            "INSERT INTO calls (customer_code, shop_code, called_at) "
            "SELECT 10001, 2, '2020-03-05 12:00:00' FROM generate_series(1, 1000);"));
        Period(QDate(2020, 2, 29), QDate(2020, 2, 29));
        m_view->OnCommand(ID_STATS_PAYMENTS);
        QVERIFY(WaitForLists());
        QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "2", "3,500"}));
        QCOMPARE(RowOf(Grid(), QStringLiteral("피자")), (QStringList{"피자", "0", "0"}));

        Period(QDate(2020, 3, 5), QDate(2020, 3, 5));
        m_view->OnCommand(ID_STATS_PAYMENTS);
        QVERIFY(WaitForLists());
        QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "1,000", "100,000"}));
        CheckChartFollowsGrid();
        CheckTotals();
        m_view->OnCommand(ID_STATS_CALLS);
        QVERIFY(WaitForLists());
        QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "1000"}));
        CheckChartFollowsGrid();
        CheckTotals();

        // Sorting by the count reorders the chart with the grid.
        Grid()->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
        QCOMPARE(Grid()->GetRowRecord(0)->GetItem(0)->GetCaption(), QStringLiteral("치킨"));
        CheckChartFollowsGrid();

        // "검색" runs the report last chosen for the pickers' period.
        Period(QDate(2020, 2, 29), QDate(2020, 2, 29));
        DialogControl<QPushButton>(m_view, CViewCashSave::IDC_SEARCH)->click();
        QVERIFY(WaitForLists());
        QCOMPARE(Captions(Grid()).size(), 2);
        QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "0"}));
        // So does Enter in either picker.
        for (QDateTimeEdit* picker : {m_view->m_dtpStart, m_view->m_dtpEnd}) {
            Period(QDate(2020, 3, 5), QDate(2020, 3, 5));
            picker->setFocus();
            QTest::keyClick(picker, Qt::Key_Return);
            QVERIFY(WaitForLists());
            QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "1000"}));
            Period(QDate(2020, 2, 29), QDate(2020, 2, 29));
            QTest::keyClick(picker, Qt::Key_Enter);
            QVERIFY(WaitForLists());
            QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "0"}));
        }
        // A date typed as on the desktop, its day's one digit and Enter.
        Period(QDate(2020, 3, 6), QDate(2020, 3, 5));
        m_view->m_dtpStart->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(m_view->m_dtpStart, QStringLiteral("2020033"));
        QTest::keyClick(m_view->m_dtpStart, Qt::Key_Return);
        QVERIFY(WaitForLists());
        QCOMPARE(m_view->m_dtpStart->date(), QDate(2020, 3, 3));
        QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "1000"}));
    }

    // Each row gives a day to take as today, a quick choice and the period it should set. The days
    // sit at the ends of weeks, months and years, where date arithmetic goes wrong most easily.
    void presets_data()
    {
        QTest::addColumn<QDate>("today");
        // Passed as an int because a test data column needs a type that Qt's meta-type system
        // knows; presets also uses it as an array index.
        QTest::addColumn<int>("preset");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        using P = CViewCashSave::Preset;
        const QDate monthEnd(2026, 1, 31), yearEnd(2026, 12, 31), monday(2026, 12, 14);
        QTest::newRow("today") << monday << int(P::Today) << monday << monday;
        QTest::newRow("yesterday, year start")
            << QDate(2027, 1, 1) << int(P::Yesterday) << yearEnd << yearEnd;
        // A Monday opens its own week, which runs to the Sunday after it, 14 to 20 December.
        QTest::newRow("week of a Monday")
            << monday << int(P::ThisWeek) << monday << QDate(2026, 12, 20);
        // The week crosses into the next month: Saturday 31 January belongs to 26 January to 1
        // February.
        QTest::newRow("week of a Saturday at a month end")
            << monthEnd << int(P::ThisWeek) << QDate(2026, 1, 26) << QDate(2026, 2, 1);
        QTest::newRow("month at its end")
            << monthEnd << int(P::ThisMonth) << QDate(2026, 1, 1) << monthEnd;
        // November has no 31st, so going back one month from the day itself does not give the
        // period's end; it has to be 30 November.
        QTest::newRow("last month at a year end")
            << yearEnd << int(P::LastMonth) << QDate(2026, 11, 1) << QDate(2026, 11, 30);
        QTest::newRow("last month in January")
            << QDate(2027, 1, 15) << int(P::LastMonth) << QDate(2026, 12, 1) << yearEnd;
        // From 31 March the month before ends on the 29th, as 2028 is a leap year.
        QTest::newRow("last month after a leap February")
            << QDate(2028, 3, 31) << int(P::LastMonth) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
    }

    // A quick choice sets both pickers and runs the report last chosen.
    void presets()
    {
        QFETCH(QDate, today);
        QFETCH(int, preset);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        m_view->m_fnToday = [today] { return today; };
        m_view->OnCommand(ID_STATS_CALLS);
        QVERIFY(WaitForLists());
        const int buttons[] = {CViewCashSave::IDC_TODAY, CViewCashSave::IDC_YESTERDAY,
                               CViewCashSave::IDC_THIS_WEEK, CViewCashSave::IDC_THIS_MONTH,
                               CViewCashSave::IDC_LAST_MONTH};
        DialogControl<QPushButton>(m_view, buttons[preset])->click();
        QVERIFY(WaitForLists());
        QCOMPARE(m_view->m_dtpStart->date(), start);
        QCOMPARE(m_view->m_dtpEnd->date(), end);
        QCOMPARE(Captions(Grid()).size(), 2); // still the calls
        m_view->m_fnToday = &QDate::currentDate;
    }

    void layoutBelowTheBand()
    {
        // The last size is lower than the 50 pixels above the grid, which tests that no height
        // turns negative.
        for (const QSize size : {QSize(1400, 700), QSize(600, 300), QSize(300, 40)}) {
            m_view->resize(size);
            const QRect grid = Grid()->geometry();
            const QRect totals = m_view->m_wndTotals->geometry();
            QCOMPARE(grid.top(), 50);
            // The totals line right below the grid, as wide as it.
            QCOMPARE(grid.height() + totals.height(), std::max(0, size.height() - 50));
            // QRect's bottom() is the last row of pixels inside the rectangle, so + 1 means that
            // the two touch without a gap.
            QCOMPARE(totals.top(), grid.bottom() + 1);
            QCOMPARE(totals.width(), grid.width());
            QCOMPARE(grid.left(), 0);
            // Where the chart is shown, it reaches the right edge; where it is hidden, the grid
            // takes the whole width.
            if (m_view->m_wndChart->isVisible())
                QCOMPARE(m_view->m_wndChart->geometry().right(), size.width() - 1);
            else
                QCOMPARE(grid.width(), size.width());
        }
    }

    // Takings beyond 2,147,483,647 won in one category are listed, drawn
    // and exported as their true figure, not as a failed report.
    void takingsBeyondTheIntegerRange()
    {
        QVERIFY(TestDatabase::Instance().Exec(
            "INSERT INTO payments (shop_code, amount, paid_at) SELECT " + ShopOf(7) +
            ", 2000000000, '2019-06-01 12:00:00' FROM generate_series(1, 3);"
            "INSERT INTO payments (shop_code, amount, paid_at) VALUES (" +
            ShopOf(12) + ", 300000, '2019-06-01 13:00:00');"));
        MessageBoxRecorder boxes;
        m_view->resize(1400, 700);
        Period(QDate(2019, 6, 1), QDate(2019, 6, 1));
        m_view->OnCommand(ID_STATS_PAYMENTS);
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(RowOf(Grid(), QStringLiteral("피자")),
                 (QStringList{"피자", "3", "6,000,000,000"}));
        QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "1", "300,000"}));
        CheckChartFollowsGrid();
        QVERIFY(m_view->m_wndChart->BarValues().contains(6e9));

        // The amount axis writes its figures as the grid does.
        QStringList figures;
        for (const QString& label : DrawnLabels(*m_view->m_wndChart, Qt::Vertical)) {
            if (label.contains(QRegularExpression(QStringLiteral("^[-\\d,]+$"))))
                figures << label;
        }
        QVERIFY2(!figures.isEmpty(), qPrintable(figures.join('|')));
        for (const QString& figure : figures)
            QVERIFY2(
                QRegularExpression(QStringLiteral("^\\d{1,3}(,\\d{3})*$")).match(figure).hasMatch(),
                qPrintable(figures.join('|')));
        QVERIFY2(Figure(figures.last()) >= 6e9, qPrintable(figures.join('|')));

        // Exported, the figures are numbers.
        const CReportTable table = Grid()->GetShownTable();
        for (const std::vector<CReportTableCell>& cells : table.rows) {
            if (cells.at(0).strText != QStringLiteral("피자"))
                continue;
            QVERIFY(cells.at(1).bNumber && cells.at(2).bNumber);
            QCOMPARE(cells.at(1).dValue, 3.0);
            QCOMPARE(cells.at(2).dValue, 6e9);
        }
    }

    // Payment figures sort by value, and the chart follows that order.
    void paymentFiguresSortAsNumbers()
    {
        // 9,000 / 100,000 / 10,000 won in 9 / 100 / 10 payments: as texts,
        // both columns would sort the other way round.
        const std::pair<int, int> paid[] = {{7, 9}, {31, 100}, {44, 10}};
        QString sql;
        for (const auto& [category, count] : paid) {
            sql += QStringLiteral("INSERT INTO payments (shop_code, amount, paid_at) SELECT %1, "
                                  "1000, '2019-07-01 12:00:00' FROM generate_series(1, %2);")
                       .arg(ShopOf(category))
                       .arg(count);
        }
        QVERIFY(TestDatabase::Instance().Exec(sql));
        Period(QDate(2019, 7, 1), QDate(2019, 7, 1));
        m_view->OnCommand(ID_STATS_PAYMENTS);
        QVERIFY(WaitForLists());
        const QStringList expected{"중식", "한식", "피자"};
        for (int column : {2, 1}) {
            Grid()->horizontalHeader()->setSortIndicator(column, Qt::DescendingOrder);
            QStringList firstThree;
            for (int row = 0; row < 3; ++row)
                firstThree << Grid()->GetRowRecord(row)->GetItem(0)->GetCaption();
            QCOMPARE(firstThree, expected);
            QCOMPARE(Grid()->GetRowRecord(0)->GetItem(column)->GetCaption(),
                     QString(column == 2 ? "100,000" : "100"));
            CheckChartFollowsGrid();
        }
    }

    // A start after the end is told; nothing is listed for it, and the
    // chart is empty with its axes in order, as for a period without rows.
    void startAfterEndIsTold()
    {
        MessageBoxRecorder boxes;
        m_view->resize(1400, 700);
        Period(QDate(2020, 3, 5), QDate(2020, 3, 5));
        m_view->OnCommand(ID_STATS_PAYMENTS);
        QVERIFY(WaitForLists());
        QVERIFY(!m_view->m_wndChart->Categories().isEmpty());
        const QStringList whole{"0", "1", "2", "3", "4", "5"};
        // The figures an axis draws, without its title.
        const auto ticks = [this](bool bRight) {
            QStringList figures = DrawnLabels(*m_view->m_wndChart, Qt::Vertical, bRight)
                                      .filter(QRegularExpression(QStringLiteral("^[-\\d,]+$")));
            return figures;
        };
        Period(QDate(2020, 3, 5), QDate(2020, 3, 4));
        DialogControl<QPushButton>(m_view, CViewCashSave::IDC_SEARCH)->click();
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("시작일이 종료일보다 늦습니다.")});
        QCOMPARE(Grid()->GetRowCount(), 0);
        QVERIFY(m_view->m_wndChart->Categories().isEmpty());
        QCOMPARE(DrawnLabels(*m_view->m_wndChart, Qt::Horizontal), QStringList());
        QCOMPARE(ticks(false), whole);
        QCOMPARE(ticks(true), whole);
        // A period without a call, and one with a single call: whole ticks.
        Period(QDate(1990, 1, 1), QDate(1990, 1, 1));
        m_view->OnCommand(ID_STATS_CALLS);
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts().size(), 1);
        QCOMPARE(ticks(false), whole);
        m_view->m_wndChart->Show({QStringLiteral("치킨")}, {QStringLiteral("건수"), {1}},
                                 CCategoryChart::Series{QStringLiteral("금액"), {12}, true});
        QCOMPARE(ticks(false), whole);
        const QStringList right = ticks(true);
        QCOMPARE(right.first(), QStringLiteral("0"));
        for (qsizetype i = 1; i < right.size(); ++i)
            QVERIFY2(Figure(right[i]) > Figure(right[i - 1]), qPrintable(right.join('|')));
        QVERIFY(Figure(right.last()) >= 12);
        // The same day at both ends is a period.
        Period(QDate(2020, 3, 5), QDate(2020, 3, 5));
        DialogControl<QPushButton>(m_view, CViewCashSave::IDC_SEARCH)->click();
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts().size(), 1);
        QCOMPARE(Grid()->GetRowCount(), 11);
    }

    // Saved lists and the saved chart are offered under the report's name
    // and period; the chart starts in the folder the lists' saves start in.
    void savesNameTheReportAndPeriod()
    {
        QTemporaryDir dir;
        FileDialogRecorder files;
        Period(QDate(2026, 1, 1), QDate(2026, 1, 31));
        m_view->OnCommand(ID_STATS_PAYMENTS);
        QVERIFY(WaitForLists());
        QVERIFY(!Grid()->SaveShownAsExcel());
        QCOMPARE(QFileInfo(files.LastInitialName()).fileName(),
                 QStringLiteral("결제통계_2026-01-01_2026-01-31.xlsx"));

        m_view->OnCommand(ID_STATS_CALLS);
        QVERIFY(WaitForLists());
        files.SetNextAnswer(dir.filePath(QStringLiteral("calls.csv")));
        QVERIFY(Grid()->SaveShownAsCsv());
        QCOMPARE(QFileInfo(files.LastInitialName()).fileName(),
                 QStringLiteral("전화통계_2026-01-01_2026-01-31.csv"));

        ChooseFromContextMenu(m_view->m_wndChart->viewport(), QStringLiteral("PNG로 저장"));
        QCOMPARE(files.Count(), 3);
        QCOMPARE(files.LastInitialName(),
                 QDir(dir.path()).filePath(QStringLiteral("전화통계_2026-01-01_2026-01-31.png")));

        // A chart that cannot be saved there says why and asks again.
        MessageBoxRecorder boxes;
        const QString missing = dir.filePath(QStringLiteral("없는 폴더/차트.png"));
        files.SetNextAnswer(missing);
        ChooseFromContextMenu(m_view->m_wndChart->viewport(), QStringLiteral("PNG로 저장"));
        QCOMPARE(
            boxes.Texts(),
            QStringList{QStringLiteral("차트를 저장하지 못했습니다.\n%1\n저장할 폴더가 없습니다. "
                                       "있는 폴더를 고르십시오.")
                            .arg(missing)});
        QCOMPARE(files.Count(), 5);
        QCOMPARE(files.LastInitialName(), dir.filePath(QStringLiteral("차트.png")));
    }

    // Two categories of one name: one bar each, each under its name.
    void chartOneBarPerRow()
    {
        // A chart of its own, as the test needs repeated names and the view's chart should keep
        // its report. It has to be on screen before its labels have places to read.
        CCategoryChart chart;
        chart.resize(900, 400);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const QStringList names{"치킨", "피자", "치킨", "한식", "치킨"};
        chart.Show(names, {QStringLiteral("건수"), {1, 2, 3, 4, 5}});
        QCOMPARE(chart.BarValues(), (QList<qreal>{1, 2, 3, 4, 5}));
        QCOMPARE(DrawnLabels(chart, Qt::Horizontal), names);
        const auto axes = chart.chart()->axes(Qt::Horizontal);
        QCOMPARE(axes.size(), 1);
        // A bar category axis drops a name it already has, so the plain names would leave three
        // categories for five bars. Five shows that the chart keeps them distinct while they still
        // read the same.
        QCOMPARE(static_cast<QBarCategoryAxis*>(axes.first())->count(), int(names.size()));
    }

    // The format follows from the file name's ending. It is checked by the first four bytes of the
    // file, as a wrong format would still leave a file under the right name.
    void chartSaves()
    {
        QTemporaryDir dir;
        for (const char* name : {"chart.png", "chart.pdf"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            QVERIFY(m_view->m_wndChart->SaveAs(path));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray head = file.read(4);
            QCOMPARE(head, QByteArray(path.endsWith("png") ? "\x89PNG" : "%PDF"));
        }
        // The folder does not exist: SaveAs has to report the failure by its result.
        QVERIFY(!m_view->m_wndChart->SaveAs(dir.filePath("missing/folder/chart.png")));
    }
};

QTEST_MAIN(TestViewCashSave)
#include "tst_viewcashsave.moc"
