/*
 * Turns one advertisement or event into a row of nine cells, with its kind, category, dates and
 * flag worded as text. The raw values stay available as members.
 */
#include "core/records/RecordEvent.h"

#include "core/Categories.h"
#include "core/FixedLists.h"
#include "core/records/RecordTexts.h"

CRecordEvent::CRecordEvent(int nEventCode, const QString& strTitle, const QString& strUrl,
                           const QString& /*strUnusedText*/, const QDateTime& dtStart,
                           const QDateTime& dtEnd, int nAdvertise, int nCategoryCode, int nKind,
                           int /*nUnusedNumber*/, const QString& strRegion)
    : m_nEventCode(nEventCode), m_strTitle(strTitle), m_strUrl(strUrl), m_dtStart(dtStart),
      m_dtEnd(dtEnd), m_nAdvertise(nAdvertise), m_nCategoryCode(nCategoryCode), m_nKind(nKind),
      m_strRegion(strRegion)
{
    ReserveItems(9);
    AddNumber(nEventCode);
    AddText(strTitle);
    AddText(AdKindName(nKind)); // empty for a kind the console does not know
    AddText(GetCategoryName(nCategoryCode));
    AddText(strRegion);
    // Only the day is shown; the time of day stays in m_dtStart and m_dtEnd.
    AddText(DateText(dtStart));
    AddText(DateText(dtEnd));
    // Exactly 1 gives "O"; 0 or 2 gives "X".
    AddText(FlagText(nAdvertise));
    AddText(strUrl);
}
