/*
 * Copies Qt's log messages into a size-limited file and still hands them to the handler that was
 * there before. InstallLogFile opens the file and hooks WriteMessage into Qt; a message then
 * passes Wanted and FormatLine, and Rotate first if the file would grow too large, before it is
 * appended. One LogState, reached through State(), holds the file, its limits and the earlier
 * handler, and its mutex guards them when several threads log at once. RemoveLogFile takes the
 * hook out and closes the file.
 */
#include "log/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

Q_LOGGING_CATEGORY(lcApp, "tolvane.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDb, "tolvane.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpload, "tolvane.upload", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSearch, "tolvane.search", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdate, "tolvane.update", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "tolvane.ui", QtInfoMsg)

namespace {

struct LogState
{
    // Recursive: Qt may warn from inside the writer's own file operations.
    QRecursiveMutex mutex;
    QFile file;
    qint64 maxBytes = kLogFileMaxBytes;
    int keptFiles = kLogFileKeptFiles;
    // True while WriteMessage is hooked in. A second InstallLogFile must not hook it again:
    // `previous` would become WriteMessage itself, which would then call itself without end.
    bool installed = false;
    QtMessageHandler previous = nullptr;
};

LogState& State()
{
    static LogState state;
    return state;
}

// A warning raised while a line is written (a failed rename, say) goes to
// the previous handler only.
thread_local bool t_bWriting = false;

const char* LevelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

// The eight characters compared include the dot, so "tolvane.db" passes and a bare "tolvane" does
// not. A null category passes for warnings and above.
bool Wanted(QtMsgType type, const char* category)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        return true;
    // The rules of the console's own categories already let this through;
    // debug chatter of Qt and of the default category stays out.
    return category && qstrncmp(category, "tolvane.", 8) == 0;
}

// A warning "a\nb" from tolvane.db becomes "<time> warning tolvane.db: a" followed by "b" indented
// four spaces. The result is already UTF-8, so its size is the byte count that the limit is
// checked against.
QByteArray FormatLine(QtMsgType type, const char* category, const QString& message)
{
    QString text = message;
    // Every entry starts with its time, also when the message has several lines.
    text.replace(QLatin1Char('\n'), QLatin1String("\n    "));
    return (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
            QLatin1Char(' ') + QLatin1String(LevelName(type)) + QLatin1Char(' ') +
            QLatin1String(category ? category : "default") + QLatin1String(": ") + text +
            QLatin1Char('\n'))
        .toUtf8();
}

bool OpenFile(LogState& state)
{
    if (!state.file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Diagnostics may name the operator's data: for the owner's eyes only.
    state.file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Call with the mutex held. With keptFiles = 2, ".2" is deleted, ".1" becomes ".2", the current
// file becomes ".1" and an empty one is opened. The highest number goes first because
// QFile::rename does not overwrite an existing file. If the reopening fails, the file stays closed
// and later messages reach just the previous handler.
void Rotate(LogState& state)
{
    const QString path = state.file.fileName();
    state.file.close();
    const auto numbered = [&path](int n) { return path + QLatin1Char('.') + QString::number(n); };
    QFile::remove(numbered(state.keptFiles));
    for (int n = state.keptFiles - 1; n >= 1; --n)
        QFile::rename(numbered(n), numbered(n + 1));
    if (state.keptFiles > 0)
        QFile::rename(path, numbered(1));
    else
        QFile::remove(path);
    OpenFile(state);
}

void WriteMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LogState& state = State();
    QtMessageHandler previous = nullptr;
    {
        // The handler is copied under the lock, as RemoveLogFile may clear it, but called after
        // the lock is released, so slow output there does not hold up other threads' file writes.
        QMutexLocker lock(&state.mutex);
        previous = state.previous;
        if (!t_bWriting && state.file.isOpen() && Wanted(type, context.category)) {
            t_bWriting = true;
            const QByteArray line = FormatLine(type, context.category, message);
            // With a limit of 100 and 90 bytes written, a line of 10 still fits and one of 11
            // rotates. An empty file is not rotated, so a line longer than the limit is written
            // whole.
            if (state.file.size() > 0 && state.file.size() + line.size() > state.maxBytes)
                Rotate(state);
            if (state.file.isOpen()) {
                state.file.write(line);
                // Hands the line to the system at once, so it is not lost in QFile's buffer if the
                // process dies, as it does after a fatal message.
                state.file.flush();
            }
            t_bWriting = false;
        }
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

QString DefaultLogFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/tolvane.log");
}

bool InstallLogFile(const QString& path, qint64 maxBytes, int keptFiles)
{
    LogState& state = State();
    QMutexLocker lock(&state.mutex);
    // Calling again switches to another file. The old one is closed first, so a failure below
    // leaves no file open, though a handler hooked in earlier stays and keeps passing messages on.
    state.file.close();
    state.maxBytes = maxBytes;
    state.keptFiles = std::max(0, keptFiles);
    state.file.setFileName(path);
    const bool opened =
        !path.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath()) && OpenFile(state);
    if (!opened) {
        std::fprintf(stderr, "tolvane: cannot write the log file %s\n",
                     qUtf8Printable(QDir::toNativeSeparators(path)));
        state.file.setFileName(QString());
        return false;
    }
    if (!state.installed) {
        state.installed = true;
        state.previous = qInstallMessageHandler(WriteMessage);
    }
    return true;
}

void RemoveLogFile()
{
    LogState& state = State();
    QMutexLocker lock(&state.mutex);
    if (!state.installed)
        return;
    qInstallMessageHandler(state.previous);
    state.previous = nullptr;
    state.installed = false;
    state.file.close();
    state.file.setFileName(QString());
}

QString LogFilePath()
{
    LogState& state = State();
    QMutexLocker lock(&state.mutex);
    return state.file.isOpen() ? state.file.fileName() : QString();
}
