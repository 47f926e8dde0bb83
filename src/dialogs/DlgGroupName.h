#pragma once

#include "widgets/DialogBase.h"

class CReportGrid;
class CReportRecord;

// A shop's menu groups: adds, renames, reorders and deletes them. Every
// change is stored as soon as it is applied; the dialog stays open until the
// operator closes it. Opened from the menu item editor.
class CDlgGroupName : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 336,
        IDC_ADD = 1,
        IDC_GROUP_LIST = 1017,
        IDC_CHANGE = 1019,
        IDC_DELETE = 1020,
        IDC_ORDER = 1025,
        IDC_GROUP_NAME = 1041,
    };
    enum Mode
    {
        ModeAdd = 0,
        ModeChange = 1,
        ModeDelete = 2,
    };

    explicit CDlgGroupName(QWidget* parent = nullptr);

    int m_nGroupCode = 0; // the group 수정 and 삭제 act on; a clicked row replaces it
    int m_nShopCode = 0;
    CReportGrid* m_wndGroupGrid = nullptr;
    int m_nOrder = 0;
    QString m_strGroupName;
    // An apply succeeded: the shop's groups (and with a deletion its menu)
    // are not what the opener shows.
    bool m_bApplied = false;

    void LoadGroups();
    // Stores the edits' group by bp_SetGroupMenu in this mode and tells the
    // operator the outcome; the list is read again after a success. Adding or
    // renaming without a name (empty or blanks) is refused before anything
    // is sent.
    void Apply(Mode mode);

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    void OnGroupClicked(CReportRecord* pRecord, int nColumn);
    void OnDelete();
};
