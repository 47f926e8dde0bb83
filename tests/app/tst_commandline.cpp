// The program's command line: --help and --version answer without a display
// and without a database; an option it does not know ends it.
#include <QProcess>
#include <QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display"); // Qt's offscreen platform, else none at all
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        const QString version =
            QStringLiteral("Tolvane 1.00 (version 100), Qt %1\n").arg(QLatin1String(qVersion()));
        QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version;
        QTest::newRow("-v") << QStringList{"-v"} << false << 0 << version;
        // Qt's own options are left for Qt, not refused.
        QTest::newRow("--version after a Qt option")
            << QStringList{"-platform", "offscreen", "--version"} << false << 0 << version;
        // The help rows leave the expected output empty: answers() does not compare it for them
        // but looks for the usage line and the option names.
        QTest::newRow("--help") << QStringList{"--help"} << false << 0 << QString();
        QTest::newRow("-h with settings")
            << QStringList{"--settings", "/nonexistent.ini", "-h"} << false << 0 << QString();
        // The one row with a display and the one that expects exit code 1; its text is looked for
        // on standard error.
        QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 1 << QString();
    }

    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(int, exitCode);
        QFETCH(QString, output);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        if (display)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        // Text: Windows ends the lines with CR LF.
        program.start(QStringLiteral(TOLVANE_BINARY_DIR "/tolvane"), arguments,
                      QIODevice::ReadWrite | QIODevice::Text);
        QVERIFY(program.waitForFinished(-1));
        const QString standardOutput = QString::fromUtf8(program.readAllStandardOutput());
        const QString standardError = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == exitCode, qPrintable(standardError));

        const bool help = arguments.contains("--help") || arguments.contains("-h");
        if (help) {
            QVERIFY(standardOutput.startsWith(QStringLiteral("Usage: tolvane [options]\n")));
            for (const char* option : {"--help", "--version", "--settings <FILE>"})
                QVERIFY2(standardOutput.contains(QLatin1String(option)), option);
        } else if (exitCode == 0) {
            QCOMPARE(standardOutput, output);
        } else {
            // Refused on standard error, with the options that exist.
            QVERIFY(standardOutput.isEmpty());
            QVERIFY(standardError.contains(QStringLiteral("Unknown option 'bogus'")));
            QVERIFY(standardError.contains(QStringLiteral("--settings <FILE>")));
        }
    }
};

// Makes a QCoreApplication only, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
