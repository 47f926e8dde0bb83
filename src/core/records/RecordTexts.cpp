#include "core/records/RecordTexts.h"

#include "core/Formatting.h"

#include <iterator>

QString RateText(int nValue, int nUnitFlag)
{
    // A list shows few distinct rates (a fee and a point rate a shop): the
    // texts made are handed out again, shared, from a small table indexed by
    // the value, rather than made once per row.
    struct Made
    {
        int value;
        int unit;
        QString text;
    };
    static thread_local Made made[64] = {};
    const int unit = nUnitFlag != 0 ? 1 : 0;
    Made& slot = made[(quint32(nValue) * 2654435761u + quint32(unit)) % std::size(made)];
    if (slot.value == nValue && slot.unit == unit && !slot.text.isNull())
        return slot.text;
    slot = {nValue, unit, FormatThousands(nValue, unit ? QChar(u'원') : QChar(u'%'))};
    return slot.text;
}

QString DateText(const QDateTime& dtValue)
{
    if (!dtValue.isValid())
        return dtValue.toString(QStringLiteral("yyyy-MM-dd"));
    return DateText(dtValue.date());
}

QString DateText(const QDate& date)
{
    // "yyyy-MM-dd" written directly: QDate::toString parses its format and
    // consults the locale on every call.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    QString text(10, Qt::Uninitialized);
    QChar* out = text.data();
    auto put = [&out](int value, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            out[i] = QChar(u'0' + value % 10);
            value /= 10;
        }
        out += digits;
    };
    put(date.year(), 4);
    *out++ = QLatin1Char('-');
    put(date.month(), 2);
    *out++ = QLatin1Char('-');
    put(date.day(), 2);
    return text;
}

QString FlagText(int nFlag)
{
    return nFlag == 1 ? QStringLiteral("O") : QStringLiteral("X");
}
