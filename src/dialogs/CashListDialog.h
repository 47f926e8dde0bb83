#pragma once

#include "db/OperatorRights.h"
#include "widgets/DialogBase.h"

#include <optional>

class CReportGrid;

// The movements of one balance (a shop's prepaid balance or a customer's
// points), each with the balance after it, the current balance, and a
// credit of an amount with a memo. "조회" reads list and balance again; a
// credit the database refused says so and keeps what was typed.
class CCashListDialog : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDC_SEARCH = 1,
        IDC_CLOSE = 2,
        IDC_CASH_LIST = 1017,
        IDC_CHARGE = 1019,
        IDC_NAME = 1024,
        IDC_BALANCE = 1025,
        IDC_AMOUNT = 1026,
        IDC_MEMO = 1027,
    };

    QString m_strBalance; // as shown, with thousands separators
    int m_nAmount = 0;
    QString m_strMemo;
    CReportGrid* m_wndCashList = nullptr;
    // A credit was recorded while the dialog was open: the opener's balance
    // is out of date.
    bool m_bCharged = false;

    void LoadCashList();
    void OnCharge();

protected:
    // listProcedure returns the movements and the current balance;
    // chargeProcedure records a credit (code, amount, memo) and returns 1 or
    // more when it did. amountCaption: the caption of the amount column.
    CCashListDialog(const DialogTemplate& dialogTemplate, QString listProcedure,
                    QString chargeProcedure, QString amountCaption, QWidget* parent);

    // The form both balances share; the texts naming whose balance it is,
    // and the amount edit's top (a unit apart in the two forms), differ.
    static DialogTemplate CashListTemplate(int id, const QString& caption, const QString& nameLabel,
                                           const QString& balanceLabel, const QString& chargeGroup,
                                           int amountTop);

    // The shop's or the customer's code and name, set by the opener.
    virtual int ListCode() const = 0;
    virtual QString& ListName() = 0;

    // The right it takes to read the movements; none for a shop's balance.
    std::optional<OperatorRight> m_readRight;

    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_strListProcedure;
    QString m_strChargeProcedure;
    QString m_strAmountCaption;
};
