#include "widgets/FileDialog.h"

#include "widgets/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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

QString SaveThroughDialog(QWidget* owner, const QStringList& filters, const QString& initialName,
                          const QString& defaultSuffix,
                          const std::function<bool(const QString& path, QString* error)>& write,
                          const std::function<bool(const QString& path)>& approve)
{
    QString offered = initialName;
    for (;;) {
        const QString path = ChooseSaveFile(owner, filters, offered, defaultSuffix);
        if (path.isEmpty())
            return QString();
        if (approve && !approve(path))
            return QString();
        QString error;
        if (write(path, &error))
            return path;
        ShowMessageBox(error, QString(), MsgButtons::Ok, MsgIcon::Exclamation, owner);
        // The name again, where the operator can save it: a folder that is
        // not there would open the dialog nowhere.
        const QFileInfo chosen(path);
        offered = QFileInfo(chosen.absolutePath()).isDir()
                      ? path
                      : QDir(QFileInfo(initialName).absolutePath()).filePath(chosen.fileName());
    }
}

FileDialogRecorder::FileDialogRecorder() : m_pPrevious(g_pRecorder)
{
    g_pRecorder = this;
}

FileDialogRecorder::~FileDialogRecorder()
{
    g_pRecorder = m_pPrevious;
}
