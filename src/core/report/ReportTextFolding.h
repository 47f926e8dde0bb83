#pragma once

#include <QStringView>
#include <vector>

// Appends a text with its case folded as QString::toCaseFolded folds it,
// quickly for the texts of the console's lists: Hangul, CJK and ASCII are
// looked at here (only A–Z fold), any other letter goes to Qt's Unicode
// tables.
void AppendFolded(QStringView text, std::vector<char16_t>& out);
