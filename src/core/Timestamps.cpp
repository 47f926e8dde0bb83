#include "core/Timestamps.h"

namespace {

QDate ClampedDate(const SQL_TIMESTAMP_STRUCT& ts)
{
    const int year = qBound(1971, int(ts.year), 2099);
    const int month = qBound(1, int(ts.month), 12);
    // Clamping the year can leave 29 February in a common year (and the
    // database never sends a day the month does not have otherwise): use the
    // month's last day rather than an invalid date.
    const int day = qBound(1, int(ts.day), QDate(year, month, 1).daysInMonth());
    return QDate(year, month, day);
}

QTime ClampedTime(const SQL_TIMESTAMP_STRUCT& ts)
{
    return QTime(qBound(0, int(ts.hour), 23), qBound(0, int(ts.minute), 59),
                 qBound(0, int(ts.second), 59));
}

QDateTime ClampedLocalDateTime(const SQL_TIMESTAMP_STRUCT& ts)
{
    return QDateTime(ClampedDate(ts), ClampedTime(ts), Qt::LocalTime);
}

} // namespace

QDateTime TimestampToTime(const SQL_TIMESTAMP_STRUCT& timestamp)
{
    return ClampedLocalDateTime(timestamp);
}

QDateTime TimestampToDateTime(const SQL_TIMESTAMP_STRUCT& timestamp)
{
    return ClampedLocalDateTime(timestamp);
}

QDateTime UtcTimestampToDateTime(const SQL_TIMESTAMP_STRUCT& timestamp)
{
    return QDateTime(ClampedDate(timestamp), ClampedTime(timestamp), Qt::UTC).toLocalTime();
}

QDate TimestampToDate(const SQL_TIMESTAMP_STRUCT& timestamp)
{
    return ClampedDate(timestamp);
}

QDateTime CurrentTimeToTheSecond()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}
