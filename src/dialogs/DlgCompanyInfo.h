#pragma once

#include "widgets/EditorDialog.h"

#include <QImage>

// Registers a new shop (m_nShopCode 0) or edits one: master data, fees and
// points with their units, category, and the address with its map
// coordinates from the address search. Ends with OK only once the shop was
// saved; a failed save keeps everything the operator typed.
class CDlgCompanyInfo : public CEditorDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 313,
        IDC_SAVE = 1,
        IDC_CANCEL = 2,
        IDC_SHOP_NAME = 1000,
        IDC_PHONE = 1001,
        IDC_FIND_ADDRESS = 1003,
        IDC_ADDRESS = 1004,
        IDC_CATEGORY = 1005,
        IDC_OWNER = 1006,
        IDC_MOBILE = 1007,
        IDC_MEMO = 1008,
        IDC_HOMEPAGE = 1009,
        IDC_FEE = 1010,
        IDC_POINTS = 1011,
        IDC_FEE_UNIT = 1012,
        IDC_POINTS_UNIT = 1013,
        IDC_AD_TEXT = 1014,
        IDC_CONTENT_FEE = 1015,
        IDC_FIND_FILE = 1019,
        IDC_IMAGE_PATH = 1028,
        IDC_IMAGE_URL = 1032,
    };

    explicit CDlgCompanyInfo(QWidget* parent = nullptr);

    QString m_strShopName;
    QString m_strPhone;
    QString m_strOwner;
    QString m_strMobile;
    int m_nFee = 0;
    int m_nPoints = 0;
    int m_nContentFee = 0;
    QString m_strAddress;
    QString m_strMemo;
    QString m_strHomepage;
    QString m_strAdText;
    int m_nShopCode = 0; // set by the caller
    int m_nMapY = 0;     // millionths of a degree
    int m_nMapX = 0;
    QString m_strImagePath;
    QString m_strImageUrl;

    // Reads the shop m_nShopCode into the form; false when it could not be
    // read (a failed call, or no such shop any more).
    bool LoadShop();
    void SelectCategory(int nCode);

    // Where the preview goes: the free area right of the buttons.
    QRect PreviewBox() const override;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    // The chosen category's code; 0 for "선택" or none.
    int CategoryCode() const;
    void OnSave();
    void OnFindAddress();
    void OnFindFile();
};
