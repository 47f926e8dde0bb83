#include "core/records/RecordTexts.h"

#include "core/Formatting.h"

QString RateText(int nValue, int nUnitFlag)
{
    return FormatThousands(nValue) + (nUnitFlag != 0 ? QStringLiteral("원") : QStringLiteral("%"));
}

QString DateText(const QDateTime& dtValue)
{
    return dtValue.toString(QStringLiteral("yyyy-MM-dd"));
}

QString FlagText(int nFlag)
{
    return nFlag == 1 ? QStringLiteral("O") : QStringLiteral("X");
}
