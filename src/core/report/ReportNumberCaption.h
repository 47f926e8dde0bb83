#pragma once

#include <QString>
#include <QStringView>

// A number's shown text ("%0.f") without the heap for whole numbers, which
// every number of the console's lists is: the filter reads every number of
// every row on each keystroke. The caption lies in `buffer`, or in
// `fallback` for any other number.
QStringView NumberCaption(double value, char16_t (&buffer)[24], QString& fallback);

// True when `word` can be part of the caption of a finite number, which
// holds only digits, "-" and the "," of grouped digits: other words skip
// number cells without writing their captions.
bool CouldBeInNumber(const QString& word);
