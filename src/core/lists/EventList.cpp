#include "core/lists/EventList.h"

#include "core/Timestamps.h"
#include "core/records/RecordEvent.h"

const CListTable<EventRow>& EventList()
{
    using R = EventRow;
    static const CListTable<R> table("광고 목록", "bp_SelectEvent",
                                     {{"event_code", &R::nEventCode},
                                      {"title", &R::strTitle},
                                      {"image_url", &R::strImageUrl},
                                      {"body_text", &R::strBodyText},
                                      {"start_at", &R::tsStart},
                                      {"end_at", &R::tsEnd},
                                      {"advertise", &R::nAdvertise},
                                      {"category_code", &R::nCategoryCode},
                                      {"kind", &R::nKind},
                                      {"priority", &R::nPriority},
                                      {"region", &R::strRegion}},
                                     {{"코드", 60, "event_code"},
                                      {"제목", 120, "title"},
                                      {"구분", 100, "kind"},
                                      {"카테고리", 80, "category_code"},
                                      {"지역", 100, "region"},
                                      {"시작일", 90, "start_at"},
                                      {"종료일", 90, "end_at"},
                                      {"광고여부", 60, "advertise", Qt::AlignHCenter},
                                      {"URL", 300, "image_url"}});
    return table;
}

std::unique_ptr<CReportRecord> MakeEventRecord(const EventRow& r)
{
    return std::make_unique<CRecordEvent>(
        r.nEventCode, r.strTitle.toString(), r.strImageUrl.toString(), r.strBodyText.toString(),
        TimestampToDateTime(r.tsStart), TimestampToDateTime(r.tsEnd), r.nAdvertise, r.nCategoryCode,
        r.nKind, r.nPriority, r.strRegion.toString());
}
