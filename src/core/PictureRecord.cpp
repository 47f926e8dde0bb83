/*
 * Calls the given procedure with the record code, then the file name, and reads the session's
 * failure state straight afterwards.
 */
#include "core/PictureRecord.h"

#include "db/DatabaseSession.h"
#include "db/ProcedureCall.h"

bool RecordPictureName(const QString& strProcedure, int nRecordCode, const QString& strFileName)
{
    CDatabaseSession& session = ApplicationSession();
    session.ExecuteProcedureReturn(ProcedureCall(strProcedure, {nRecordCode, strFileName}));
    return !session.LastCallFailed();
}
