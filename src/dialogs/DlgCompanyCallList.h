#pragma once

#include "dialogs/CallListDialog.h"

// The calls customers placed to one shop. From a selected call the operator
// goes straight to the shop's bad-customer register with that caller chosen.
class CDlgCompanyCallList : public CCallListDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 332,
        IDC_BAD_CUSTOMER = 1019,
    };

    explicit CDlgCompanyCallList(QWidget* parent = nullptr);

    int m_nShopCode = 0;
    QString m_strShopName;

protected:
    int ListCode() const override { return m_nShopCode; }
    QString& ListName() override { return m_strShopName; }
    QString ExportedList() const override
    {
        return QStringLiteral("업체 %1 전화내역").arg(m_nShopCode);
    }

private:
    void OnBadCustomer();
};
