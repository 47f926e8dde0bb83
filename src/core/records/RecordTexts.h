#pragma once

#include <QDateTime>
#include <QString>

// Texts that several row classes show in the same way.

// An amount with its unit: "1,500원" when the unit flag is not 0, "10%" when
// it is.
QString RateText(int nValue, int nUnitFlag);
// A date as "yyyy-MM-dd"; a text, so its column sorts as text.
QString DateText(const QDateTime& dtValue);
QString DateText(const QDate& date);
// "O" for exactly 1, "X" for anything else.
QString FlagText(int nFlag);
