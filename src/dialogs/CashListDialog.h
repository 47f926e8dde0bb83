#pragma once

#include "core/lists/CashMovementList.h"
#include "db/OperatorRights.h"
#include "widgets/DialogBase.h"

#include <optional>

class CRecordCashList;
class CReportRecord;
class CReportGrid;
class QMenu;

// The movements of one balance (a shop's prepaid balance or a customer's
// points), each with the balance after it, the current balance, and a
// credit of an amount with a memo. "조회" reads list and balance again; a
// credit the database refused says so and keeps what was typed.
//
// A mistaken movement is corrected as bookkeeping does it: "정정" in the
// context menu of its row (for an operator with the money right, on a
// movement neither corrected nor a correction itself) asks for the reason
// and records a movement of the opposite amount that names it; nothing is
// deleted, and the list shows both.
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
    // Corrects the movement of the given row (its values are copied first:
    // the list is read again afterwards).
    void OnCorrect(const CRecordCashList& movement);

    // What the operator is told for a value of the correction procedures.
    static QString CorrectionResultText(int result);

protected:
    // list: the movements and the current balance, with the grid's columns;
    // chargeProcedure records a credit (code, amount, memo) and returns 1 or
    // more when it did; correctProcedure corrects a movement (its code, the
    // reason).
    CCashListDialog(const DialogTemplate& dialogTemplate, const CListTable<CashMovementRow>& list,
                    QString chargeProcedure, QString correctProcedure, QWidget* parent);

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
    void OnRowMenu(QMenu* menu, CReportRecord* record);

    const CListTable<CashMovementRow>& m_list;
    QString m_strChargeProcedure;
    QString m_strCorrectProcedure;
};
