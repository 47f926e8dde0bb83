/*
 * Turns one logged change into a six-column row: the time, then who, target, action and the values
 * before and after, worded by the ChangeHistoryText helpers.
 */
#include "core/records/RecordChangeHistory.h"

#include "core/ChangeHistoryText.h"

CRecordChangeHistory::CRecordChangeHistory(const QDateTime& dtChanged, const QString& strOperatorId,
                                           const QString& strDatabaseUser, const QString& strTable,
                                           int nRowCode, const QString& strAction,
                                           const QString& strBeforeJson,
                                           const QString& strAfterJson)
{
    using namespace ChangeHistoryText;
    const QString who = Operator(strOperatorId, strDatabaseUser);
    const QString target = Target(strTable, nRowCode);
    // Parsed once and kept, because both the action's wording and the after values need it.
    const QJsonObject afterSide = Side(strAfterJson);
    const QString action = Action(strTable, strAction, afterSide);
    const QString before = Values(strTable, Side(strBeforeJson));
    const QString after = Values(strTable, afterSide);
    ReserveItems(6);
    // All five texts are made before any is added, so that they can be reserved for together; the
    // date column brings the items to six.
    ReserveTexts({who, target, action, before, after});
    AddDateTime(dtChanged);
    AddText(who);
    AddText(target);
    AddText(action);
    AddText(before);
    AddText(after);
}
