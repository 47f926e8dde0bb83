#pragma once

#include "widgets/DialogBase.h"

class CReportGrid;
class CReportRecord;
class QComboBox;

// One shop's register of bad customers (불량고객): finds customers by phone
// number or name, registers the chosen one with a reason, lists the shop's
// registered customers and releases one. Opened from the shop view for the
// selected shop, and from a shop's call history with the caller already
// chosen (m_nCustomerCode, m_strCustomerName, m_strCustomerPhone).
class CDlgBadCustomerList : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 335,
        IDC_SEARCH = 1,
        IDC_CUSTOMER_LIST = 1017,
        IDC_BAD_CUSTOMER_LIST = 1018,
        IDC_REGISTER = 1019,
        IDC_RELEASE = 1020,
        IDC_RELOAD = 1021,
        IDC_SHOP_NAME = 1024,
        IDC_SEARCH_KIND = 1034,
        IDC_KEYWORD = 1035,
        IDC_CUSTOMER_NAME = 1036,
        IDC_CUSTOMER_PHONE = 1037,
        IDC_REASON = 1038,
        IDC_BAD_CUSTOMER_NAME = 1039,
    };
    // Positions of the search-kind chooser; the position is what the search
    // sends.
    enum SearchKind
    {
        SearchByPhone = 0,
        SearchByName = 1,
    };

    explicit CDlgBadCustomerList(QWidget* parent = nullptr);

    int m_nShopCode = 0;
    int m_nCustomerCode = 0; // the caller's chosen customer, 0 for none
    QString m_strShopName;
    QString m_strCustomerName;
    QString m_strCustomerPhone;
    QString m_strReason;
    QString m_strKeyword;
    QString m_strBadCustomerName;
    QComboBox* m_cboSearchKind = nullptr;
    CReportGrid* m_wndCustomerList = nullptr;
    CReportGrid* m_wndBadCustomerList = nullptr;

    // Button 1 "조회": the customers matching the keyword by the chosen kind.
    void SearchCustomers();
    // Button 1021 "불량고객 조회": the shop's registered bad customers.
    void LoadBadCustomers();
    // Button 1019 "불량고객등록".
    void RegisterBadCustomer();
    // Button 1020 "불량고객 해제".
    void ReleaseBadCustomer();

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    void OnCustomerClicked(CReportRecord* pRecord, int nColumn);
    void OnBadCustomerClicked(CReportRecord* pRecord, int nColumn);
    int Message(const QString& text);

    // The search row last clicked, whose name and number the fields show;
    // registration takes it over the caller's customer. 0 until a click.
    int m_nClickedCustomerCode = 0;
};
