#include "core/report/ReportTextFolding.h"

#include <QString>

void AppendFolded(QStringView text, std::vector<char16_t>& out)
{
    bool upper = false;
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        if (c < 0x80) {
            upper = upper || (c >= u'A' && c <= u'Z');
        } else if (!(c >= 0xAC00 && c <= 0xD7A3) && !(c >= 0x3000 && c <= 0x9FFF) &&
                   !(c >= 0x1100 && c <= 0x11FF)) {
            const QString folded = text.toString().toCaseFolded();
            out.insert(out.end(), folded.utf16(), folded.utf16() + folded.size());
            return;
        }
    }
    const size_t start = out.size();
    out.insert(out.end(), text.utf16(), text.utf16() + text.size());
    if (!upper)
        return;
    for (size_t i = start; i < out.size(); ++i) {
        if (out[i] >= u'A' && out[i] <= u'Z')
            out[i] = char16_t(out[i] + (u'a' - u'A'));
    }
}
