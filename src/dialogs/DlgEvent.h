#pragma once

#include "widgets/EditorDialog.h"

#include <QBrush>
#include <QDateTime>
#include <QImage>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;

// Registers an advertisement or event (m_nEventCode 0) or changes one: title,
// kind, category, region, period, the advertising flag, and a banner that
// goes to the file server once it is saved. Main advertisements and main
// pop-ups keep their kind, category and region; a kind the chooser cannot
// show is kept as it is until the operator chooses one. Ends with OK only
// once the advertisement was saved; a failed save keeps everything the
// operator typed.
class CDlgEvent : public CEditorDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 328,
        IDC_SAVE = 1,
        IDC_CANCEL = 2,
        IDC_CATEGORY = 1005,
        IDC_KIND = 1006,
        IDC_REGION = 1007,
        IDC_FIND_FILE = 1019,
        IDC_ADVERTISE = 1023,
        IDC_TITLE = 1024,
        IDC_START = 1026,
        IDC_END = 1027,
        IDC_IMAGE_PATH = 1028,
    };

    explicit CDlgEvent(QWidget* parent = nullptr);

    QString m_strTitle;
    QComboBox* m_cboKind;
    QComboBox* m_cboCategory;
    QDateTimeEdit* m_dtpStart;
    QDateTimeEdit* m_dtpEnd;
    int m_nAdvertise = 0;
    QString m_strImagePath;
    QString m_strImageUrl; // the stored banner's address: previewed until a file replaces it
    QDateTime m_dtStart;   // now, until the opener says otherwise
    QDateTime m_dtEnd;
    int m_nKind = 0; // index into the kind list
    int m_nCategoryCode = 0;
    int m_nEventCode = 0; // 0 for a new advertisement
    QBrush m_brBackground;
    QCheckBox* m_chkAdvertise;
    QComboBox* m_cboRegion;
    QString m_strRegion; // stored as its text: "전체" or a region's name

    // Where the banner's preview goes: from (450, 10) at most 400 × 300,
    // kept clear of the controls.
    QRect PreviewBox() const override;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    void OnSave();
    void OnFindFile();
};
