#pragma once

#include "dialogs/CashListDialog.h"

// A shop's prepaid balance (충전금): its movements, the current balance and
// top-ups.
class CDlgCompanyCashList : public CCashListDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 333,
    };

    explicit CDlgCompanyCashList(QWidget* parent = nullptr);

    int m_nShopCode = 0;
    QString m_strShopName;

protected:
    int ListCode() const override { return m_nShopCode; }
    QString& ListName() override { return m_strShopName; }
};
