// The statistics view on the reference database, inside a real main frame.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/TolvaneApp.h"
#include "core/report/ReportRecordItem.h"
#include "support/AppFixture.h"
#include "support/TestDatabase.h"
#include "views/CategoryChart.h"
#include "views/ViewCashSave.h"
#include "widgets/DialogTemplate.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QDateTimeEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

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

qreal Figure(const QString& caption)
{
    return QString(caption).remove(',').toDouble();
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
        const bool payments = Grid()->GetColumnCount() == 3;
        for (int row = 0; row < Grid()->GetRowCount(); ++row) {
            const CReportRecord* record = Grid()->GetRowRecord(row);
            categories << record->GetItem(0)->GetCaption();
            counts << Figure(record->GetItem(1)->GetCaption());
            if (payments)
                amounts << Figure(record->GetItem(2)->GetCaption());
        }
        QCOMPARE(chart->Categories(), categories);
        QCOMPARE(chart->BarValues(), payments ? amounts : counts);
        QCOMPARE(chart->LineValues(), payments ? counts : QList<qreal>());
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
        QCOMPARE(Captions(Grid()), (QStringList{"카테고리", "건수"}));
        QCOMPARE(Grid()->GetRowCount(), 11);
        CheckChartFollowsGrid();
        m_view->OnCommand(ID_STATS_PAYMENTS);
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
        QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "2", "3,500"}));
        QCOMPARE(RowOf(Grid(), QStringLiteral("피자")), (QStringList{"피자", "0", "0"}));

        Period(QDate(2020, 3, 5), QDate(2020, 3, 5));
        m_view->OnCommand(ID_STATS_PAYMENTS);
        QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "1,000", "100,000"}));
        CheckChartFollowsGrid();
        m_view->OnCommand(ID_STATS_CALLS);
        QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "1000"}));
        CheckChartFollowsGrid();

        // Sorting by the count reorders the chart with the grid.
        Grid()->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
        QCOMPARE(Grid()->GetRowRecord(0)->GetItem(0)->GetCaption(), QStringLiteral("치킨"));
        CheckChartFollowsGrid();

        // "검색" runs the report last chosen for the pickers' period.
        Period(QDate(2020, 2, 29), QDate(2020, 2, 29));
        DialogControl<QPushButton>(m_view, CViewCashSave::IDC_SEARCH)->click();
        QCOMPARE(Captions(Grid()).size(), 2);
        QCOMPARE(RowOf(Grid(), QStringLiteral("치킨")), (QStringList{"치킨", "0"}));
    }

    void presets_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("preset");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        using P = CViewCashSave::Preset;
        const QDate monthEnd(2026, 1, 31), yearEnd(2026, 12, 31), monday(2026, 12, 14);
        QTest::newRow("today") << monday << int(P::Today) << monday << monday;
        QTest::newRow("yesterday, year start")
            << QDate(2027, 1, 1) << int(P::Yesterday) << yearEnd << yearEnd;
        QTest::newRow("week of a Monday")
            << monday << int(P::ThisWeek) << monday << QDate(2026, 12, 20);
        QTest::newRow("week of a Saturday at a month end")
            << monthEnd << int(P::ThisWeek) << QDate(2026, 1, 26) << QDate(2026, 2, 1);
        QTest::newRow("month at its end")
            << monthEnd << int(P::ThisMonth) << QDate(2026, 1, 1) << monthEnd;
        QTest::newRow("last month at a year end")
            << yearEnd << int(P::LastMonth) << QDate(2026, 11, 1) << QDate(2026, 11, 30);
        QTest::newRow("last month in January")
            << QDate(2027, 1, 15) << int(P::LastMonth) << QDate(2026, 12, 1) << yearEnd;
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
        const int buttons[] = {CViewCashSave::IDC_TODAY, CViewCashSave::IDC_YESTERDAY,
                               CViewCashSave::IDC_THIS_WEEK, CViewCashSave::IDC_THIS_MONTH,
                               CViewCashSave::IDC_LAST_MONTH};
        DialogControl<QPushButton>(m_view, buttons[preset])->click();
        QCOMPARE(m_view->m_dtpStart->date(), start);
        QCOMPARE(m_view->m_dtpEnd->date(), end);
        QCOMPARE(Captions(Grid()).size(), 2); // still the calls
        m_view->m_fnToday = &QDate::currentDate;
    }

    void layoutBelowTheBand()
    {
        for (const QSize size : {QSize(1400, 700), QSize(600, 300), QSize(300, 40)}) {
            m_view->resize(size);
            const QRect grid = Grid()->geometry();
            QCOMPARE(grid.top(), 50);
            QCOMPARE(grid.height(), std::max(0, size.height() - 50));
            QCOMPARE(grid.left(), 0);
            if (m_view->m_wndChart->isVisible())
                QCOMPARE(m_view->m_wndChart->geometry().right(), size.width() - 1);
            else
                QCOMPARE(grid.width(), size.width());
        }
    }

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
        QVERIFY(!m_view->m_wndChart->SaveAs(dir.filePath("missing/folder/chart.png")));
    }
};

QTEST_MAIN(TestViewCashSave)
#include "tst_viewcashsave.moc"
