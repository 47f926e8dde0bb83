#pragma once

#include <QChartView>
#include <QList>
#include <QStringList>
#include <optional>

class QBarSeries;
class QLineSeries;

// The bar chart beside the statistics grid: one bar per row of the grid, in
// its order and under its name, and for payments the counts as a line on an
// axis of their own (amounts and counts differ by orders of magnitude). Its
// context menu saves it as PNG or PDF.
class CCategoryChart : public QChartView
{
    Q_OBJECT
public:
    struct Series
    {
        QString strName;
        QList<qreal> values;
        bool bGrouped = false; // its axis groups digits by three, as the grid
    };

    explicit CCategoryChart(QWidget* parent = nullptr);

    // Replaces what is drawn.
    void Show(const QStringList& categories, const Series& bars,
              const std::optional<Series>& line = std::nullopt);

    QStringList Categories() const { return m_categories; }
    QList<qreal> BarValues() const;
    QList<qreal> LineValues() const;

    // Writes the chart as it is drawn: PDF for a ".pdf" name, PNG otherwise.
    // False when the file could not be written.
    bool SaveAs(const QString& strPath);
    // The file name (without suffix) the context menu's saves offer.
    void SetExportName(const QString& strName) { m_strExportName = strName; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnSave(bool bPdf);

    QStringList m_categories;
    QString m_strExportName;
    QBarSeries* m_pBars = nullptr;
    QLineSeries* m_pLine = nullptr;
};
