#pragma once

#include "platform/Odbc.h"

#include <QDateTime>

// ODBC timestamps as the console's local date-times. Every field is first
// kept within a sane range (year 1971–2099, month 1–12, day 1–31, hour 0–23,
// minute and second 0–59) and the fraction is ignored, so an all-zero
// timestamp (a NULL column) becomes 1971-01-01 00:00:00. A day past the end
// of its month is taken as the month's last day.

// For the clock (the server's time).
// The current local time to the whole second, from one read of the clock
// (two reads may fall on either side of a second).
QDateTime CurrentTimeToTheSecond();

QDateTime TimestampToTime(const SQL_TIMESTAMP_STRUCT& timestamp);
// For dates shown in lists and dialogs.
QDateTime TimestampToDateTime(const SQL_TIMESTAMP_STRUCT& timestamp);
// The same for a time the database gives in UTC (the server's own clock),
// shown in the console's local time.
QDateTime UtcTimestampToDateTime(const SQL_TIMESTAMP_STRUCT& timestamp);
// The date alone, for lists that show no time: no local-time conversion,
// which asks the C library for the time zone (a file check) every time.
QDate TimestampToDate(const SQL_TIMESTAMP_STRUCT& timestamp);
