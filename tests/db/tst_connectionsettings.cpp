// Connection strings from the deployment settings: the SQL Server string as
// its drivers read it, and braced values read back by the real driver.
#include "db/ConnectionSettings.h"
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "support/PgCluster.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

class TestConnectionSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QTest::newRow("password with ;") << "db"
                                         << "tolvane"
                                         << "a;DATABASE=master"
                                         << "RovaZA"
                                         << "SERVER=db,8033;UID=tolvane;PWD={a;DATABASE=master};"
                                            "DATABASE=RovaZA;";
        QTest::newRow("password with }") << "db"
                                         << "tolvane"
                                         << "a}b}"
                                         << "RovaZA"
                                         << "SERVER=db,8033;UID=tolvane;PWD={a}}b}}};"
                                            "DATABASE=RovaZA;";
        QTest::newRow("password with ; and }")
            << "db"
            << "tolvane"
            << "x};UID=sa;{"
            << "RovaZA"
            << "SERVER=db,8033;UID=tolvane;PWD={x}};UID=sa;{};DATABASE=RovaZA;";
        QTest::newRow("password opening a brace") << "db"
                                                  << "tolvane"
                                                  << "{pw"
                                                  << "RovaZA"
                                                  << "SERVER=db,8033;UID=tolvane;PWD={{pw};"
                                                     "DATABASE=RovaZA;";
        QTest::newRow("spaces at the ends kept") << "db"
                                                 << " tolvane"
                                                 << "pw "
                                                 << "RovaZA"
                                                 << "SERVER=db,8033;UID={ tolvane};PWD={pw };"
                                                    "DATABASE=RovaZA;";
        QTest::newRow("no password") << "db"
                                     << "tolvane"
                                     << ""
                                     << "RovaZA"
                                     << "SERVER=db,8033;UID=tolvane;PWD=;DATABASE=RovaZA;";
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
        QCOMPARE(BuildConnectionString(settings),
                 "DRIVER={SQL Server};" + expected + "CONNECTION_TIMEOUT=3;");
    }

    void driverNameAlwaysBraced()
    {
        ConnectionSettings settings;
        settings.driver = QStringLiteral("ODBC Driver 18 for SQL Server");
        settings.port = 1433;
        settings.connectionTimeout = 10;
        QCOMPARE(BuildConnectionString(settings),
                 QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER=,1433;UID=;PWD=;"
                                "DATABASE=RovaZA;CONNECTION_TIMEOUT=10;"));
        settings.driver = QStringLiteral("Odd}Driver");
        QVERIFY(BuildConnectionString(settings).startsWith("DRIVER={Odd}}Driver};"));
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
        QTest::newRow("password braced") << "RovaZA"
                                         << "p;w}"
                                         << "Database=RovaZA;Username=tolvane;Password={p;w}}};";
        // psqlodbc keeps braces around a database name as part of the name.
        QTest::newRow("braces in the name as written") << "Rova{Z}A"
                                                       << ""
                                                       << "Database=Rova{Z}A;Username=tolvane;";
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
        ConnectionSettings settings = TestDatabase::Instance().Settings();
        settings.server = QStringLiteral("/run/tolvane");
        settings.database = database;
        settings.password = password;
        QCOMPARE(BuildConnectionString(settings),
                 "Driver={PostgreSQL Unicode};Servername=/run/tolvane;Port=5432;" + expected +
                     "CommLog=0;Debug=0;UseDeclareFetch=1;Fetch=4096;");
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
        session.m_bConnected = session.ConnectDatabase();
        QVERIFY(session.m_bConnected);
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
        const QRegularExpression ours(
            QStringLiteral("^psqlodbc_.*\\D%1\\.log$").arg(QCoreApplication::applicationPid()));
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
        session.SetConnectionSettings(TestDatabase::Instance().Settings());
        session.m_bConnected = session.ConnectDatabase();
        QVERIFY(session.m_bConnected);
        QCOMPARE(session.ExecuteProcedureReturn(ProcedureCall(
                     "bp_Login", {QStringLiteral("demo"), QStringLiteral("demo1234")})),
                 1);
        session.DisconnectDatabase();
        const QString log = logged();
        QVERIFY2(!log.contains(QStringLiteral("bp_Login")) &&
                     !log.contains(QStringLiteral("PQconnectdbParams")),
                 qPrintable(log));
    }
};

QTEST_GUILESS_MAIN(TestConnectionSettings)
#include "tst_connectionsettings.moc"
