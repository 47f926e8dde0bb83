#pragma once

#include "dialogs/CashListDialog.h"

// A customer's points (적립금): their movements, the current balance and
// credits.
class CDlgCustomerCashList : public CCashListDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 334,
    };

    explicit CDlgCustomerCashList(QWidget* parent = nullptr);

    int m_nCustomerCode = 0;
    QString m_strCustomerName;

protected:
    int ListCode() const override { return m_nCustomerCode; }
    QString& ListName() override { return m_strCustomerName; }
    void OnInitDialog() override;
};
