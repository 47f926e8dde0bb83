#pragma once

#include <QFileDevice>
#include <QString>

// Why a file could not be saved, told to the operator in Korean. The cause
// is read from the file system as it is now (the folder missing, not a
// folder, not writable; a folder or a read-only file under the name), and
// from the file's error (a full disk); an unknown cause is said as such.
QString SaveFailureCause(const QString& strPath,
                         QFileDevice::FileError error = QFileDevice::UnspecifiedError);

// The whole message: that the file was not saved, where, and why.
QString SaveFailureMessage(const QString& strPath,
                           QFileDevice::FileError error = QFileDevice::UnspecifiedError);
