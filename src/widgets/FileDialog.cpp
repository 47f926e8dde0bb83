#include "widgets/FileDialog.h"

#include <QFileDialog>

namespace {
FileDialogRecorder* g_pRecorder = nullptr;
}

QString ChooseOpenFile(QWidget* owner, const QStringList& filters, const QString& initialName)
{
    if (g_pRecorder) {
        ++g_pRecorder->m_nCount;
        g_pRecorder->m_lastFilters = filters;
        if (g_pRecorder->m_answers.empty())
            return QString();
        const QString answer = g_pRecorder->m_answers.front();
        g_pRecorder->m_answers.pop_front();
        return answer;
    }
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

FileDialogRecorder::FileDialogRecorder() : m_pPrevious(g_pRecorder)
{
    g_pRecorder = this;
}

FileDialogRecorder::~FileDialogRecorder()
{
    g_pRecorder = m_pPrevious;
}
