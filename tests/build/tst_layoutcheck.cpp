// The build's checks of the house: an include that runs against the order of
// the rooms is refused, and so is a room that ARCHITECTURE.md names and the
// tree no longer has.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one run of a check script gave. Both tests that expect a refusal need the output as well as
// the verdict.
struct CheckRun
{
    bool passed = false;
    QString output;
};

// Runs one script from the project's own cmake folder in CMake's script mode. The script is handed
// the tree to judge as SOURCE_DIR, so the same script can judge the real tree or a small made-up
// one.
CheckRun RunCheck(const QString& script, const QString& sourceDir)
{
    QProcess cmake;
    // CMake writes its errors to standard error, and readAll below reads standard output. Without
    // merging, the refusal text would be missing.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // The -D definition has to come before -P, or the script would run without SOURCE_DIR.
    cmake.start(QStringLiteral("cmake"),
                {QStringLiteral("-DSOURCE_DIR=") + sourceDir, QStringLiteral("-P"),
                 QStringLiteral(TOLVANE_SOURCE_DIR "/cmake/") + script});
    cmake.waitForFinished(60000);
    // A crash counts as not passed, whatever exit code it leaves behind.
    return {cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0,
            QString::fromLocal8Bit(cmake.readAll())};
}

// Creates the missing parent folders first, since opening a file for writing does not make them.
// False if the file cannot be opened or takes fewer bytes than given.
bool WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class TestLayoutCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Gives the refusals below their meaning: a script that refused everything would fail here.
    void theTreeAsItIsPasses()
    {
        for (const char* script : {"CheckLayout.cmake", "CheckArchitecture.cmake"}) {
            const CheckRun run =
                RunCheck(QLatin1String(script), QStringLiteral(TOLVANE_SOURCE_DIR));
            QVERIFY2(run.passed, qPrintable(run.output));
        }
    }

    void includes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("refused");
        QTest::newRow("widgets reaching the database") << "widgets/Upload.cpp"
                                                       << "db/DatabaseSession.h" << true;
        QTest::newRow("db leaning on the core") << "db/Session.cpp"
                                                << "core/Formatting.h" << true;
        QTest::newRow("the log leaning on the core") << "log/Log.cpp"
                                                     << "core/Timestamps.h" << true;
        QTest::newRow("the core reaching the widgets") << "core/Export.cpp"
                                                       << "widgets/ReportGrid.h" << true;
        QTest::newRow("platform reaching the log") << "platform/Clock.cpp"
                                                   << "log/Log.h" << true;
        QTest::newRow("db using the log") << "db/Session.cpp"
                                          << "log/Log.h" << false;
        QTest::newRow("the core using db") << "core/Settings.h"
                                           << "db/ConnectionSettings.h" << false;
        QTest::newRow("widgets using the core") << "widgets/Grid.cpp"
                                                << "core/Formatting.h" << false;
        QTest::newRow("a dialog using db") << "dialogs/DlgMenu.cpp"
                                           << "db/Statement.h" << false;
        QTest::newRow("a view reaching the frame") << "views/ViewShop.cpp"
                                                   << "app/MainFrame.h" << true;
        QTest::newRow("a view reaching the application") << "views/FormViewBase.h"
                                                         << "app/TolvaneApp.h" << true;
        QTest::newRow("a view using a dialog") << "views/ViewShop.cpp"
                                               << "dialogs/DlgMenu.h" << false;
        QTest::newRow("a dialog using the application") << "dialogs/AboutDlg.cpp"
                                                        << "app/TolvaneApp.h" << false;
    }

    // Builds a tree holding one file with one include line. The included header is not created.
    void includes()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, refused);
        QTemporaryDir tree;
        QVERIFY(WriteFile(tree.filePath(QStringLiteral("src/") + file),
                          "#include \"" + include.toUtf8() + "\"\n"));
        const CheckRun run = RunCheck(QStringLiteral("CheckLayout.cmake"), tree.path());
        QCOMPARE(!run.passed, refused);
        // The refusal must name the offending file, otherwise a script that failed for some other
        // reason would pass as a refusal.
        if (refused)
            QVERIFY2(run.output.contains(QStringLiteral("src/") + file), qPrintable(run.output));
    }

    void aRoomThatIsGoneIsRefused()
    {
        QTemporaryDir tree;
        QFile page(QStringLiteral(TOLVANE_SOURCE_DIR "/ARCHITECTURE.md"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray text = page.readAll();
        QVERIFY(WriteFile(tree.filePath(QStringLiteral("ARCHITECTURE.md")), text));
        // Every room the page names, but the log's.
        const QRegularExpression room(QStringLiteral("^\\| `([^`]+)/` \\|"),
                                      QRegularExpression::MultilineOption);
        // A line starting "| `src/log/` |" is captured as src/log, without the closing slash. Each
        // captured path but that one becomes a folder in the temporary tree.
        int rooms = 0;
        for (const QRegularExpressionMatch& match : room.globalMatch(QString::fromUtf8(text))) {
            ++rooms;
            if (match.captured(1) != QLatin1String("src/log"))
                QVERIFY(QDir().mkpath(tree.filePath(match.captured(1))));
        }
        // Guards the pattern itself. If the page's table changed its form, nothing would match, no
        // folder would be made, and src/log would still be reported among the missing.
        QVERIFY(rooms > 5);
        const CheckRun run = RunCheck(QStringLiteral("CheckArchitecture.cmake"), tree.path());
        QVERIFY(!run.passed);
        QVERIFY2(run.output.contains(QStringLiteral("src/log")), qPrintable(run.output));
    }
};

QTEST_GUILESS_MAIN(TestLayoutCheck)
#include "tst_layoutcheck.moc"
