#pragma once

#include "widgets/DialogBase.h"

class CReportGrid;

// "접속 기록": the access records of the personal data, for an operator with
// the `audit` right, newest first: the newest 1,000 of the condition (a
// period, an operator, a task), and the next 1,000 older with each
// "더 보기" while older ones remain. Times in the console's local time. The
// grid is personal data itself: its saves and copies are recorded too.
class CDlgAccessLog : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 342,
        IDC_SEARCH = 1,
        IDC_CLOSE = 2,
        IDC_PERIOD = 1001,
        IDC_FROM = 1002,
        IDC_TO = 1003,
        IDC_OPERATOR = 1004,
        IDC_TASK = 1005,
        IDC_MORE = 1006,
        IDC_ACCESS_LIST = 1017,
    };

    explicit CDlgAccessLog(QWidget* parent = nullptr);

    // How many records a read takes: at first, and more each time.
    static constexpr int kPageSize = 1000;
    // The tasks the task chooser offers after "전체", in the records' words.
    static QStringList Tasks();

    CReportGrid* m_wndAccessList = nullptr;

    // Starts reading the newest records of the condition shown; false when
    // the condition is not valid (said so). The condition is the one read
    // last once its records are shown.
    bool LoadAccessLog();
    // Adds the next page, older than those shown, of the condition read
    // last; false when there is nothing to read after.
    bool LoadMore();

protected:
    void OnInitDialog() override;

private:
    struct Condition
    {
        QString strFrom, strTo, strOperator, strTask;
    };
    // False when the operator may not read the records.
    bool ReadPage(const Condition& condition, qint64 nBefore);

    Condition m_condition; // of the latest read
};
