#include "core/Formatting.h"

#include <climits>

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The text with the minus sign, the group separators and closing brackets
// removed and white space trimmed; sets *negative when it started with "-".
QString NumberBody(const QString& text, bool* negative)
{
    *negative = !text.isEmpty() && text.front() == QLatin1Char('-');
    QString body;
    body.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char(',') && c != QLatin1Char('-') && c != QLatin1Char(')'))
            body.append(c);
    }
    return body.trimmed();
}

// Length of the leading decimal number of `text` (sign, digits, point,
// exponent) as strtod would take it; 0 when there is none.
qsizetype LeadingDecimalLength(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && IsAsciiDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && IsAsciiDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (j < n && IsAsciiDigit(text[j])) {
            while (j < n && IsAsciiDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

QString FormatThousands(int n)
{
    QString text = QString::number(n);
    const bool negative = n < 0;
    if (negative)
        text.remove(0, 1);
    const qsizetype length = text.size();
    for (qsizetype i = 1; i <= (length - 1) / 3; ++i)
        text.insert(length - 3 * i, QLatin1Char(','));
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString FormatPhoneNumber(const QString& text)
{
    QString number;
    number.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('-') &&
            c != QLatin1Char(','))
            number.append(c);
    }
    const qsizetype length = number.size();
    if (length >= 9 && length <= 11) {
        qsizetype areaCode = 3;
        if (number.startsWith(QLatin1String("02")))
            areaCode = 2;
        else if (number.startsWith(QLatin1String("0505")))
            areaCode = 4;
        number.insert(areaCode, QLatin1Char('-'));
        number.insert(number.size() - 4, QLatin1Char('-'));
    } else if (length >= 5 && length <= 8) {
        number.insert(length - 4, QLatin1Char('-'));
    }
    return number;
}

int TextToInt(const QString& text)
{
    bool negative = false;
    const QString body = NumberBody(text, &negative);
    // Every "-" is gone, so only a "+" can precede the digits.
    qsizetype i = body.startsWith(QLatin1Char('+')) ? 1 : 0;
    long long value = 0;
    for (; i < body.size() && IsAsciiDigit(body[i]); ++i) {
        value = value * 10 + (body[i].unicode() - '0');
        if (value >= INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    return negative ? -int(value) : int(value);
}

float TextToFloat(const QString& text)
{
    bool negative = false;
    const QString body = NumberBody(text, &negative);
    const qsizetype length = LeadingDecimalLength(body);
    float value = 0.0f;
    if (length > 0)
        value = float(QStringView(body).left(length).toDouble());
    return negative ? -value : value;
}
