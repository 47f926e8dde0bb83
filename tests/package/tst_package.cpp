// The Debian packages, made by cpack from what this build made. The
// console's unpacks into a fresh root, its program answers there without a
// display, its desktop entry and icons are what a desktop needs, and it
// depends on the packages the console loads at run time. The database's
// command makes a database on the test server from its own root alone.
// Each command's manual page lists what its --help lists, and lintian finds
// no error in either package.
#include "support/PgCluster.h"
#include "support/TestDatabase.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Result of one finished command. An exitCode of -1 means that it did not start or did not end
// normally; output then holds the reason if it never started.
struct ToolRun
{
    int exitCode = -1;
    QString output; // standard output and error together
};

// Runs a command to its end and blocks meanwhile. The arguments go to the program as a list,
// without a shell, so characters such as * and $ arrive unchanged.
ToolRun RunTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The -1 lifts QProcess's default limit of 30 seconds, which packing or lintian may exceed.
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return {-1, process.errorString()};
    // exitCode() means something only after a normal exit, so a crash is turned into -1 and cannot
    // pass for success.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// The names a Depends or Recommends field lists, first of each alternative,
// without version conditions.
QStringList PackageNames(const QString& field)
{
    QStringList names;
    // From "libssl3 (>= 3.0) | other" the first cut leaves "libssl3 (>= 3.0) ", the second
    // "libssl3 ", and trimming the bare name. The blank after each comma goes the same way. An
    // empty field gives an empty list.
    for (const QString& entry : field.split(QLatin1Char(','), Qt::SkipEmptyParts))
        names << entry.section(QLatin1Char('|'), 0, 0).section(QLatin1Char('('), 0, 0).trimmed();
    return names;
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private:
    // Holds the packages, what cpack leaves beside them and both unpacked roots; all of it goes
    // when the test object is destroyed.
    QTemporaryDir m_dir;
    // The four paths are set by initTestCase() and not changed afterwards. The plain names belong
    // to the console's package, those with Database to the other.
    QString m_strPackage;
    QString m_strRoot;
    QString m_strDatabasePackage;
    QString m_strDatabaseRoot;

    // Asked for a single field, dpkg-deb prints its value without the name. A field of several
    // lines, such as Description, comes back with all of them.
    static QString Field(const QString& package, const QString& name)
    {
        return RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package, name})
            .output.trimmed();
    }
    // Short form for the console's package; the database's has to be named.
    QString Field(const QString& name) const { return Field(m_strPackage, name); }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "dpkg-query", "ldd",
                                 "desktop-file-validate", "lintian", "man"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(
                    QStringLiteral("%1 is not installed (scripts/install-deps.sh package "
                                   "installs what the package needs)")
                        .arg(QLatin1String(tool))));
        }
        QVERIFY(m_dir.isValid());
        // Packs the program and files already built; nothing is compiled.
        const ToolRun cpack = RunTool(
            QStringLiteral("cpack"),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), m_dir.path(),
             QStringLiteral("--config"), QStringLiteral(TOLVANE_BINARY_DIR "/CPackConfig.cmake")});
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
        const QStringList packages = QDir(m_dir.path()).entryList({QStringLiteral("*.deb")});
        QCOMPARE(packages, (QStringList{QStringLiteral("tolvane-database_1.00_all.deb"),
                                        QStringLiteral("tolvane_1.00_amd64.deb")}));
        m_strPackage = m_dir.filePath(packages.back());
        m_strRoot = m_dir.filePath(QStringLiteral("root"));
        m_strDatabasePackage = m_dir.filePath(packages.front());
        m_strDatabaseRoot = m_dir.filePath(QStringLiteral("database-root"));
        for (const auto& [package, root] : {std::pair{m_strPackage, m_strRoot},
                                            std::pair{m_strDatabasePackage, m_strDatabaseRoot}}) {
            const ToolRun unpack =
                RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package, root});
            QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.output));
        }
    }

    void programRunsFromTheFreshRoot()
    {
        const QString program = m_strRoot + QStringLiteral("/usr/bin/tolvane");
        const ToolRun ldd = RunTool(QStringLiteral("ldd"), {program});
        // ldd can succeed although a library is missing and merely print "not found" beside it, so
        // both are checked.
        QVERIFY2(ldd.exitCode == 0 && !ldd.output.contains(QStringLiteral("not found")),
                 qPrintable(ldd.output));

        QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, or a platform chosen for the test run, such as offscreen,
        // could hide that the program needs a display to answer --version.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            noDisplay.remove(QLatin1String(name));
        const ToolRun version = RunTool(program, {QStringLiteral("--version")}, noDisplay);
        QCOMPARE(version.exitCode, 0);
        // The package's version is the one the program reports.
        const QString packageVersion = Field(QStringLiteral("Version"));
        QCOMPARE(packageVersion, QStringLiteral("1.00"));
        // Compared whole, with standard error merged in, so a stray warning fails it too. For 1.00
        // the text starts "Tolvane 1.00 (version 100), Qt" and ends with the version of the Qt
        // library this test runs on.
        QCOMPARE(version.output.trimmed(), QStringLiteral("Tolvane %1 (version 100), Qt %2")
                                               .arg(packageVersion, QLatin1String(qVersion())));
    }

    void desktopEntryIsValidAndNamesWhatIsInstalled()
    {
        const QString entry = m_strRoot + QStringLiteral("/usr/share/applications/tolvane.desktop");
        const ToolRun validate = RunTool(QStringLiteral("desktop-file-validate"), {entry});
        // No errors and no warnings either.
        QVERIFY2(validate.exitCode == 0 && validate.output.trimmed().isEmpty(),
                 qPrintable(validate.output));

        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QMap<QString, QString> keys;
        // Cut at the first "=" only, so a value may contain more of them. A line without one
        // becomes a key with an empty value. Groups are not kept apart: if a key occurs twice, the
        // later value wins.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        QVERIFY(keys.value(QStringLiteral("Name")).startsWith(QStringLiteral("Tolvane")));
        QCOMPARE(keys.value(QStringLiteral("Name[ko]")), QStringLiteral("Tolvane 관리자 콘솔"));
        // The list is split at its semicolons so that Office has to be an entry of its own, not
        // part of a longer word.
        QVERIFY(
            keys.value(QStringLiteral("Categories")).split(QLatin1Char(';')).contains("Office"));
        // Exec is a bare name that the desktop looks up in PATH, so the file in /usr/bin must be
        // there and executable.
        QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("tolvane"));
        QVERIFY(QFileInfo(m_strRoot + QStringLiteral("/usr/bin/tolvane")).isExecutable());
        // Likewise a bare name, without folder or extension: the icon theme supplies the file,
        // here the scalable one.
        QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("tolvane"));
        QVERIFY(QFile::exists(
            m_strRoot + QStringLiteral("/usr/share/icons/hicolor/scalable/apps/tolvane.svg")));
    }

    void iconsAreRenderedAtTheirSizes_data()
    {
        QTest::addColumn<int>("size");
        // The rows are named after the size, such as 16x16, like the theme's folders.
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", size, size) << size;
    }

    void iconsAreRenderedAtTheirSizes()
    {
        QFETCH(int, size);
        // arg() replaces both %1, so 48 leads to the folder 48x48. A missing or unreadable file
        // gives a null image, whose size of 0x0 fails the comparison below.
        const QImage icon(
            m_strRoot +
            QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/tolvane.png").arg(size));
        // Comes before the pixel is read, which keeps that position inside the image.
        QCOMPARE(icon.size(), QSize(size, size));
        // Drawn, not an empty square: the middle of the icon is opaque.
        QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }

    void documentsAreInstalled()
    {
        // size() is 0 for a missing file too, so this one check covers both missing and empty.
        for (const char* name : {"README.md", "copyright"})
            QVERIFY2(QFileInfo(m_strRoot + QStringLiteral("/usr/share/doc/tolvane/") +
                               QLatin1String(name))
                             .size() > 0,
                     name);
    }

    void dependsOnWhatTheConsoleLoads()
    {
        const QStringList depends = PackageNames(Field(QStringLiteral("Depends")));
        const QStringList recommends = PackageNames(Field(QStringLiteral("Recommends")));
        // Linked libraries, the plugins Qt loads (SVG icons, picture formats),
        // the Korean font, the emoji font and Qt's Korean texts.
        for (const char* needed :
             {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6", "libqt6svg6",
              "qt6-image-formats-plugins", "libodbc2", "libcurl4", "libssl3", "fonts-noto-cjk",
              "fonts-noto-color-emoji", "qt6-translations-l10n"})
            QVERIFY2(depends.contains(QLatin1String(needed)),
                     qPrintable(QStringLiteral("%1 missing from %2")
                                    .arg(QLatin1String(needed), depends.join(", "))));
        QVERIFY(recommends.contains(QStringLiteral("odbc-postgresql")));
        // Every name is a real package: this machine, which built and runs the
        // console, has each of them installed.
        for (const QString& name : depends + recommends) {
            const ToolRun query =
                RunTool(QStringLiteral("dpkg-query"),
                        {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), name});
            QVERIFY2(query.output.contains(QStringLiteral("install ok installed")),
                     qPrintable(name));
        }
    }

    void lintianFindsNoError_data()
    {
        QTest::addColumn<QString>("package");
        // The table can use the members because QtTest runs initTestCase() before it asks for any
        // data.
        QTest::newRow("tolvane") << m_strPackage;
        QTest::newRow("tolvane-database") << m_strDatabasePackage;
    }

    void lintianFindsNoError()
    {
        QFETCH(QString, package);
        const ToolRun lintian = RunTool(QStringLiteral("lintian"), {package});
        // What it still warns about is in the test's log.
        qInfo().noquote() << lintian.output;
        const QStringList lines = lintian.output.split(QLatin1Char('\n'));
        // lintian starts each finding with a letter for its severity. Only "E: " counts here;
        // lines with "W: " pass.
        const bool errors = std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
            return line.startsWith(QLatin1String("E: "));
        });
        // The exit code also catches a run that broke off without printing an error line.
        QVERIFY2(!errors && lintian.exitCode == 0, qPrintable(lintian.output));
    }

    // Made from --help, so every option --help lists is on the page, under
    // the package's version.
    void manualPageListsWhatHelpLists_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("page");
        QTest::newRow("tolvane") << m_strRoot + QStringLiteral("/usr/bin/tolvane")
                                 << m_strRoot + QStringLiteral("/usr/share/man/man1/tolvane.1.gz");
        // This command and its page come from the database package's root; the console's root has
        // neither.
        QTest::newRow("tolvane-db")
            << m_strDatabaseRoot + QStringLiteral("/usr/bin/tolvane-db")
            << m_strDatabaseRoot + QStringLiteral("/usr/share/man/man1/tolvane-db.1.gz");
    }

    void manualPageListsWhatHelpLists()
    {
        QFETCH(QString, program);
        QFETCH(QString, page);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Taken out so that a value set in the caller's shell cannot affect what the command
        // prints.
        environment.remove(QStringLiteral("TOLVANE_DB_FILES"));
        const ToolRun help = RunTool(program, {QStringLiteral("--help")}, environment);
        QCOMPARE(help.exitCode, 0);
        QSet<QString> options;
        // A hyphen counts only at the start or after a blank or comma, so one inside a word is
        // passed over. From "-h, --help" it takes both names; from "--owner <role>" only --owner.
        const QRegularExpression option(QStringLiteral("(?:^|[\\s,])(--?[A-Za-z][-A-Za-z]*)"));
        for (const QString& line : help.output.split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1String("  -")))
                continue;
            // Split at double blanks, "  -h, --help  Shows this" gives an empty part, then "-h,
            // --help", then the explanation. Part 1 is the option column, so options mentioned in
            // an explanation are not collected.
            auto matches = option.globalMatch(line.section(QStringLiteral("  "), 1, 1));
            while (matches.hasNext())
                options << matches.next().captured(1);
        }
        // With no options collected the loop further down would check nothing and pass; this
        // catches a help text whose layout no longer matches.
        QVERIFY2(options.size() >= 3, qPrintable(help.output));

        QVERIFY2(QFileInfo(page).size() > 0, qPrintable(page));
        QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
        // A fixed width and locale make the page come out the same on each machine.
        // MAN_KEEP_FORMATTING would leave formatting codes in the captured text, and names would
        // no longer match as words.
        plain.insert(QStringLiteral("MANWIDTH"), QStringLiteral("100"));
        plain.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        plain.remove(QStringLiteral("MAN_KEEP_FORMATTING"));
        // Hyphenation could break a long word at the end of a line. -l reads the given file, not a
        // page of the same name installed on the machine.
        const ToolRun man =
            RunTool(QStringLiteral("man"),
                    {QStringLiteral("--no-hyphenation"), QStringLiteral("-l"), page}, plain);
        QCOMPARE(man.exitCode, 0);
        QStringList words;
        // Splitting at brackets as well turns "[--demo]" into --demo. Whole words are compared, so
        // --owner on the page does not stand in for a shorter option such as --own.
        for (const QString& word :
             man.output.split(QRegularExpression(QStringLiteral("[\\s,\\[\\]]+"))))
            words << word;
        for (const QString& name : std::as_const(options))
            QVERIFY2(
                words.contains(name),
                qPrintable(QStringLiteral("%1 is not on the page:\n%2").arg(name, man.output)));
        // The one-argument Field() reads the console's package, for the tolvane-db page too;
        // initTestCase() has made sure that both packages carry the same version.
        QVERIFY2(man.output.contains(Field(QStringLiteral("Version"))), qPrintable(man.output));
    }

    void databaseCommandMakesADatabaseFromItsPackageAlone()
    {
        // Its own summary; a maintainer one can write to.
        const QString summary = Field(m_strDatabasePackage, QStringLiteral("Description"))
                                    .section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(summary.startsWith(QStringLiteral("PostgreSQL database of the Tolvane console")),
                 qPrintable(summary));
        QVERIFY(summary != Field(QStringLiteral("Description")).section(QLatin1Char('\n'), 0, 0));
        for (const QString& package : {m_strPackage, m_strDatabasePackage})
            QVERIFY(QRegularExpression(QStringLiteral("^[^<]+ <[^@<>\\s]+@[^@<>\\s]+\\.[a-z]+>$"))
                        .match(Field(package, QStringLiteral("Maintainer")))
                        .hasMatch());

        QCOMPARE(Field(m_strDatabasePackage, QStringLiteral("Architecture")),
                 QStringLiteral("all"));
        QVERIFY(PackageNames(Field(m_strDatabasePackage, QStringLiteral("Depends")))
                    .contains(QStringLiteral("postgresql-client")));
        // The console's package carries none of it, and this one no program.
        QVERIFY(!QFile::exists(m_strRoot + QStringLiteral("/usr/bin/tolvane-db")));
        QVERIFY(!QFile::exists(m_strDatabaseRoot + QStringLiteral("/usr/bin/tolvane")));
        QVERIFY(QFileInfo(m_strDatabaseRoot +
                          QStringLiteral("/usr/share/doc/tolvane-database/copyright"))
                    .size() > 0);

        // As installed: the command in /usr/bin finds its files beside it,
        // not in this source tree.
        const QString command = m_strDatabaseRoot + QStringLiteral("/usr/bin/tolvane-db");
        const QString name = TestDatabase::Instance().Name() + QStringLiteral("_packaged");
        const QString socket = TestDatabase::Instance().SocketDir();
        QProcessEnvironment env = PgClientEnvironment(socket, QStringLiteral("postgres"));
        env.remove(QStringLiteral("TOLVANE_DB_FILES"));
        // It serves the console of its package's version.
        QCOMPARE(RunTool(command, {QStringLiteral("--version")}, env).output.trimmed(),
                 QStringLiteral("tolvane-db ") +
                     Field(m_strDatabasePackage, QStringLiteral("Version")));
        const ToolRun create =
            RunTool(command,
                    {QStringLiteral("create"), QStringLiteral("--owner"), kOwnerRole,
                     QStringLiteral("--consoles"), kConsolesRole, QStringLiteral("--demo"), name},
                    env);
        QVERIFY2(create.exitCode == 0, qPrintable(create.output));
        const ToolRun status = RunTool(command, {QStringLiteral("status"), name}, env);
        const QStringList migrations =
            QDir(ProjectPath(QStringLiteral("database/postgresql/migrations")))
                .entryList({QStringLiteral("*.sql")});
        for (const QString& migration : migrations)
            QVERIFY2(status.output.contains(QStringLiteral("applied  ") +
                                            QFileInfo(migration).completeBaseName()),
                     qPrintable(status.output));
        QVERIFY(!status.output.contains(QStringLiteral("pending")));
        const ToolRun login = RunTool(
            QStringLiteral("psql"),
            {QStringLiteral("-XtA"), QStringLiteral("-U"), kWorkstationRole, QStringLiteral("-d"),
             name, QStringLiteral("-c"), QStringLiteral("SELECT bp_Login('demo', 'demo1234')")},
            env);
        QCOMPARE(login.output.trimmed(), QStringLiteral("1"));
        RunTool(QStringLiteral("dropdb"), {QStringLiteral("--force"), name}, env);
    }
};

QTEST_MAIN(TestPackage)
#include "tst_package.moc"
