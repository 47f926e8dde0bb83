#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

// "1.00" for 100: the console's version number as people read it.
QString VersionText(int nVersion);
// "Tolvane 1.00 (version 100), Qt 6.4.2": what --version prints, the number
// being the one the version check compares with the database's.
QString VersionLine(int nVersion);

// The console's command line: --help, --version and --settings FILE.
class CCommandLine
{
public:
    CCommandLine();

    // Answers --help and --version on standard output, before Qt has a
    // display or the console a database. Returns the exit code when the
    // process should end now. Other options are left to Parse (Qt's own,
    // such as -platform, are not known until QApplication has taken them).
    std::optional<int> AnswerInformationOptions(const QStringList& arguments, int nVersion);

    // Reads the arguments that Qt left; false, with the reason and the help
    // on standard error, when they are not understood.
    bool Parse(const QStringList& arguments);

    QString HelpText() const;
    QString SettingsFile() const;

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_settings;
};
