#pragma once

#include "core/report/ReportColumn.h"
#include "core/report/ReportRecord.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <memory>
#include <vector>

class CReportRecordItem;

// A model's shown records in the order added, for work on other threads.
struct ReportRecordSpan
{
    const std::unique_ptr<CReportRecord>* data = nullptr;
    size_t size = 0;
    const CReportRecord* operator[](size_t index) const { return data[index].get(); }
};

// The records and columns of one grid. Records added since the last
// Populate() are kept but not shown: the rows change only on Populate()
// (one model reset, however many records were added) and ResetContent().
class CReportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role
    {
        // The value a column sorts by: a double for number items, a QDateTime
        // for date-time items, the text for text items.
        SortRole = Qt::UserRole + 1,
    };

    explicit CReportModel(QObject* parent = nullptr);
    ~CReportModel() override;

    CReportColumn* AddColumn(std::unique_ptr<CReportColumn> pColumn);
    void RemoveAllColumns();
    int GetColumnCount() const { return int(m_columns.size()); }
    CReportColumn* GetColumn(int nColumn) const;

    CReportRecord* AddRecord(std::unique_ptr<CReportRecord> pRecord);
    // ResetContent, AddRecord of every record and Populate, in one reset.
    void ReplaceRecords(std::vector<std::unique_ptr<CReportRecord>> records);
    // Frees records that nobody shows or reads, off the window's thread.
    static void DiscardRecords(std::vector<std::unique_ptr<CReportRecord>> records);
    // Removes and frees every record; no row is shown afterwards.
    void ResetContent();
    // Shows every record added so far.
    void Populate();
    // Every record added, shown or not, in the order added.
    int GetRecordCount() const { return int(m_records.size()); }
    // Records added since the last Populate.
    bool HasUnshownRecords() const { return m_nShownRecords != GetRecordCount(); }
    CReportRecord* GetRecord(int nIndex) const;
    // The shown records where they lie: valid until the next reset or
    // recordsAboutToMove(), whichever comes first.
    ReportRecordSpan ShownRecords() const { return {m_records.data(), size_t(m_nShownRecords)}; }
    // The item a column shows for a record; null when the record has none.
    CReportRecordItem* GetItem(int nRow, int nColumn) const;
    QString GetCaption(int nRow, int nColumn) const;

    // Icons for the items' icon indexes.
    void SetIcons(const QList<QIcon>& icons);

    // Changes whenever the shown records or the columns change.
    quint64 GetGeneration() const { return m_nGeneration; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // AddRecord is about to move every record to a longer array: whatever
    // reads them through ShownRecords() stops first.
    void recordsAboutToMove();

private:
    // The shown records wait to be freed; the model holds none.
    void RetireRecords();
    void FreeRetiredRecords();

    std::vector<std::unique_ptr<CReportColumn>> m_columns;
    std::vector<std::unique_ptr<CReportRecord>> m_records;
    // The records before the last ResetContent, freed soon after it.
    std::vector<std::unique_ptr<CReportRecord>> m_retired;
    int m_nShownRecords = 0;
    quint64 m_nGeneration = 0;
    QList<QIcon> m_icons;
};
