#pragma once

#include "widgets/EditorDialog.h"

#include <QBrush>
#include <QImage>

// Registers a menu item of a shop (m_nMenuCode 0) or changes one: order,
// group, name, price, and a photo that goes to the file server once the item
// is saved. Ends with OK only once the item was saved; a failed save keeps
// everything the operator typed.
class CDlgMenu : public CEditorDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 330,
        IDC_SAVE = 1,
        IDC_CANCEL = 2,
        IDC_PHOTO = 1019,
        IDC_ORDER = 1024,
        IDC_MENU_NAME = 1030,
        IDC_PRICE = 1031,
        IDC_IMAGE_URL = 1032,
        IDC_IMAGE_PATH = 1033,
        IDC_GROUP = 1039,
        IDC_ADD_GROUP = 1040,
    };

    explicit CDlgMenu(QWidget* parent = nullptr);

    int m_nMenuCode = 0; // 0 for a new item
    int m_nShopCode = 0; // set by the opener
    int m_nOrder = 0;
    QString m_strMenuName;
    int m_nPrice = 0;
    QBrush m_brBackground;
    QString m_strImagePath;
    QString m_strImageUrl; // the stored picture's address: its picture is previewed
    int m_nGroupCode = 0;
    // The group editor, opened from here, changed the shop's groups (their
    // names, order or number; deleting one deletes its items): the menu
    // shown by the opener is out of date even when this editor is cancelled.
    bool m_bGroupsChanged = false;

    // Refills the group chooser: "선택", then the shop's groups; stands on
    // "선택". Returns the number of groups, -1 when they could not be read.
    int FillGroupChooser();
    // Stands the chooser on m_nGroupCode's group ("선택" for 0; unchanged when
    // the group is not among the shop's).
    void SelectGroup();

    // Where the preview goes: the free area right of the controls.
    QRect PreviewBox() const override;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    void OnSave();
    void OnPhoto();
    void OnAddGroup();
};
