/*
 * Gives the whole application the Fusion style and a 9-point font, in a Korean family if the
 * machine has one. A static flag turns later calls into no-ops.
 */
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
    for (const QString& preferred : {QStringLiteral("NanumGothic"), QStringLiteral("나눔고딕"),
                                     QStringLiteral("NanumBarunGothic")}) {
        if (korean.contains(preferred)) {
            family = preferred;
            break;
        }
    }
    // With none of the preferred fonts installed, any Korean family will do; without one, the
    // default family stays and only the size changes.
    if (family.isEmpty() && !korean.isEmpty())
        family = korean.first();
    QFont font = QApplication::font();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSize(9);
    QApplication::setFont(font);
}
