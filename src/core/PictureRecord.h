#pragma once

#include <QString>

// Records the bare file name of a picture stored on the file server on its
// record, through the record's procedure (bp_SetMenuUrl, bp_SetEventUrl) on
// the application's session. False when the call did not run; what the
// procedure returns says nothing the operator could act on.
bool RecordPictureName(const QString& strProcedure, int nRecordCode, const QString& strFileName);
