// The log file: which messages it takes, how a line reads, rotation, and
// that the messages still reach the handler before it.
#include "log/Log.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Its name starts with "qt." and not "tolvane.", so the QtInfo and QtWarning rows can log the way
// Qt's own modules do without making one of them speak.
Q_LOGGING_CATEGORY(lcQtLike, "qt.tolvanetest")

namespace {

// Texts seen by RecordPassedOn, in order of arrival. The test that compares the list clears it
// first.
QStringList g_passedOn;
QtMessageHandler g_testHandler = nullptr;

// Notes the text, then hands the message on so that the handler found in place still gets it.
// g_testHandler stays null until qInstallMessageHandler has returned, hence the check.
void RecordPassedOn(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    g_passedOn << message;
    if (g_testHandler)
        g_testHandler(type, context, message);
}

// Where a message of the table below comes from.
enum Source
{
    DbInfo,
    DbDebug,
    UiWarning,
    DefaultWarning,
    DefaultDebug,
    DefaultInfo,
    QtInfo,
    QtWarning,
};

// One fixed statement for each source, because the logging macros settle level and category where
// they are written. noquote() keeps QDebug from putting the QString in quotation marks.
void Emit(Source source, const QString& text)
{
    switch (source) {
    case DbInfo:
        qCInfo(lcDb).noquote() << text;
        break;
    case DbDebug:
        qCDebug(lcDb).noquote() << text;
        break;
    case UiWarning:
        qCWarning(lcUi).noquote() << text;
        break;
    case DefaultWarning:
        qWarning().noquote() << text;
        break;
    case DefaultDebug:
        qDebug().noquote() << text;
        break;
    case DefaultInfo:
        qInfo().noquote() << text;
        break;
    case QtInfo:
        qCInfo(lcQtLike).noquote() << text;
        break;
    case QtWarning:
        qCWarning(lcQtLike).noquote() << text;
        break;
    }
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestLogFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void cleanup()
    {
        // Comes first, so that logging has let go of the file before it is deleted. It also runs
        // after tests that installed no file or have already removed it.
        RemoveLogFile();
        QLoggingCategory::setFilterRules(QString());
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(name));
    }

    void takesWhatTheRulesLetThrough_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("written");
        // The tolvane.db rows and the plain ones share levels but not results: info is written for
        // the first and left out for the second, so level alone does not decide.
        QTest::newRow("tolvane.db info") << QString() << int(DbInfo) << true;
        QTest::newRow("tolvane.db debug, off by default") << QString() << int(DbDebug) << false;
        QTest::newRow("tolvane.db debug turned on")
            << QStringLiteral("tolvane.db.debug=true") << int(DbDebug) << true;
        // The rule's level is split off first, which leaves the pattern "tolvane.*"; that covers
        // tolvane.db.
        QTest::newRow("tolvane.db info turned off")
            << QStringLiteral("tolvane.*.info=false") << int(DbInfo) << false;
        QTest::newRow("tolvane.ui warning") << QString() << int(UiWarning) << true;
        QTest::newRow("plain qWarning") << QString() << int(DefaultWarning) << true;
        QTest::newRow("plain qDebug") << QString() << int(DefaultDebug) << false;
        QTest::newRow("plain qInfo") << QString() << int(DefaultInfo) << false;
        QTest::newRow("Qt's own info") << QString() << int(QtInfo) << false;
        QTest::newRow("Qt's own warning") << QString() << int(QtWarning) << true;
    }

    void takesWhatTheRulesLetThrough()
    {
        QFETCH(QString, rules);
        QFETCH(int, source);
        QFETCH(bool, written);
        // Set before the log file is installed, so the rows with rules pass only if installing
        // leaves existing rules in force.
        QLoggingCategory::setFilterRules(rules);
        const QString path = m_dir.filePath(QStringLiteral("tolvane.log"));
        QVERIFY(InstallLogFile(path));
        QCOMPARE(LogFilePath(), path);
        const QString text = QStringLiteral("message %1").arg(source);
        Emit(Source(source), text);
        // Read while the log file is still installed: a line must have reached the file by the
        // time the logging statement returns. DbDebug is 1, for example, so its row looks for
        // "message 1".
        QCOMPARE(ReadText(path).contains(text), written);
    }

    void linesCarryTimeLevelAndCategory()
    {
        const QString path = m_dir.filePath(QStringLiteral("tolvane.log"));
        QVERIFY(InstallLogFile(path));
        qCWarning(lcDb).noquote() << "첫 줄\n둘째 줄";
        qCInfo(lcUpdate).noquote() << "passed";
        const QStringList lines = ReadText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        const QRegularExpression entry(QStringLiteral(
            R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (warning|info) (tolvane\.\w+): (.*)$)"));
        const QRegularExpressionMatch first = entry.match(lines[0]);
        QVERIFY2(first.hasMatch(), qPrintable(lines[0]));
        QCOMPARE(first.captured(1), QStringLiteral("warning"));
        QCOMPARE(first.captured(2), QStringLiteral("tolvane.db"));
        QCOMPARE(first.captured(3), QStringLiteral("첫 줄"));
        // A message's further lines are indented: every entry starts with its time.
        QCOMPARE(lines[1], QStringLiteral("    둘째 줄"));
        QVERIFY(entry.match(lines[2]).captured(3) == QStringLiteral("passed"));
        // Readable by its owner only. (On Windows the permission bits say
        // nothing: the log is its user's through the access list of the
        // application data folder it lives in.)
#ifndef Q_OS_WIN
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
        QVERIFY(
            QFile::permissions(path).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(!(QFile::permissions(path) & others));
#endif
    }

    void rotatesKeepingTheNewestLines()
    {
        const QString path = m_dir.filePath(QStringLiteral("tolvane.log"));
        const qint64 maxBytes = 1000;
        QVERIFY(InstallLogFile(path, maxBytes, 2));
        // Padded to three digits, so that the last three characters of a line are its number. A
        // line takes about 50 bytes, so 200 of them come to some 10000, far above the 3000 that
        // three files may hold.
        for (int n = 1; n <= 200; ++n)
            qCInfo(lcUi).noquote() << QStringLiteral("line %1").arg(n, 3, 10, QLatin1Char('0'));

        // entryList() sorts by name, which puts the current file before its numbered predecessors.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files),
                 (QStringList{"tolvane.log", "tolvane.log.1", "tolvane.log.2"}));
        // Oldest file first: what is kept runs without a gap up to the last line.
        QStringList numbers;
        for (const char* name : {"tolvane.log.2", "tolvane.log.1", "tolvane.log"}) {
            const QString file = m_dir.filePath(QLatin1String(name));
            QVERIFY2(QFileInfo(file).size() <= maxBytes, name);
            for (const QString& line : ReadText(file).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                numbers << line.right(3);
        }
        // About 20 lines fit in one file of 1000 bytes, so more than 20 means that older files
        // kept their lines too.
        QVERIFY(numbers.size() > 20);
        QCOMPARE(numbers.last(), QStringLiteral("200"));
        for (int i = 1; i < numbers.size(); ++i)
            QCOMPARE(numbers[i].toInt(), numbers[i - 1].toInt() + 1);
    }

    void messagesStillReachThePreviousHandler()
    {
        g_passedOn.clear();
        // Must be installed before the log file, to be the handler that InstallLogFile finds in
        // place.
        g_testHandler = qInstallMessageHandler(RecordPassedOn);
        const QString path = m_dir.filePath(QStringLiteral("tolvane.log"));
        QVERIFY(InstallLogFile(path));
        qCWarning(lcSearch) << "unreachable";
        qDebug() << "not for the file";
        // Handlers come off in the reverse order of their installation. The test's own is back
        // before the checks below report anything.
        RemoveLogFile();
        qInstallMessageHandler(g_testHandler);
        QCOMPARE(g_passedOn, (QStringList{"unreachable", "not for the file"}));
        // RemoveLogFile ends the logging but leaves the file and its lines on disk.
        QVERIFY(ReadText(path).contains(QStringLiteral("unreachable")));
        QVERIFY(LogFilePath().isEmpty());
    }

    void unwritableFileIsRefused()
    {
        // A folder cannot be made where a file already is.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The path leads through a plain file, so it fails whatever rights the user running the
        // test has.
        QVERIFY(!InstallLogFile(blocker + QStringLiteral("/tolvane.log")));
        QVERIFY(LogFilePath().isEmpty());
    }

    void defaultPathIsTheApplicationDataFolder()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Brisvale"));
        QCoreApplication::setApplicationName(QStringLiteral("Tolvane"));
#ifdef Q_OS_WIN
        QSKIP("Windows' application data folder is a known folder that no variable moves");
#endif
        // The test's private XDG_DATA_HOME stands for ~/.local/share.
        QCOMPARE(DefaultLogFilePath(), qEnvironmentVariable("XDG_DATA_HOME") +
                                           QStringLiteral("/Brisvale/Tolvane/tolvane.log"));
    }
};

// A QCoreApplication is enough here, so the test needs no display.
QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"
