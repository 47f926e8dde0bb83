#pragma once

#include "core/lists/ChangeHistoryList.h"
#include "widgets/DialogBase.h"

class CReportGrid;

// "변경 이력": who changed what of one shop (the shop, its power links,
// menus, balance and register of bad customers) or one customer (the
// customer, their points and registrations), newest first, as the database
// recorded it: the newest 1,000 changes, and 1,000 more with each "더 보기"
// while older ones remain. "조회" reads it again; the grid's menu saves and
// copies it.
class CDlgChangeHistory : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 338,
        IDC_SEARCH = 1,
        IDC_CLOSE = 2,
        IDC_MORE = 1003,
        IDC_HISTORY_LIST = 1017,
        IDC_NAME = 1024,
    };

    enum class Subject
    {
        Shop,
        Customer,
    };

    explicit CDlgChangeHistory(Subject subject, QWidget* parent = nullptr);

    // The shop's or the customer's code and name, set by the opener.
    int m_nCode = 0;
    QString m_strName;
    CReportGrid* m_wndHistoryList = nullptr;

    // How many of the newest changes a read takes at first, and more each
    // time.
    static constexpr int kPageSize = 1000;

    // Reads the newest changes again, as many as shown; LoadMore a page more.
    void LoadHistory();
    void LoadMore();

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    // Reads the `nCount` newest changes; the count is kept once they are
    // shown (a read ended before leaves the grid and the count as they were).
    void ReadHistory(int nCount);
    const CListTable<ChangeHistoryRow>& HistoryList() const;

    Subject m_subject;
    int m_nCount = kPageSize;
};
