#include "app/CommandLine.h"
#include "app/TolvaneApp.h"
#include "platform/Console.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before anything touches a driver: wide texts go through this locale.
    EnsureUtf8CharacterLocale();

    CCommandLine commandLine;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // --help and --version need neither a display nor a database.
    UseStartingConsole();
    if (const std::optional<int> exitCode =
            commandLine.AnswerInformationOptions(arguments, theApp.m_nVersion))
        return *exitCode;

    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvane"));
    if (!commandLine.Parse(QApplication::arguments()))
        return 1;
    theApp.m_strSettingsFile = commandLine.SettingsFile();

    if (!theApp.InitInstance())
        return 0;
    const int result = QApplication::exec();
    theApp.CloseMainWindow();
    // The end of the console is the end of its operator's login.
    ApplicationSession().LogOut();
    return result;
}
