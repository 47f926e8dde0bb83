#include "core/Formatting.h"

#include <climits>
#include <iterator>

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

QString FormatThousands(qint64 n, QChar suffix)
{
    // Written backwards into a buffer, then copied once: this runs for
    // every amount of a list of 100,000 rows.
    char16_t buffer[32];
    char16_t* end = buffer + std::size(buffer);
    char16_t* p = end;
    if (!suffix.isNull())
        *--p = suffix.unicode();
    quint64 magnitude = n < 0 ? 0u - quint64(n) : quint64(n);
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            *--p = u',';
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (n < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), qsizetype(end - p));
}

QString FormatPhoneNumber(const QString& text)
{
    QString formatted = FormatPhoneNumber(QStringView(text));
    // Nothing to change: the caller's string, shared rather than copied.
    return formatted == text ? text : formatted;
}

QString FormatPhoneNumber(QStringView text)
{
    // The kept characters are counted first, so the result is allocated
    // once at its final size.
    auto kept = [](QChar c) {
        return c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('-') &&
               c != QLatin1Char(',');
    };
    qsizetype length = 0;
    for (QChar c : text)
        length += kept(c) ? 1 : 0;
    if (length == text.size() && (length < 5 || length > 11))
        return text.toString();

    qsizetype firstDash = -1; // a dash goes before the character at this index
    qsizetype secondDash = -1;
    if (length >= 9 && length <= 11) {
        // The area code is judged on the kept characters.
        QChar start[4];
        int started = 0;
        for (QChar c : text) {
            if (started == 4)
                break;
            if (kept(c))
                start[started++] = c;
        }
        const QStringView prefix(start, started);
        firstDash = 3;
        if (prefix.startsWith(QLatin1String("02")))
            firstDash = 2;
        else if (prefix.startsWith(QLatin1String("0505")))
            firstDash = 4;
        secondDash = length - 4;
    } else if (length >= 5 && length <= 8) {
        secondDash = length - 4;
    }
    QString number(length + (firstDash >= 0) + (secondDash >= 0), Qt::Uninitialized);
    QChar* out = number.data();
    qsizetype index = 0;
    for (QChar c : text) {
        if (!kept(c))
            continue;
        if (index == firstDash || index == secondDash)
            *out++ = QLatin1Char('-');
        *out++ = c;
        ++index;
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
