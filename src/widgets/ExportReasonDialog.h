#pragma once

#include "widgets/DialogBase.h"

#include <QStringList>

// "내보내기 사유": why the operator takes personal data out of the console (a
// file saved, several rows copied), asked before it goes; the law asks a
// download's reason and the reviewer checks it. One of the common reasons,
// or 기타 with the operator's own words; words may follow any choice.
// Required: OK without a reason says so and stays.
class CExportReasonDialog : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 420,
        IDOK = 1,
        IDCANCEL = 2,
        IDC_WHAT = 1001,
        IDC_REASON = 1002,
        IDC_DETAIL = 1003,
    };

    explicit CExportReasonDialog(QWidget* parent = nullptr);

    // What is taken, shown above the choice ("고객목록 120건을 파일로 저장합니다."),
    // set by the opener.
    QString m_strWhat;
    // The reason given, once accepted: the choice, with the words after it.
    QString m_strReason;

    // The common reasons, in the order offered; the last is 기타.
    static QStringList CommonReasons();

    void accept() override;

protected:
    void OnInitDialog() override;
};
