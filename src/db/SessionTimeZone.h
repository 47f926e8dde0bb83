#pragma once

#include <QDateTime>
#include <QString>

// The time zone a PostgreSQL session is given so that the server hands out
// every time in the console's local time: the system's zone by its name
// (its summer times, past and future, come with it), or when the system
// names none, the offset it has now, in POSIX's form (whose sign is west of
// Greenwich: nine hours east is "<+0900>-09:00").
QString SessionTimeZoneName();
QString FixedOffsetTimeZoneName(int secondsEastOfUtc);
