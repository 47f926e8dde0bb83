#pragma once

#include "widgets/EditorDialog.h"

#include <QDateTime>

// Creates a power link for a shop (m_nPowerLinkCode 0) or changes one: the
// period, the advertising flag and the order. Ends with OK only once the
// power link was saved.
class CDlgSetPowerLink : public CEditorDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 323,
        IDC_SAVE = 1,
        IDC_CANCEL = 2,
        IDC_SHOP_NAME = 1000,
        IDC_START = 1021,
        IDC_END = 1022,
        IDC_ADVERTISE = 1023,
        IDC_AD_ORDER = 1024,
    };

    explicit CDlgSetPowerLink(QWidget* parent = nullptr);

    int m_nShopCode = 0;
    int m_nPowerLinkCode = 0;
    QString m_strShopName;
    int m_nAdvertise = 0;
    QDateTime m_dtStart; // the moment the dialog was made, until the caller says otherwise
    QDateTime m_dtEnd;
    int m_nAdOrder = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnSave();
};
