#pragma once

#include "core/lists/CallList.h"
#include "widgets/DialogBase.h"

class CReportGrid;

// The call history of one shop or one customer: when, who, the customer's
// number and the shop number that was called, as the list procedure returns
// them. "조회" reads the list again; rows are only selected, never edited.
class CCallListDialog : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDC_SEARCH = 1,
        IDC_CLOSE = 2,
        IDC_CALL_LIST = 1017,
        IDC_NAME = 1024,
    };

    CReportGrid* m_wndCallList = nullptr;

    void LoadCallList();

protected:
    // list: the calls, its procedure called with ListCode(), and the grid's
    // columns (the name column's caption names the other party of the calls).
    CCallListDialog(const DialogTemplate& dialogTemplate, const CListTable<CallRow>& list,
                    QWidget* parent);

    // The shop's or the customer's code and name, set by the opener.
    virtual int ListCode() const = 0;
    virtual QString& ListName() = 0;
    // The list as an access record names it ("업체 9001 전화내역").
    virtual QString ExportedList() const = 0;

    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    const CListTable<CallRow>& m_list;
};
