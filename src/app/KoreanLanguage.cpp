/*
 * Makes Korean the default locale and installs Qt's own Korean texts, once in a process. The
 * application object must exist first, as it becomes the translator's parent. If the texts are not
 * found, the locale stays Korean and a warning is logged.
 */
#include "app/KoreanLanguage.h"

#include "log/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallKoreanLanguage()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    QLocale::setDefault(korean);
    // Debian ships Qt's translations apart from the libraries
    // (qt6-translations-l10n); without them Qt's texts stay English.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(korean, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        qCWarning(lcApp).noquote() << "Qt's Korean texts not found in" << folder;
}
