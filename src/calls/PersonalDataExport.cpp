#include "calls/PersonalDataExport.h"

#include "calls/CallFailure.h"
#include "calls/RightGuard.h"
#include "core/Formatting.h"
#include "db/DatabaseSession.h"
#include "db/ProcedureCall.h"
#include "widgets/ExportReasonDialog.h"
#include "widgets/ReportGrid.h"

#include <QDir>

namespace {

// The database keeps a file name of up to 500 characters: a longer path
// keeps its end, where the file's own name is.
constexpr int kMaxPathLength = 500;

QString RecordedPath(const QString& strPath)
{
    const QString path = QDir::toNativeSeparators(strPath);
    return path.size() <= kMaxPathLength ? path : path.right(kMaxPathLength);
}

bool ApproveExport(QWidget* owner, const ReportExport& what)
{
    CExportReasonDialog dialog(owner);
    dialog.m_strWhat =
        what.bCopy
            ? QStringLiteral("%1 %2건을 복사합니다.").arg(what.strList, FormatThousands(what.nRows))
            : QStringLiteral("%1 %2건을 파일로 저장합니다.")
                  .arg(what.strList, FormatThousands(what.nRows));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int code = ExecuteProcedureReturn(
        ProcedureCall(QStringLiteral("bp_RecordExport"),
                      {what.strList, what.nRows, what.columns.join(QStringLiteral(", ")),
                       what.bCopy ? QString() : RecordedPath(what.strPath), dialog.m_strReason,
                       what.bCopy ? 1 : 0}));
    if (code > 0)
        return true;
    ShowCallFailure(what.bCopy
                        ? QStringLiteral("내보내기를 기록하지 못해 복사하지 않았습니다.")
                        : QStringLiteral("내보내기를 기록하지 못해 파일을 저장하지 않았습니다."),
                    owner, MsgIcon::Exclamation);
    return false;
}

} // namespace

void GuardPersonalData(CReportGrid* grid, const QString& strList)
{
    if (!grid)
        return;
    ReportExportGuard guard;
    guard.strList = strList;
    guard.refusal = [] {
        return OperatorHasRight(OperatorRight::Export) ? QString()
                                                       : NoRightText(OperatorRight::Export);
    };
    guard.approve = &ApproveExport;
    grid->SetExportGuard(std::move(guard));
}
