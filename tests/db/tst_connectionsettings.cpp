// Connection strings from the deployment settings: the SQL Server string as
// its drivers read it, and braced values read back by the real driver.
#include "core/DeploymentSettings.h"
#include "db/ConnectionSettings.h"
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "support/PgCluster.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP port on this machine whose server never says a word: the kernel
// completes the handshake, nobody accepts, as with a database host that
// hangs.
class SilentHost
{
public:
    // Leaves a listening socket on a free loopback port. If a step fails, the port stays 0, and
    // the test that uses this host checks for that before it goes on.
    SilentHost()
    {
        m_nSocket = socket(AF_INET, SOCK_STREAM, 0);
        // The empty braces zero sin_port as well, and binding to port 0 lets the kernel pick a
        // free one, so parallel runs do not collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters: the port exists only after bind, connections are taken only after
        // listen, and getsockname then overwrites address with the port the kernel chose. The
        // backlog of 8 lets clients connect though accept is never called.
        if (bind(m_nSocket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            listen(m_nSocket, 8) == 0 &&
            getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_nPort = ntohs(address.sin_port);
    }
    // Closing the listener ends the silence, since later connections would be refused at once. The
    // object has to outlive the connection attempt it is meant to hold up.
    ~SilentHost() { close(m_nSocket); }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    SilentHost(const SilentHost&) = delete;
    SilentHost& operator=(const SilentHost&) = delete;

    // In host byte order, ready for a settings field; 0 means the constructor did not get as far
    // as a listening port.
    int Port() const { return m_nPort; }

private:
    int m_nSocket = -1;
    int m_nPort = 0;
};

} // namespace

class TestConnectionSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fix when a value is put in braces: for a semicolon, a closing brace, an opening
    // brace at the start or a space at either end. Inside the braces only a closing brace is
    // doubled; other values go in as they are.
    void sqlServerString_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("expected"); // from SERVER= to CONNECTION_TIMEOUT=
        QTest::newRow("plain") << "db.example.com"
                               << "tolvane"
                               << "secret"
                               << "RovaZA"
                               << "SERVER=db.example.com,8033;UID=tolvane;PWD=secret;"
                                  "DATABASE=RovaZA;";
        // Without braces the value would end at the semicolon, and the rest would be read as a
        // second DATABASE attribute.
        QTest::newRow("password with ;") << "db"
                                         << "tolvane"
                                         << "a;DATABASE=master"
                                         << "RovaZA"
                                         << "SERVER=db,8033;UID=tolvane;PWD={a;DATABASE=master};"
                                            "DATABASE=RovaZA;";
        // Each closing brace is doubled, so a}b} becomes a}}b}}, and the wrapping pair makes it
        // {a}}b}}}. Of the three at the end, the first two are the password's own brace and the
        // last one closes the value.
        QTest::newRow("password with }") << "db"
                                         << "tolvane"
                                         << "a}b}"
                                         << "RovaZA"
                                         << "SERVER=db,8033;UID=tolvane;PWD={a}}b}}};"
                                            "DATABASE=RovaZA;";
        // Only the first brace is doubled. The opening one at the end stays single, so the {}
        // before DATABASE is the password's last character followed by the closing brace of the
        // value.
        QTest::newRow("password with ; and }")
            << "db"
            << "tolvane"
            << "x};UID=sa;{"
            << "RovaZA"
            << "SERVER=db,8033;UID=tolvane;PWD={x}};UID=sa;{};DATABASE=RovaZA;";
        // A value that starts with a brace would be taken for a braced one, so it is wrapped; the
        // second brace in {{pw} belongs to the password.
        QTest::newRow("password opening a brace") << "db"
                                                  << "tolvane"
                                                  << "{pw"
                                                  << "RovaZA"
                                                  << "SERVER=db,8033;UID=tolvane;PWD={{pw};"
                                                     "DATABASE=RovaZA;";
        // A driver may trim bare spaces around a value. The leading one in the login and the
        // trailing one in the password each call for braces.
        QTest::newRow("spaces at the ends kept") << "db"
                                                 << " tolvane"
                                                 << "pw "
                                                 << "RovaZA"
                                                 << "SERVER=db,8033;UID={ tolvane};PWD={pw };"
                                                    "DATABASE=RovaZA;";
        // An empty password still gives a PWD attribute here, unlike the PostgreSQL string, which
        // leaves it out.
        QTest::newRow("no password") << "db"
                                     << "tolvane"
                                     << ""
                                     << "RovaZA"
                                     << "SERVER=db,8033;UID=tolvane;PWD=;DATABASE=RovaZA;";
        // Neither an equals sign nor text outside ASCII calls for braces: a bare value runs to the
        // next semicolon.
        QTest::newRow("korean and =") << "db"
                                      << "관리자"
                                      << "비밀=번호"
                                      << "배달"
                                      << "SERVER=db,8033;UID=관리자;PWD=비밀=번호;DATABASE=배달;";
        QTest::newRow("database with ;") << "db"
                                         << "tolvane"
                                         << "pw"
                                         << "Rova;ZA"
                                         << "SERVER=db,8033;UID=tolvane;PWD=pw;"
                                            "DATABASE={Rova;ZA};";
    }

    void sqlServerString()
    {
        QFETCH(QString, server);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, database);
        QFETCH(QString, expected);
        ConnectionSettings settings; // the production defaults
        settings.server = server;
        settings.login = login;
        settings.password = password;
        settings.database = database;
        // Port 8033 and the timeout of 3 are set nowhere in this test, so it also pins those two
        // defaults.
        QCOMPARE(BuildConnectionString(settings),
                 "DRIVER={SQL Server};" + expected + "CONNECTION_TIMEOUT=3;");
    }

    // The driver name gets its braces even when nothing in it needs them, unlike the other values.
    // The untouched server, login and password are empty and still get their attributes, hence
    // SERVER=,1433.
    void driverNameAlwaysBraced()
    {
        ConnectionSettings settings;
        settings.driver = QStringLiteral("ODBC Driver 18 for SQL Server");
        settings.port = 1433;
        settings.connectionTimeout = 10;
        QCOMPARE(BuildConnectionString(settings),
                 QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER=,1433;UID=;PWD=;"
                                "DATABASE=RovaZA;CONNECTION_TIMEOUT=10;"));
        // The doubling rule holds for the driver too: the brace after Odd is written twice, and
        // the single one after Driver ends the value.
        settings.driver = QStringLiteral("Odd}Driver");
        QVERIFY(BuildConnectionString(settings).startsWith("DRIVER={Odd}}Driver};"));
    }

    // Only on request: it is meant for a listener or a failover cluster
    // instance, and the default string stays as it was.
    void multiSubnetFailoverOnRequest()
    {
        ConnectionSettings settings;
        settings.server = QStringLiteral("ag-listener");
        settings.multiSubnetFailover = true;
        // The extra attribute comes last, after a string otherwise built as by default.
        QCOMPARE(BuildConnectionString(settings),
                 QStringLiteral("DRIVER={SQL Server};SERVER=ag-listener,8033;UID=;PWD=;"
                                "DATABASE=RovaZA;CONNECTION_TIMEOUT=3;MultiSubnetFailover=Yes;"));
    }

    void postgreSqlString_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected"); // from Database= on
        // No password, no attribute: psqlodbc would take an empty one as given.
        QTest::newRow("no password") << "RovaZA"
                                     << ""
                                     << "Database=RovaZA;Username=tolvane;";
        // The password p;w} has its brace doubled to p;w}} and is then wrapped, which gives three
        // closing braces in a row.
        QTest::newRow("password braced") << "RovaZA"
                                         << "p;w}"
                                         << "Database=RovaZA;Username=tolvane;Password={p;w}}};";
        // psqlodbc keeps braces around a database name as part of the name.
        QTest::newRow("braces in the name as written") << "Rova{Z}A"
                                                       << ""
                                                       << "Database=Rova{Z}A;Username=tolvane;";
        // A semicolon does bring braces around the name, or Username=postgres would be read as an
        // attribute of its own, ahead of the real login.
        QTest::newRow("; in the name adds nothing") << "Rova;Username=postgres"
                                                    << ""
                                                    << "Database={Rova;Username=postgres};"
                                                       "Username=tolvane;";
    }

    void postgreSqlString()
    {
        QFETCH(QString, database);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        // The test database's settings supply the PostgreSQL driver, the login and port 5432; the
        // fields replaced below make the expected text fixed.
        ConnectionSettings settings = TestDatabase::Instance().Settings();
        settings.server = QStringLiteral("/run/tolvane");
        settings.database = database;
        settings.password = password;
        // CommLog=0 and Debug=0 are pinned here as text; noStatementsInTheDriverLog checks their
        // effect on a live session.
        QCOMPARE(BuildConnectionString(settings),
                 "Driver={PostgreSQL Unicode};Servername=/run/tolvane;Port=5432;" + expected +
                     "CommLog=0;Debug=0;UseDeclareFetch=1;Fetch=4096;");
    }

    void postgreSqlHosts_data()
    {
        QTest::addColumn<QString>("server");
        // With an empty list the single port is written as the Port attribute. With a port per
        // host that attribute goes away and the ports move into pqopt, in the order of the hosts.
        QTest::addColumn<QList<int>>("ports"); // one per host, or none
        QTest::addColumn<QString>("expected"); // from Servername= to Database=
        QTest::addColumn<QString>("options");  // after Fetch=
        QTest::newRow("one host as before")
            << "/run/tolvane" << QList<int>{} << "Servername=/run/tolvane;Port=5432;"
            << "";
        // Of several, only the one that takes writes will do.
        QTest::newRow("two hosts, one port")
            << "db1,/run/tolvane" << QList<int>{} << "Servername=db1,/run/tolvane;Port=5432;"
            << "pqopt={target_session_attrs=read-write};";
        // psqlodbc would cut a Port attribute of more than nine characters.
        QTest::newRow("a port per host")
            << "db1,db2,db3" << QList<int>{5432, 5433, 15432} << "Servername=db1,db2,db3;"
            << "pqopt={target_session_attrs=read-write port=5432,5433,15432};";
        // The whole list is braced as one value, with the brace after host=x doubled. It still
        // counts as two hosts, so the read-write condition is added.
        QTest::newRow("; in the list adds nothing")
            << "db1;pqopt={host=x},db2" << QList<int>{}
            << "Servername={db1;pqopt={host=x}},db2};Port=5432;"
            << "pqopt={target_session_attrs=read-write};";
    }

    void postgreSqlHosts()
    {
        QFETCH(QString, server);
        QFETCH(QList<int>, ports);
        QFETCH(QString, expected);
        QFETCH(QString, options);
        ConnectionSettings settings = TestDatabase::Instance().Settings();
        settings.server = server;
        // An empty list here also clears whatever the test settings held, so the single port
        // applies.
        settings.hostPorts.assign(ports.begin(), ports.end());
        settings.database = QStringLiteral("RovaZA");
        QCOMPARE(BuildConnectionString(settings),
                 "Driver={PostgreSQL Unicode};" + expected +
                     "Database=RovaZA;Username=tolvane;CommLog=0;Debug=0;UseDeclareFetch=1;"
                     "Fetch=4096;" +
                     options);
    }

    // The database part of the settings file, as the operator writes it.
    void settingsFile_data()
    {
        QTest::addColumn<QStringList>("lines");
        // In a refused row the port and hostPorts columns are fillers: the test returns before it
        // compares them.
        QTest::addColumn<QString>("server"); // empty: the file is refused
        QTest::addColumn<int>("port");
        QTest::addColumn<QList<int>>("hostPorts");
        // With ",/run/pg" behind it, 250 characters make 258, just over the limit of 255 that the
        // row "hosts too long" is about.
        const QString longHost(250, QLatin1Char('h'));
        QTest::newRow("one host and port")
            << QStringList{"server=/run/pg", "port=5433"} << "/run/pg" << 5433 << QList<int>{};
        QTest::newRow("default port") << QStringList{"server=db"} << "db" << 5432 << QList<int>{};
        // QSettings reads an unquoted list as a list, quoted as one text.
        QTest::newRow("hosts unquoted") << QStringList{"server=db1, /run/pg", "port=5432"}
                                        << "db1,/run/pg" << 5432 << QList<int>{};
        // Spaces around the comma are dropped, so quoted and unquoted lists come out alike.
        QTest::newRow("hosts quoted")
            << QStringList{"server=\"db1 , db2\""} << "db1,db2" << 5432 << QList<int>{};
        // With several ports, the single port field takes the first one and hostPorts holds them
        // all, in host order.
        QTest::newRow("a port per host") << QStringList{"server=db1,db2", "port=5432, 5433"}
                                         << "db1,db2" << 5432 << QList<int>{5432, 5433};
        // The first port is 6432 here, which tells the first entry of the list apart from the
        // default 5432.
        QTest::newRow("ports quoted") << QStringList{"server=db1,db2", "port=\"6432,5433\""}
                                      << "db1,db2" << 6432 << QList<int>{6432, 5433};
        // A list of ports must match the hosts in number. This row and the next miss by one in
        // either direction; a single port, as in "hosts unquoted", serves all hosts.
        QTest::newRow("more ports than hosts")
            << QStringList{"server=db1", "port=5432,5433"} << "" << 0 << QList<int>{};
        QTest::newRow("fewer ports than hosts")
            << QStringList{"server=db1,db2,db3", "port=5432,5433"} << "" << 0 << QList<int>{};
        // One bad entry refuses the file as a whole, rather than being skipped and shifting later
        // ports to the wrong hosts.
        QTest::newRow("port not a number")
            << QStringList{"server=db1,db2", "port=5432,54x"} << "" << 0 << QList<int>{};
        // 65536 is one past the highest TCP port; cut to 16 bits it would turn into 0.
        QTest::newRow("port out of range")
            << QStringList{"server=db1,db2", "port=5432,65536"} << "" << 0 << QList<int>{};
        // libpq would take an empty host for its default socket folder.
        QTest::newRow("empty host") << QStringList{"server=db1,,db2"} << "" << 0 << QList<int>{};
        // psqlodbc would drop what passes 255 bytes, the last hosts with it.
        QTest::newRow("hosts too long")
            << QStringList{"server=" + longHost + ",/run/pg"} << "" << 0 << QList<int>{};
        // QSettings splits the unquoted value at the comma into a list. The file is refused, so
        // the operator hears of it now and not as a failed login later.
        QTest::newRow("password with a comma unquoted")
            << QStringList{"server=db", "password=a,b"} << "" << 0 << QList<int>{};
        QTest::newRow("password with a comma quoted")
            << QStringList{"server=db", "password=\"a,b\""} << "db" << 5432 << QList<int>{};
        // The C++ literal puts a backslash, a zero and an x in the file, and QSettings reads the
        // first two as a NUL character. In a C string the list would end there.
        QTest::newRow("NUL in a host list")
            << QStringList{"server=db1,db2\\0x"} << "" << 0 << QList<int>{};
    }

    void settingsFile()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, server);
        QFETCH(int, port);
        QFETCH(QList<int>, hostPorts);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("Tolvane.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Owner only, whatever the umask gave the new file, and set before any content is written.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(("[database]\nprofile=postgresql\n" + lines.join('\n') + '\n').toUtf8());
        // Load opens the file by name, so what is still buffered has to reach the disk first.
        file.close();
        DeploymentSettings settings;
        QString error;
        const bool loaded = DeploymentSettings::Load(file.fileName(), &settings, &error);
        // An empty server column stands for a refusal, so this one comparison covers both
        // outcomes.
        QCOMPARE(loaded, !server.isEmpty());
        if (!loaded) {
            // A refusal has to come with a reason for the operator.
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(settings.connection.server, server);
        QCOMPARE(settings.connection.port, port);
        // Copied into a QList so that both sides have the type of the test column.
        QCOMPARE(
            QList<int>(settings.connection.hostPorts.begin(), settings.connection.hostPorts.end()),
            hostPorts);
    }

    // A host that does not answer gets its share of the login timeout, and
    // the next host is tried: the session still lands, with each host on
    // its own port, on the one that takes writes.
    void silentHostHoldsOnlyItsShare()
    {
        const SilentHost silent;
        QVERIFY(silent.Port() > 0);
        ConnectionSettings settings = TestDatabase::Instance().Settings();
        settings.server = QStringLiteral("127.0.0.1,") + settings.server;
        settings.hostPorts = {silent.Port(), 5432};
        settings.loginTimeout = 6;
        CDatabaseSession session;
        session.SetConnectionSettings(settings);
        QElapsedTimer clock;
        clock.start();
        session.ConnectDatabase();
        const qint64 elapsed = clock.elapsed();
        QVERIFY(session.IsConnected());
        // libpq waits up to its whole timeout on each host it tries.
        QVERIFY2(elapsed < 4000, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed > 1000, qPrintable(QString::number(elapsed)));
        CStatement statement(session);
        statement.BindColumns({ColumnType::Text});
        QVERIFY(SQL_SUCCEEDED(session.ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("current_database")))));
        QVERIFY(statement.Fetch());
        QCOMPARE(statement.Text(1), TestDatabase::Instance().Name());
        statement.Close();
        session.DisconnectDatabase();
    }

    void psqlOdbcReadsTheValuesWhole()
    {
        // A database whose name holds braces, and a password that would name
        // another database if its braces were misread: the session must land
        // in the first one. (Local connections are trusted, so the password
        // itself is not checked.)
        const TestDatabase& db = TestDatabase::Instance();
        const QString name =
            QStringLiteral("t_conn {%1}x}").arg(QCoreApplication::applicationPid());
        QVERIFY(RunPgTool(db.SocketDir(), QStringLiteral("createdb"),
                          {QStringLiteral("-O"), QStringLiteral("tolvane"), name}));
        const auto drop = qScopeGuard([&] {
            RunPgTool(db.SocketDir(), QStringLiteral("dropdb"),
                      {QStringLiteral("--if-exists"), QStringLiteral("--force"), name});
        });

        ConnectionSettings settings = db.Settings();
        settings.database = name;
        settings.password = QStringLiteral("pw};Database=%1;{").arg(db.Name());
        CDatabaseSession session;
        session.SetConnectionSettings(settings);
        session.ConnectDatabase();
        QVERIFY(session.IsConnected());
        CStatement statement(session);
        statement.BindColumns({ColumnType::Text});
        QVERIFY(SQL_SUCCEEDED(session.ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("current_database")))));
        QVERIFY(statement.Fetch());
        QCOMPARE(statement.Text(1), name);
        statement.Close();
        session.DisconnectDatabase();
    }

    // Debian registers psqlodbc with its communication log on, and a
    // session's log would then hold every statement and the connection's
    // parameters, in a file anyone can read in the temporary folder.
    void noStatementsInTheDriverLog()
    {
        // The \D before the process id demands a character that is no digit, so id 123 does not
        // pick up the log of process 5123.
        const QRegularExpression ours(
            QStringLiteral("^psqlodbc_.*\\D%1\\.log$").arg(QCoreApplication::applicationPid()));
        // Joins the text of this process's logs. No log at all gives an empty string, which
        // passes, and a file that cannot be opened adds nothing. The tests before this one ran
        // under the same process id, so their sessions' logs are searched too.
        const auto logged = [&] {
            QString text;
            const QDir folder(QStringLiteral("/tmp"));
            for (const QString& name : folder.entryList(QDir::Files))
                if (ours.match(name).hasMatch()) {
                    QFile file(folder.filePath(name));
                    if (file.open(QIODevice::ReadOnly))
                        text += QString::fromUtf8(file.readAll());
                }
            return text;
        };
        CDatabaseSession session;
        QVERIFY(OpenTestSession(session));
        // The call must succeed, or its absence from the log would mean nothing: 1 shows that the
        // statement went through the driver and was answered.
        QCOMPARE(session.ExecuteProcedureReturn(ProcedureCall(
                     "bp_Login", {QStringLiteral("demo"), QStringLiteral("demo1234")})),
                 1);
        // Read only after the disconnect, so the search covers the session's whole life, its end
        // included.
        session.DisconnectDatabase();
        const QString log = logged();
        // Two traces are looked for: the procedure's name gives away logged statements, and the
        // libpq connect call gives away logged connection parameters. On failure the log itself is
        // printed.
        QVERIFY2(!log.contains(QStringLiteral("bp_Login")) &&
                     !log.contains(QStringLiteral("PQconnectdbParams")),
                 qPrintable(log));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestConnectionSettings)
#include "tst_connectionsettings.moc"
