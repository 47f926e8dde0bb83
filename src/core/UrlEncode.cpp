/*
 * Percent-encodes text byte by byte, three output characters for each UTF-8 byte.
 */
#include "core/UrlEncode.h"

QString UrlEncodeUtf8(const QString& text)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        // A plain char may be negative from 0x80 up and would index outside the table; unsigned,
        // 0xEA gives 14 and 10, "EA".
        const auto value = static_cast<unsigned char>(byte);
        encoded += QLatin1Char('%');
        encoded += QLatin1Char(kHexDigits[value >> 4]);
        encoded += QLatin1Char(kHexDigits[value & 0x0F]);
    }
    return encoded;
}
