/*
 * Asks for a file name through Qt's dialog, or takes it from a FileDialogRecorder while one
 * exists. Both choosers look at g_pRecorder first, so with a recorder in place no QFileDialog is
 * built. Recorders form a stack: the newest answers and its destructor brings back the one before,
 * so they must be destroyed in reverse order of creation.
 */
#include "widgets/FileDialog.h"

#include <QFileDialog>

namespace {
FileDialogRecorder* g_pRecorder = nullptr;
}

QString FileDialogRecorder::Answer(const QStringList& filters, const QString& initialName,
                                   bool bSave)
{
    // The request is noted before the queue is looked at, so a call that ends as a cancel is
    // counted too.
    ++m_nCount;
    m_lastFilters = filters;
    m_lastInitialName = initialName;
    m_bLastWasSave = bSave;
    if (m_answers.empty())
        return QString();
    const QString answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QString ChooseOpenFile(QWidget* owner, const QStringList& filters, const QString& initialName)
{
    if (g_pRecorder)
        return g_pRecorder->Answer(filters, initialName, false);
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    dialog.selectFile(initialName);
    // The test for an empty list guards the first() below.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString ChooseSaveFile(QWidget* owner, const QStringList& filters, const QString& initialName,
                       const QString& defaultSuffix)
{
    if (g_pRecorder)
        return g_pRecorder->Answer(filters, initialName, true);
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    dialog.setDefaultSuffix(defaultSuffix);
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
