#pragma once

#include <QString>

// Text and number helpers shared by the views, dialogs and grid records.

// Digits grouped by three with ",", a leading "-" for negative values:
// -1234 gives "-1,234". A suffix, when given, follows the digits ("1,500원").
QString FormatThousands(qint64 n, QChar suffix = QChar());

// A telephone number with dashes after the area code ("02", "0505" or three
// characters) and before the last four characters. The separators "(", ")",
// "-" and "," are removed first; texts shorter than 5 or longer than 11
// characters come back without dashes.
QString FormatPhoneNumber(const QString& text);
QString FormatPhoneNumber(QStringView text);

// The reverse of FormatThousands for operator input and scraped numbers: a
// leading "-" makes the value negative, ",", "-" and ")" are dropped, and the
// leading number is converted the way the C run-time's atoi does (0 when the
// text does not start with one; out-of-range values saturate).
int TextToInt(const QString& text);
// The same for a decimal number, held in single precision.
float TextToFloat(const QString& text);
