#include "db/SessionTimeZone.h"

#include <QTimeZone>

QString FixedOffsetTimeZoneName(int secondsEastOfUtc)
{
    const int minutes = qAbs(secondsEastOfUtc) / 60;
    const QString hhmm = QStringLiteral("%1:%2")
                             .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                             .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    const bool east = secondsEastOfUtc >= 0;
    return QStringLiteral("<%1%2>%3%4")
        .arg(east ? QLatin1Char('+') : QLatin1Char('-'))
        .arg(QString(hhmm).remove(QLatin1Char(':')))
        .arg(east ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(hhmm);
}

QString SessionTimeZoneName()
{
    const QString id = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // A name the zone database knows ("Asia/Seoul", "UTC"); not the C
    // library's "localtime" of a system that names no zone.
    if (!id.isEmpty() && id != QLatin1String("localtime") && QTimeZone(id.toUtf8()).isValid())
        return id;
    return FixedOffsetTimeZoneName(QDateTime::currentDateTime().offsetFromUtc());
}
