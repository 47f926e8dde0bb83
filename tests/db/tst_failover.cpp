// The console on a primary with a synchronous standby, through the real
// session and the real shop editor: a save the primary acknowledged survives
// the primary's crash, a save during the failover fails once and keeps what
// was typed, the next one reaches the promoted standby on its own, and a
// standby that is still one is never written to.
#include "app/Appearance.h"
#include "app/KoreanLanguage.h"
#include "app/TolvaneApp.h"
#include "db/Statement.h"
#include "dialogs/DlgCompanyInfo.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/ModalDriver.h"
#include "support/PgCluster.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <utility>

#include <csignal>

namespace {

const QString kDatabase = QStringLiteral("failover");
const QString kCannotConnect = QStringLiteral("서버에 접속할수 없습니다.");

// Runs SQL on one server, as the database's owner unless another login is
// named; its rows, "|" between columns, or a null text when it fails.
QString Query(const PgCluster& server, const QString& sql, const QString& user = kOwnerRole)
{
    QString rows;
    if (!server.Query(kDatabase, sql, &rows, user))
        return QString();
    // Never null, even when no row came back.
    return rows.isNull() ? QStringLiteral("") : rows;
}

QString Shops(const PgCluster& server, const QString& name)
{
    return Query(server, QStringLiteral("SELECT count(*) FROM shops WHERE shop_name = '%1'")
                             .arg(name)); // the test's own fixed names
}

// What the operator typed in the editor, control by control.
QStringList Typed(const QWidget* dialog)
{
    QStringList fields;
    for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        if (!edit->isReadOnly())
            fields << edit->objectName() + QLatin1Char('=') + edit->text();
    for (const QPlainTextEdit* edit : dialog->findChildren<QPlainTextEdit*>())
        fields << edit->objectName() + QLatin1Char('=') + edit->toPlainText();
    for (const QComboBox* chooser : dialog->findChildren<QComboBox*>())
        fields << chooser->objectName() + QLatin1Char('=') + chooser->currentText();
    return fields;
}

// A new shop typed into the shop editor, not yet saved.
std::unique_ptr<CDlgCompanyInfo> TypedShop(const QString& name)
{
    auto dialog = std::make_unique<CDlgCompanyInfo>();
    dialog->show();
    Item<QLineEdit>(dialog.get(), CDlgCompanyInfo::IDC_SHOP_NAME)->setText(name);
    Item<QLineEdit>(dialog.get(), CDlgCompanyInfo::IDC_PHONE)->setText(QStringLiteral("025550199"));
    Item<QLineEdit>(dialog.get(), CDlgCompanyInfo::IDC_OWNER)->setText(QStringLiteral("한지원"));
    Item<QLineEdit>(dialog.get(), CDlgCompanyInfo::IDC_FEE)->setText(QStringLiteral("1500"));
    Item<QPlainTextEdit>(dialog.get(), CDlgCompanyInfo::IDC_MEMO)
        ->setPlainText(QStringLiteral("장애 조치 중에 적은 메모"));
    Item<QComboBox>(dialog.get(), CDlgCompanyInfo::IDC_CATEGORY)->setCurrentIndex(2);
    return dialog;
}

void Save(QDialog* dialog)
{
    Item<QPushButton>(dialog, CDlgCompanyInfo::IDC_SAVE)->click();
}

} // namespace

class TestFailover : public QObject
{
    Q_OBJECT

private:
    // Two clusters that swap roles at each failover; the console's setting
    // lists them in a fixed order, so either may be the first one it finds.
    PgCluster m_first;
    PgCluster m_second;
    PgCluster* m_pPrimary = &m_first;
    PgCluster* m_pStandby = &m_second;
    bool m_bPrimaryDown = false;
    // A former primary still running beside the new one, to be made its
    // standby.
    bool m_bStandbyStale = false;
    std::unique_ptr<LoadedDocument> m_doc;

    // The primary crashes; the standby, still one, takes no writes.
    void KillPrimary()
    {
        QVERIFY(m_pPrimary->Kill());
        m_bPrimaryDown = true;
    }

    // The standby becomes the primary; the old primary is made its
    // synchronous standby again, from a fresh copy.
    void Failover()
    {
        QVERIFY(m_pStandby->Promote());
        std::swap(m_pPrimary, m_pStandby);
        m_bPrimaryDown = false;
        QVERIFY(m_pStandby->StartAsReplicaOf(*m_pPrimary));
    }

    // True once the console has no session on the standby. The driver
    // looks at each host in turn, and one it passed over may take a moment
    // to end its side; a session the console kept would stay.
    bool NoConsoleSessionOnStandby() const
    {
        return !Query(*m_pStandby,
                      QStringLiteral("DO $$ BEGIN FOR i IN 1..300 LOOP "
                                     "IF NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE "
                                     "usename = 'tolvane' AND pid <> pg_backend_pid()) THEN "
                                     "RETURN; END IF; PERFORM pg_sleep(0.01); "
                                     "PERFORM pg_stat_clear_snapshot(); END LOOP; "
                                     "RAISE 'the console has a session on the standby'; END $$"))
                    .isNull();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_first.Start());
        QVERIFY(m_first.CreateReferenceDatabase(kDatabase));
        QVERIFY(m_second.StartAsReplicaOf(m_first));

        ApplyConsoleAppearance();
        InstallKoreanLanguage();
        EnsureUtf8CharacterLocale();
        ConnectionSettings settings;
        settings.profile = ServerProfile::PostgreSql;
        settings.driver = QStringLiteral("PostgreSQL Unicode");
        // The standby first: the session must pass over it.
        settings.server = m_second.SocketDir() + QLatin1Char(',') + m_first.SocketDir();
        settings.port = 5432;
        settings.login = QStringLiteral("tolvane");
        settings.database = kDatabase;
        settings.queryTimeout = 2;
        ApplicationSession().SetConnectionSettings(settings);
    }

    void init()
    {
        // Every case starts with the console on the primary, as after start-up.
        ApplicationSession().DisconnectDatabase();
        ApplicationSession().ConnectDatabase();
        QVERIFY(ApplicationSession().IsConnected());
        // Logged in once; every later connection binds the operator again.
        if (ApplicationSession().Operator().isEmpty())
            QVERIFY(LogInTestOperator(ApplicationSession()));
        QVERIFY(NoConsoleSessionOnStandby());
        if (!m_doc)
            m_doc = std::make_unique<LoadedDocument>();
    }

    void cleanup()
    {
        if (m_bPrimaryDown)
            Failover();
        if (std::exchange(m_bStandbyStale, false))
            QVERIFY(m_pStandby->StartAsReplicaOf(*m_pPrimary));
    }

    void cleanupTestCase()
    {
        m_doc.reset();
        ApplicationSession().DisconnectDatabase();
    }

    // A save the editor reported as done is on the standby before the
    // operator hears of it: the promoted standby has it after a crash.
    void acknowledgedSaveSurvivesTheCrash()
    {
        const QString name = QStringLiteral("장애 조치 가게 1");
        MessageBoxRecorder boxes;
        ModalDriver driver;
        auto dialog = TypedShop(name);
        Save(dialog.get());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY2(boxes.Boxes().empty(), qPrintable(boxes.Texts().join(" / ")));

        KillPrimary();
        Failover();
        QCOMPARE(Shops(*m_pPrimary, name), QStringLiteral("1"));
    }

    // The save that finds the primary gone fails once and keeps the editor
    // as typed; pressed again once the standby is promoted, it is stored
    // there, and the session goes on without a restart.
    void saveDuringFailoverKeepsTheEditor()
    {
        const QString name = QStringLiteral("장애 조치 가게 2");
        MessageBoxRecorder boxes;
        ModalDriver driver;
        auto dialog = TypedShop(name);
        const QStringList typed = Typed(dialog.get());

        KillPrimary();
        Save(dialog.get());
        QCOMPARE(boxes.Texts(), QStringList{kCannotConnect});
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(Typed(dialog.get()), typed);

        Failover();
        boxes.Clear();
        WaitPastDoubleClick();
        Save(dialog.get());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY2(boxes.Boxes().empty(), qPrintable(boxes.Texts().join(" / ")));
        QCOMPARE(Shops(*m_pPrimary, name), QStringLiteral("1"));
        // Recorded under the operator who logged in on the old primary,
        // bound again on the new one without the password.
        QCOMPARE(Query(*m_pPrimary, QStringLiteral("SELECT operator_id || ' ' || database_user "
                                                   "FROM change_history WHERE table_name = "
                                                   "'shops' AND action = 'insert' AND "
                                                   "after_values ->> 'shop_name' = '%1'")
                                        .arg(name)),
                 QStringLiteral("demo tolvane"));

        // A later call on the same session: the shop read back into the editor.
        const int code = Query(*m_pPrimary, QStringLiteral("SELECT shop_code FROM shops WHERE "
                                                           "shop_name = '%1'")
                                                .arg(name))
                             .toInt();
        QVERIFY(code > 0);
        CDlgCompanyInfo reopened;
        reopened.m_nShopCode = code;
        reopened.show();
        QCOMPARE(Item<QLineEdit>(&reopened, CDlgCompanyInfo::IDC_SHOP_NAME)->text(), name);
        QCOMPARE(Item<QPlainTextEdit>(&reopened, CDlgCompanyInfo::IDC_MEMO)->toPlainText(),
                 QStringLiteral("장애 조치 중에 적은 메모"));
        QVERIFY2(boxes.Boxes().empty(), qPrintable(boxes.Texts().join(" / ")));
    }

    // With the primary gone and the standby not yet promoted, the console
    // finds nowhere to write: the save fails at once, without a session on
    // the standby.
    void unpromotedStandbyIsNotWritten()
    {
        const QString name = QStringLiteral("장애 조치 가게 3");
        MessageBoxRecorder boxes;
        ModalDriver driver;
        auto dialog = TypedShop(name);

        KillPrimary();
        for (int attempt = 0; attempt < 2; ++attempt) {
            boxes.Clear();
            WaitPastDoubleClick();
            QElapsedTimer clock;
            clock.start();
            Save(dialog.get());
            const qint64 elapsed = clock.elapsed();
            QVERIFY2(elapsed < 1000 * ApplicationSession().GetConnectionSettings().loginTimeout,
                     qPrintable(QString::number(elapsed)));
            // One box for the press: the server is away.
            QCOMPARE(boxes.Texts(), QStringList{kCannotConnect});
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            QVERIFY(NoConsoleSessionOnStandby());
        }
        QCOMPARE(Shops(*m_pStandby, name), QStringLiteral("0"));
    }

    // The primary's server process hangs under a call while the standby is
    // promoted (the old primary not dead, as after a cut-off network): the
    // session gives up on the call and reopens on the new primary, where
    // the number of the process it left behind may be another console's
    // session. Nothing is ended there.
    void hungProcessIsNotEndedOnTheNewPrimary()
    {
        ConnectionSettings settings = ApplicationSession().GetConnectionSettings();
        settings.server = m_pStandby->SocketDir() + QLatin1Char(',') + m_pPrimary->SocketDir();
        settings.queryTimeout = 1;
        MessageBoxRecorder boxes;
        CDatabaseSession session;
        session.SetConnectionSettings(settings);
        session.ConnectDatabase();
        QVERIFY(session.IsConnected());
        const int backend = session.ExecuteProcedureReturn(ProcedureCall("pg_backend_pid"));
        QVERIFY(backend > 0);
        QCOMPARE(kill(pid_t(backend), SIGSTOP), 0);
        auto resume = qScopeGuard([backend] { kill(pid_t(backend), SIGCONT); });

        QVERIFY(m_pStandby->Promote());
        PgCluster* const promoted = m_pStandby;
        std::swap(m_pPrimary, m_pStandby);
        m_bStandbyStale = true;
        // Every statement of the console's login on the new primary goes to
        // its log from here on.
        QFile log(promoted->Folder() + QStringLiteral("/server.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.seek(log.size());
        QVERIFY(!Query(*promoted, QStringLiteral("ALTER ROLE tolvane SET log_statement = 'all'"),
                       QStringLiteral("postgres"))
                     .isNull());

        CStatement statement(session);
        statement.BindColumns({ColumnType::Short, ColumnType::Text});
        QVERIFY(
            !SQL_SUCCEEDED(session.ExecuteProcedure(statement, ProcedureCall("bp_InitCategory"))));
        QVERIFY(session.IsConnected());
        statement.Close();
        QVERIFY(session.ExecuteProcedureReturn(ProcedureCall("pg_backend_pid")) > 0);
        session.DisconnectDatabase();
        QVERIFY(!Query(*promoted, QStringLiteral("ALTER ROLE tolvane RESET log_statement"),
                       QStringLiteral("postgres"))
                     .isNull());

        const QString statements = QString::fromUtf8(log.readAll());
        QVERIFY2(statements.contains(QStringLiteral("pg_backend_pid")), qPrintable(statements));
        QVERIFY2(!statements.contains(QStringLiteral("pg_terminate_backend")),
                 qPrintable(statements));
    }
};

QTEST_MAIN(TestFailover)
#include "tst_failover.moc"
