#include "views/CategoryChart.h"

#include "core/SaveFailure.h"
#include "widgets/FileDialog.h"
#include "widgets/ReportGrid.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QValueAxis>
#include <algorithm>

namespace {

// The axis passes its labels' values to the format as 64-bit integers:
// "%d" would show a sum beyond 2,147,483,647 wrong.
QString LabelFormat(const CCategoryChart::Series& series)
{
    // The apostrophe asks printf for the locale's digit grouping: 1234567 shows as 1,234,567 where
    // the locale groups by commas.
    return series.bGrouped ? QStringLiteral("%'lld") : QStringLiteral("%lld");
}

// The figures are whole numbers, and so is every tick: an axis from 0 to 1
// would write 0.2, 0.4, … as "0" four times. Up to 5 the ticks are 0 to 5
// (an empty chart too); above, the axis's nice numbers step by 1, 2, 5, 10….
void SetWholeRange(QValueAxis* axis, const QList<qreal>& values)
{
    const qreal top = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    if (!(top > 5)) {
        axis->setRange(0, 5);
        axis->setTickCount(6);
        return;
    }
    axis->setRange(0, top);
    axis->applyNiceNumbers();
}

} // namespace

CCategoryChart::CCategoryChart(QWidget* parent) : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setMargins(QMargins(4, 4, 4, 4));
}

void CCategoryChart::Show(const QStringList& categories, const Series& bars,
                          const std::optional<Series>& line)
{
    QChart* chart = this->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    m_categories = categories;

    auto* set = new QBarSet(bars.strName);
    for (qreal value : bars.values)
        *set << value;
    m_pBars = new QBarSeries;
    m_pBars->append(set);
    chart->addSeries(m_pBars);

    // The axis drops a label it already holds, and with it the place of its
    // bar: a name that comes again (two categories may share one) is made
    // distinct by zero-width spaces, which draw as nothing.
    QStringList labels;
    for (const QString& category : categories) {
        QString label = category;
        while (labels.contains(label))
            label += QChar(0x200B);
        labels << label;
    }
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(labels);
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    m_pBars->attachAxis(categoryAxis);
    auto* barAxis = new QValueAxis;
    barAxis->setLabelFormat(LabelFormat(bars));
    barAxis->setTitleText(bars.strName);
    chart->addAxis(barAxis, Qt::AlignLeft);
    m_pBars->attachAxis(barAxis);
    SetWholeRange(barAxis, bars.values);

    m_pLine = nullptr;
    if (line) {
        m_pLine = new QLineSeries;
        m_pLine->setName(line->strName);
        m_pLine->setPointsVisible(true);
        // The line's points sit over the bars: category i at x = i.
        for (int i = 0; i < line->values.size(); ++i)
            m_pLine->append(i, line->values[i]);
        chart->addSeries(m_pLine);
        m_pLine->attachAxis(categoryAxis);
        auto* lineAxis = new QValueAxis;
        lineAxis->setLabelFormat(LabelFormat(*line));
        lineAxis->setTitleText(line->strName);
        chart->addAxis(lineAxis, Qt::AlignRight);
        m_pLine->attachAxis(lineAxis);
        SetWholeRange(lineAxis, line->values);
    }
}

QList<qreal> CCategoryChart::BarValues() const
{
    QList<qreal> values;
    // Before the first Show there is no series and the list is empty. Show puts a single set into
    // the series, so the front one holds the values.
    if (m_pBars && m_pBars->count() > 0) {
        const QBarSet* set = m_pBars->barSets().front();
        for (int i = 0; i < set->count(); ++i)
            values << set->at(i);
    }
    return values;
}

QList<qreal> CCategoryChart::LineValues() const
{
    QList<qreal> values;
    if (m_pLine)
        for (const QPointF& point : m_pLine->points())
            values << point.y();
    return values;
}

bool CCategoryChart::SaveAs(const QString& strPath)
{
    // "a.PDF" counts as PDF too; a name with another suffix or none gets PNG data.
    if (QFileInfo(strPath).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        QPdfWriter pdf(strPath);
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        // Draws the scene scaled to the page, while the PNG below is a grab of the widget at its
        // present size.
        render(&painter);
        return painter.end();
    }
    return grab().save(strPath, "PNG");
}

void CCategoryChart::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("PNG로 저장"), this, [this] { OnSave(false); });
    menu.addAction(QStringLiteral("PDF로 저장"), this, [this] { OnSave(true); });
    menu.exec(event->globalPos());
}

void CCategoryChart::OnSave(bool bPdf)
{
    const QString suffix = bPdf ? QStringLiteral("pdf") : QStringLiteral("png");
    const QString name = CReportGrid::FileNameSafe(
        m_strExportName.isEmpty() ? QStringLiteral("차트") : m_strExportName);
    // The lists' saves and the chart's start in one folder.
    const QString path = SaveThroughDialog(
        this, {bPdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("PNG (*.png)")},
        QDir(CReportGrid::ExportFolder()).filePath(name + QLatin1Char('.') + suffix), suffix,
        [this](const QString& strPath, QString* pstrError) {
            if (SaveAs(strPath))
                return true;
            *pstrError = QStringLiteral("차트를 저장하지 못했습니다.\n%1\n%2")
                             .arg(QDir::toNativeSeparators(strPath), SaveFailureCause(strPath));
            return false;
        });
    if (!path.isEmpty())
        CReportGrid::RememberExportFolder(path);
}
