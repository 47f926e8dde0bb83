#pragma once

#include <QString>
#include <functional>

class QWidget;

// Records a stored picture's bare file name on its record; false when that
// failed. The editor that saved the record says how.
using PictureNameRecorder = std::function<bool(const QString& strRemoteFileName)>;

// Puts a picture chosen in an editor on the file server (CurrentFileServer())
// after its record was saved, and then has its bare name recorded. The file
// goes up on a thread of its own (CFtpUploadTask) while a window over pOwner
// shows how far it is and lets the operator stop it; the window's thread goes
// on painting. UploadImage returns at once; `done` runs on the window's
// thread once the picture is stored, or given up:
// - an empty path: nothing happens, no connection is made (`done` at once);
// - no connection: the operator is asked whether to try again (the whole
//   connection), in a box owned by pOwner;
// - the server refused or broke off the transfer, or the operator stopped
//   it: the operator is told, with the server's reply, and nothing is
//   recorded;
// - the name could not be recorded: the operator is told.
// A failed upload never undoes the saved record. The upload belongs to
// pOwner: when pOwner goes first, the upload stops and `done` never runs.
void UploadImage(QWidget* pOwner, const QString& strLocalPath, const QString& strRemoteFileName,
                 const PictureNameRecorder& recordName, std::function<void()> done);

// Whether an upload started by UploadImage has not yet run its `done`.
bool ImageUploadRunning();
