#pragma once

#include <QLoggingCategory>
#include <QString>

// The console's logging categories. Info and above are on by default; debug
// detail is turned on per category with QT_LOGGING_RULES, for example
// QT_LOGGING_RULES="tolvane.db.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)    // "tolvane.app": start-up
Q_DECLARE_LOGGING_CATEGORY(lcDb)     // "tolvane.db": connections, failed calls, diagnostics
Q_DECLARE_LOGGING_CATEGORY(lcUpload) // "tolvane.upload": picture uploads to the file server
Q_DECLARE_LOGGING_CATEGORY(lcSearch) // "tolvane.search": the map search service
Q_DECLARE_LOGGING_CATEGORY(lcUpdate) // "tolvane.update": version check, hand-off, clock
Q_DECLARE_LOGGING_CATEGORY(lcUi)     // "tolvane.ui": every message box the operator sees

// The log file, kept for whoever supports the operators. Once installed,
// every message of the tolvane.* categories that their rules let through,
// and every warning and above from anywhere else (Qt's own included), is
// appended with a timestamp; the messages still reach the previous handler
// (standard error). The file is rotated when the next line would take it
// past `maxBytes`: tolvane.log becomes tolvane.log.1, and so on up to
// `keptFiles` old files. Nothing is logged that the caller did not pass in:
// callers never hand it a password or a connection string.
constexpr qint64 kLogFileMaxBytes = 4 * 1024 * 1024;
constexpr int kLogFileKeptFiles = 2;

// <application data folder>/tolvane.log, e.g.
// ~/.local/share/Brisvale/Tolvane/tolvane.log once the organisation and
// application names are set.
QString DefaultLogFilePath();

// Starts writing to `path` (its folder is made; the file is readable by its
// owner only). False, with the reason on standard error, when the file cannot
// be opened: the console then runs on without a log.
bool InstallLogFile(const QString& path, qint64 maxBytes = kLogFileMaxBytes,
                    int keptFiles = kLogFileKeptFiles);
// Stops writing and gives the previous handler back.
void RemoveLogFile();
// The file being written, empty when there is none.
QString LogFilePath();
