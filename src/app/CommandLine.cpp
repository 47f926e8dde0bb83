/*
 * Reads the options with one parser in two passes: a lenient one that answers help and version,
 * then a strict one over the arguments Qt has left. Each pass replaces the results of the one
 * before, so the settings file should be asked for after the strict pass.
 */
#include "app/CommandLine.h"

#include <cstdio>

QString VersionText(int nVersion)
{
    // The part after the dot is padded to two digits: 105 gives "1.05" and 230 gives "2.30".
    return QStringLiteral("%1.%2").arg(nVersion / 100).arg(nVersion % 100, 2, 10, QLatin1Char('0'));
}

QString VersionLine(int nVersion)
{
    return QStringLiteral("Tolvane %1 (version %2), Qt %3")
        .arg(VersionText(nVersion))
        .arg(nVersion)
        .arg(QString::fromLatin1(qVersion()));
}

CCommandLine::CCommandLine()
    : m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
             QStringLiteral("Show these options and end.")),
      m_version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the console's version and Qt's, and end.")),
      m_settings(QStringList{QStringLiteral("s"), QStringLiteral("settings")},
                 QStringLiteral("Settings file to read instead of the user's Tolvane.ini."),
                 QStringLiteral("FILE"))
{
    m_parser.setApplicationDescription(QStringLiteral("Tolvane 관리자 콘솔"));
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOption(m_settings);
}

std::optional<int> CCommandLine::AnswerInformationOptions(const QStringList& arguments,
                                                          int nVersion)
{
    m_parser.parse(arguments); // unknown options may still be Qt's
    // Help is looked at first, so it wins when both options are given.
    if (m_parser.isSet(m_help)) {
        std::fputs(qUtf8Printable(HelpText()), stdout);
        return 0;
    }
    if (m_parser.isSet(m_version)) {
        std::fputs(qUtf8Printable(VersionLine(nVersion) + QLatin1Char('\n')), stdout);
        return 0;
    }
    return std::nullopt;
}

bool CCommandLine::Parse(const QStringList& arguments)
{
    // The parser's process() would end the program itself on an error; parse() leaves that
    // decision to the caller.
    if (m_parser.parse(arguments))
        return true;
    std::fputs(
        qUtf8Printable(QStringLiteral("tolvane: %1\n\n%2").arg(m_parser.errorText(), HelpText())),
        stderr);
    return false;
}

QString CCommandLine::HelpText() const
{
    // The parser's own first line names "<executable_name>" without an
    // application object.
    return QStringLiteral("Usage: tolvane [options]\n") + m_parser.helpText().section('\n', 1);
}

QString CCommandLine::SettingsFile() const
{
    // Empty when the option was not given, since it has no default value.
    return m_parser.value(m_settings);
}
