#include "app/TolvaneApp.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    // Before anything touches a driver: wide texts go through this locale.
    EnsureUtf8CharacterLocale();
    QApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tolvane 관리자 콘솔"));
    parser.addHelpOption();
    const QCommandLineOption settingsOption(
        QStringList{QStringLiteral("s"), QStringLiteral("settings")},
        QStringLiteral("Settings file to read instead of the user's Tolvane.ini."),
        QStringLiteral("file"));
    parser.addOption(settingsOption);
    parser.process(application);
    theApp.m_strSettingsFile = parser.value(settingsOption);

    if (!theApp.InitInstance())
        return 0;
    const int result = QApplication::exec();
    theApp.CloseMainWindow();
    return result;
}
