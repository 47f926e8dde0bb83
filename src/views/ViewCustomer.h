#pragma once

#include "views/FormViewBase.h"

class CReportGrid;

// The work view of the customer tab ("고객관리"): every customer with usage
// counts, points and contact details. The ribbon's search edit narrows the
// list as the operator types, without going back to the database; "고객 검색"
// reads it again, and the history commands open the selected customer's
// points or calls. A credit made in the points history is in the list when
// the history closes.
class CViewCustomer : public CFormViewBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 318,
        IDC_CUSTOMER_LIST = 1017,
    };

    explicit CViewCustomer(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    void OnEditChange(int nId) override;

    // The list's columns (the benchmark sets up the list alone).
    void AddCustomerListColumns();
    // Reads the whole list again; the filter typed earlier still applies.
    void LoadCustomerList();

    CReportGrid* m_wndCustomerList;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplySearchText();
    void OnCustomerHistory(int nId);
};
