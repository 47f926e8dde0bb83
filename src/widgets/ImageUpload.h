#pragma once

#include <QString>

class QWidget;

// Puts a picture chosen in an editor on the file server (CurrentFileServer())
// after its record was saved, and records the file's bare name with
// strRecordProcedure(nRecordCode, strRemoteFileName). Runs on the caller's
// thread and returns when the picture is stored, or given up:
// - an empty path: nothing happens, no connection is made;
// - no connection: the operator is asked whether to try again (the whole
//   connection), in a box owned by pOwner;
// - the server refused or broke off the transfer: the operator is told, with
//   the server's reply, and nothing is recorded;
// - the name could not be recorded (the call failed): the operator is told.
// A failed upload never undoes the saved record.
void UploadImage(QWidget* pOwner, const QString& strLocalPath, const QString& strRemoteFileName,
                 const QString& strRecordProcedure, int nRecordCode);
