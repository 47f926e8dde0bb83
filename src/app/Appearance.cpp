#include "app/Appearance.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

void ApplyConsoleAppearance()
{
    static bool applied = false;
    if (applied)
        return;
    applied = true;

    QApplication::setStyle(QStringLiteral("Fusion"));
    const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
    QString family;
    // The Korean desktop's interface font first: its digits stay apart at
    // 9 points (NanumGothic's 8 loses its upper loop there, and operators
    // read phone numbers aloud). On Windows that is Malgun Gothic.
    for (const QString& preferred :
         {QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Noto Sans KR"),
          QStringLiteral("Malgun Gothic"), QStringLiteral("NanumGothic"),
          QStringLiteral("나눔고딕"), QStringLiteral("NanumBarunGothic")}) {
        if (korean.contains(preferred)) {
            family = preferred;
            break;
        }
    }
    if (family.isEmpty() && !korean.isEmpty())
        family = korean.first();
    QFont font = QApplication::font();
    if (!family.isEmpty())
        font.setFamily(family);
    // Emoji typed into a memo from the emoji font, in colour, before any
    // other font the system would pick with a plain glyph or none.
    const QString emoji = QStringLiteral("Noto Color Emoji");
    if (QFontDatabase::hasFamily(emoji))
        font.setFamilies({font.family(), emoji});
    font.setPointSize(9);
    QApplication::setFont(font);
}
