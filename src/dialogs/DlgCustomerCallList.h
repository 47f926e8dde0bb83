#pragma once

#include "dialogs/CallListDialog.h"

// The calls one customer placed to shops.
class CDlgCustomerCallList : public CCallListDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 337,
    };

    explicit CDlgCustomerCallList(QWidget* parent = nullptr);

    int m_nCustomerCode = 0;
    QString m_strCustomerName;

protected:
    int ListCode() const override { return m_nCustomerCode; }
    QString& ListName() override { return m_strCustomerName; }
    QString ExportedList() const override
    {
        return QStringLiteral("고객 %1 통화내역").arg(m_nCustomerCode);
    }
};
