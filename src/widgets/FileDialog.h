#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QWidget;

// Every file-open dialog of the console goes through here. Returns the
// chosen file's full path, or an empty text when the operator cancels.
QString ChooseOpenFile(QWidget* owner, const QStringList& filters, const QString& initialName);

// Every file-save dialog likewise. initialName may carry a folder. A name
// typed without a suffix gets defaultSuffix (given without the dot); the
// dialog asks before an existing file is replaced.
QString ChooseSaveFile(QWidget* owner, const QStringList& filters, const QString& initialName,
                       const QString& defaultSuffix = QString());

// A save as the desktop does it: the save dialog, then `write` to the chosen
// path. When that fails (false, with the operator's message in *error),
// the message is told and the dialog comes back with the same name, in its
// folder if that is there, until a save succeeds or the operator cancels.
// With `approve`, each chosen path is put to it before the write: false
// ends the save with nothing written (the approver has told why).
// The saved file's path; empty when cancelled.
QString SaveThroughDialog(QWidget* owner, const QStringList& filters, const QString& initialName,
                          const QString& defaultSuffix,
                          const std::function<bool(const QString& path, QString* error)>& write,
                          const std::function<bool(const QString& path)>& approve = {});

// Test hook: while one exists, file dialogs do not appear; each returns the
// next queued answer (an empty text, a cancel, when none is queued).
class FileDialogRecorder
{
public:
    FileDialogRecorder();
    ~FileDialogRecorder();
    FileDialogRecorder(const FileDialogRecorder&) = delete;
    FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

    void SetNextAnswer(const QString& path) { m_answers.push_back(path); }
    int Count() const { return m_nCount; }
    QStringList LastFilters() const { return m_lastFilters; }
    QString LastInitialName() const { return m_lastInitialName; }
    // Whether the last dialog was one for saving.
    bool LastWasSave() const { return m_bLastWasSave; }

private:
    friend QString ChooseOpenFile(QWidget*, const QStringList&, const QString&);
    friend QString ChooseSaveFile(QWidget*, const QStringList&, const QString&, const QString&);
    QString Answer(const QStringList& filters, const QString& initialName, bool bSave);

    std::deque<QString> m_answers;
    int m_nCount = 0;
    QStringList m_lastFilters;
    QString m_lastInitialName;
    bool m_bLastWasSave = false;
    FileDialogRecorder* m_pPrevious;
};
