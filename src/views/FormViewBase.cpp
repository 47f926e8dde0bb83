#include "views/FormViewBase.h"

#include "calls/CallFailure.h"
#include "calls/CommandRights.h"
#include "calls/RightGuard.h"
#include "db/DatabaseSession.h"
#include "db/ProcedureCall.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

CFormViewBase::CFormViewBase(int nTemplateId, QWidget* parent)
    : QWidget(parent), m_nTemplateId(nTemplateId)
{
    setObjectName(QString::number(nTemplateId));
}

CReportGrid* CFormViewBase::ExportedGrid() const
{
    // The focus stays where it was while a ribbon button is clicked, and a
    // widget remembers the last of its children that had it.
    for (QWidget* focused = focusWidget(); focused && focused != this;
         focused = focused->parentWidget()) {
        if (auto* grid = qobject_cast<CReportGrid*>(focused))
            return grid;
    }
    for (CReportGrid* grid : findChildren<CReportGrid*>()) {
        if (grid->isVisibleTo(this))
            return grid;
    }
    return nullptr;
}

bool CFormViewBase::ConfirmAndDelete(const QString& question, const QString& caption,
                                     const ProcedureCall& deletion, const QString& done)
{
    if (ShowMessageBox(question, caption, MsgButtons::YesNo, MsgIcon::None, this) !=
        QMessageBox::Yes)
        return false;
    if (ExecuteProcedureReturn(deletion) > 0) {
        ShowMessageBox(done, QString(), MsgButtons::Ok, MsgIcon::None, this);
        return true;
    }
    ShowCallFailure(QStringLiteral("삭제하지 못했습니다. 목록을 다시 불러옵니다."), this);
    // Asks about the last call, so no other database call may come between the deletion and this
    // line.
    return !ApplicationSession().LastCallUnreachable();
}

bool CFormViewBase::RunCommand(int nId)
{
    if (const std::optional<OperatorRight> right = CommandRight(nId);
        right && !OperatorHasRight(*right)) {
        ShowMessageBox(NoRightText(*right), QString(), MsgButtons::Ok, MsgIcon::Exclamation, this);
        return true;
    }
    return OnCommand(nId);
}

bool CFormViewBase::MayRead() const
{
    return !m_readRight || OperatorHasRight(*m_readRight);
}

bool CFormViewBase::ApplyReadRight()
{
    return !m_readRight || CoverUnlessRight(this, *m_readRight);
}
