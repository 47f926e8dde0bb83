/*
 * Builds the controls in the constructor but leaves the first data load to the first show, because
 * virtual calls from a constructor would not reach the derived class.
 */
#include "widgets/DialogBase.h"

CDialogBase::CDialogBase(const DialogTemplate& dialogTemplate, QWidget* parent,
                         const ControlFactory& factory)
    : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildFromTemplate(this, dialogTemplate, factory);
}

bool CDialogBase::UpdateData(bool save)
{
    CDataExchange dx(this, save);
    DoDataExchange(dx);
    return !dx.Failed();
}

void CDialogBase::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}
