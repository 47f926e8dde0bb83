#pragma once

#include <QString>
#include <QStringList>
#include <deque>

class QWidget;

// Every file-open dialog of the console goes through here. Returns the
// chosen file's full path, or an empty text when the operator cancels.
QString ChooseOpenFile(QWidget* owner, const QStringList& filters, const QString& initialName);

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

private:
    friend QString ChooseOpenFile(QWidget*, const QStringList&, const QString&);

    std::deque<QString> m_answers;
    int m_nCount = 0;
    QStringList m_lastFilters;
    FileDialogRecorder* m_pPrevious;
};
