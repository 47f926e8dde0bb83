// The console's side of the access records, on the reference database: a
// list of customers' personal data leaves the console (a file, several rows
// copied) only once the operator has given a reason and the database has
// recorded it; without the `export` right the saves and copies of several
// rows are disabled, the right named; "접속 기록" shows the records newest
// first, filters them and brings older ones on "더 보기".
#include "app/MainFrame.h"
#include "app/RibbonBar.h"
#include "app/RibbonTab.h"
#include "app/TolvaneApp.h"
#include "dialogs/DlgAccessLog.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/ExportReason.h"
#include "support/ListWait.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "views/ViewCustomer.h"
#include "views/ViewShop.h"
#include "widgets/CommandIds.h"
#include "widgets/FileDialog.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString kDemo = QStringLiteral("demo");
const QString kDemoPassword = QStringLiteral("demo1234");
// An operator who reads customers but may not take them away.
const QString kReader = QStringLiteral("reader39");
const QString kReaderPassword = QStringLiteral("Reader-pass1");
// The operator of the fixture's access records.
const QString kTried = QStringLiteral("tried39");

QString Owner(const QString& sql)
{
    return QueryRowsOrError(sql);
}

QString Mark()
{
    return Owner(QStringLiteral("SELECT coalesce(max(access_code), 0) FROM access_log"));
}

// The exports recorded after `mark`: operator, task, rows, detail, reason.
QString ExportsAfter(const QString& mark)
{
    return Owner(QStringLiteral("SELECT operator_id, task, subject_count, detail, reason "
                                "FROM access_log WHERE access_code > %1 "
                                "AND task IN ('다운로드', '출력') ORDER BY access_code")
                     .arg(mark));
}

// The grid's context menu: each entry's text, whether it is enabled, and
// its tooltip; closed without a choice.
struct MenuEntry
{
    QString text;
    bool enabled;
    QString toolTip;
};
QList<MenuEntry> ContextMenu(CReportGrid& grid)
{
    QList<MenuEntry> entries;
    QTimer::singleShot(0, &grid, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            entries << MenuEntry{action->text(), action->isEnabled(), action->toolTip()};
        menu->close();
    });
    const QPoint at = grid.visualRect(grid.model()->index(0, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &event);
    return entries;
}

void SelectRows(CReportGrid& grid, int count)
{
    grid.clearSelection();
    for (int row = 0; row < count; ++row)
        grid.selectionModel()->select(grid.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int LineCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().trimmed().split('\n').size();
}

} // namespace

class TestAccessRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Asia/Seoul");
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO operators (operator_id, password_hash, name) "
                           "VALUES ('%1', crypt('%2', gen_salt('bf', 4)), '열람자')")
                .arg(kReader, kReaderPassword)));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO operator_rights (operator_id, right_code) "
                           "VALUES ('%1', 'customers')")
                .arg(kReader)));
        // Records of another operator: 1,050 failed logins on 2026-12-15 and
        // three downloads on 2026-12-20 (12:00 in Seoul), older than the
        // records this program makes.
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral(
                "INSERT INTO access_log (recorded_at, operator_id, client_address, workstation, "
                "task, subject_count, detail) "
                "SELECT '2026-12-15 03:00:00+00'::timestamptz + n * interval '1 second', '%1', "
                "'10.0.0.39', 'desk-39', '로그인 실패', 0, 'try ' || n "
                "FROM generate_series(1, 1050) n")
                .arg(kTried)));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO access_log (recorded_at, operator_id, client_address, "
                           "workstation, task, subject_count, detail, reason) "
                           "SELECT '2026-12-20 03:00:00+00', '%1', '10.0.0.39', 'desk-39', "
                           "'다운로드', 5, 'list ' || n, '업무 보고' FROM generate_series(1, 3) n")
                .arg(kTried)));
        QVERIFY(ConnectApplication());
        m_doc = std::make_unique<LoadedDocument>();
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1200, 800);
        m_frame->show();
        m_frame->SwitchView(ID_TAB_CUSTOMER);
        m_view = qobject_cast<CViewCustomer*>(m_frame->FindView(ID_TAB_CUSTOMER));
        QVERIFY(m_view);
        QVERIFY(WaitForLists());
        QVERIFY(m_view->m_wndCustomerList->GetRowCount() > 3);
    }

    void cleanupTestCase()
    {
        m_frame.reset();
        m_doc.reset();
    }

    void init() { QCOMPARE(ApplicationSession().LogIn(kDemo, kDemoPassword), 1); }

    // No reason, no file and no record: the dialog cancelled, or 확인
    // pressed without a choice or with 기타 and no words (said, and the
    // dialog stays).
    void saveWithoutAReasonWritesNothing()
    {
        CReportGrid* grid = m_view->m_wndCustomerList;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("customers.csv"));
        FileDialogRecorder files;
        MessageBoxRecorder boxes;
        ModalDriver driver;
        QStringList told;
        driver.handlers["CExportReasonDialog"] = [&](QDialog* dialog) {
            auto* ok = Item<QPushButton>(dialog, CExportReasonDialog::IDOK);
            ok->click();
            Item<QComboBox>(dialog, CExportReasonDialog::IDC_REASON)->setCurrentIndex(3);
            ok->click();
            told = boxes.Texts();
            QVERIFY(dialog->isVisible());
            dialog->reject();
        };
        const QString mark = Mark();
        files.SetNextAnswer(path);
        QVERIFY(!grid->SaveShownAsCsv());
        QCOMPARE(driver.seen, QStringList{"CExportReasonDialog"});
        QCOMPARE(told, (QStringList{"내보내기 사유를 선택하십시오.",
                                    "기타 사유의 상세 내용을 입력하십시오."}));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(ExportsAfter(mark), QString());
    }

    // With a reason: the record (list, rows, columns, file, reason), then
    // the file, through the ribbon's save and Ctrl+S alike.
    void saveWithAReasonRecordsItAndWrites()
    {
        CReportGrid* grid = m_view->m_wndCustomerList;
        QTemporaryDir dir;
        FileDialogRecorder files;
        MessageBoxRecorder boxes;
        ModalDriver driver;
        QString what;
        AnswerExportReason(driver, 3, QStringLiteral("  감사 대응   자료 "), &what);
        const QString rows = QString::number(grid->GetRowCount());

        const QString csv = dir.filePath(QStringLiteral("customers.csv"));
        files.SetNextAnswer(csv);
        QString mark = Mark();
        grid->setFocus();
        QTest::mouseClick(m_frame->m_pRibbonBar->FindTab(ID_TAB_CUSTOMER)
                              ->findChild<QWidget*>(QString::number(ID_EXPORT_CSV)),
                          Qt::LeftButton);
        QCOMPARE(LineCount(csv), grid->GetRowCount() + 1);
        QCOMPARE(what, QStringLiteral("고객 목록 %1건을 파일로 저장합니다.")
                           .arg(QLocale(QLocale::English).toString(grid->GetRowCount())));
        QCOMPARE(ExportsAfter(mark),
                 QStringLiteral("demo|다운로드|%1|고객 목록; %1 rows; columns: 코드, 고객명, "
                                "휴대폰, 이용건수, 전화건수, 적립금, 등록일, 최근이용일, 주소, "
                                "메모, 이메일; file: %2|기타: 감사 대응 자료")
                     .arg(rows, csv));

        // The columns as shown: one hidden is not in the file nor the record.
        grid->horizontalHeader()->hideSection(10);
        const QString xlsx = dir.filePath(QStringLiteral("customers.xlsx"));
        files.SetNextAnswer(xlsx);
        AnswerExportReason(driver, 0);
        mark = Mark();
        QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
        grid->horizontalHeader()->showSection(10);
        QVERIFY(QFileInfo(xlsx).size() > 0);
        QCOMPARE(ExportsAfter(mark),
                 QStringLiteral("demo|다운로드|%1|고객 목록; %1 rows; columns: 코드, 고객명, "
                                "휴대폰, 이용건수, 전화건수, 적립금, 등록일, 최근이용일, 주소, "
                                "메모; file: %2|고객 문의 응대")
                     .arg(rows, xlsx));
        QCOMPARE(driver.seen.size(), 2);
        QCOMPARE(boxes.Texts(), QStringList());
    }

    // Several rows copied are recorded as 출력 with their reason; one row is
    // what an operator passes on answering a call, and goes as before.
    void copiesOfSeveralRowsAreRecorded()
    {
        CReportGrid* grid = m_view->m_wndCustomerList;
        MessageBoxRecorder boxes;
        ModalDriver driver;
        AnswerExportReason(driver, 1);
        QGuiApplication::clipboard()->clear();
        const QString mark = Mark();
        SelectRows(*grid, 3);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text().trimmed().split('\n').size(), 3);
        QCOMPARE(ExportsAfter(mark),
                 QStringLiteral("demo|출력|3|고객 목록; 3 rows; columns: 코드, 고객명, 휴대폰, "
                                "이용건수, 전화건수, 적립금, 등록일, 최근이용일, 주소, 메모, "
                                "이메일; copied|이벤트·안내 발송"));

        // Cancelled: nothing copied, nothing recorded.
        driver.handlers.clear();
        QGuiApplication::clipboard()->clear();
        const QString second = Mark();
        grid->CopySelectedRows();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QCOMPARE(ExportsAfter(second), QString());

        SelectRows(*grid, 1);
        grid->CopySelectedRows();
        QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
        QCOMPARE(driver.seen.size(), 2);
        QCOMPARE(ExportsAfter(second), QString());
    }

    // A record the database refuses (the right taken away while the console
    // runs) writes no file and says why in the database's words.
    void aRefusedRecordWritesNothing()
    {
        QVERIFY(TestDatabase::Instance().Exec(QStringLiteral(
            "DELETE FROM operator_rights WHERE operator_id = 'demo' AND right_code = 'export'")));
        const auto restore = qScopeGuard([] {
            TestDatabase::Instance().Exec(QStringLiteral(
                "INSERT INTO operator_rights (operator_id, right_code) VALUES ('demo', 'export')"));
        });
        CReportGrid* grid = m_view->m_wndCustomerList;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("customers.csv"));
        FileDialogRecorder files;
        MessageBoxRecorder boxes;
        ModalDriver driver;
        AnswerExportReason(driver, 2);
        files.SetNextAnswer(path);
        const QString mark = Mark();
        QVERIFY(!grid->SaveShownAsCsv());
        QCOMPARE(driver.seen, QStringList{"CExportReasonDialog"});
        QCOMPARE(boxes.Texts(), QStringList{"권한이 없습니다: 내보내기"});
        QVERIFY(!QFile::exists(path));
        QCOMPARE(ExportsAfter(mark), QString());
    }

    // Without the right the saves and copies of several rows are disabled,
    // the right named; the keys say so and nothing is asked or written. One
    // row still copies; the shops' lists save as before.
    void withoutTheRightSavesAndCopiesAreDisabled()
    {
        QCOMPARE(ApplicationSession().LogIn(kReader, kReaderPassword), 1);
        m_frame->ApplyOperatorRights();
        const auto back = qScopeGuard([this] {
            ApplicationSession().LogIn(kDemo, kDemoPassword);
            m_frame->ApplyOperatorRights();
        });
        CReportGrid* grid = m_view->m_wndCustomerList;
        FileDialogRecorder files;
        MessageBoxRecorder boxes;
        ModalDriver driver;
        const QString refusal = QStringLiteral("권한이 없습니다: 내보내기");

        SelectRows(*grid, 2);
        QList<MenuEntry> menu = ContextMenu(*grid);
        QCOMPARE(menu.size(), 3);
        for (const MenuEntry& entry : menu) {
            QVERIFY2(!entry.enabled, qPrintable(entry.text));
            QCOMPARE(entry.toolTip, refusal);
        }
        SelectRows(*grid, 1);
        menu = ContextMenu(*grid);
        QCOMPARE(menu.at(2).text, QStringLiteral("복사"));
        QVERIFY(menu.at(2).enabled);
        QVERIFY(!menu.at(0).enabled);

        for (const int command : {int(ID_EXPORT_EXCEL), int(ID_EXPORT_CSV)}) {
            auto* customers = m_frame->m_pRibbonBar->FindTab(ID_TAB_CUSTOMER)
                                  ->findChild<QWidget*>(QString::number(command));
            QVERIFY(!customers->isEnabled());
            QCOMPARE(customers->toolTip(), refusal);
            QVERIFY(m_frame->m_pRibbonBar->FindTab(ID_TAB_SHOP)
                        ->findChild<QWidget*>(QString::number(command))
                        ->isEnabled());
        }

        const QString mark = Mark();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
        SelectRows(*grid, 2);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(boxes.Texts(), QStringList(2, refusal));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        SelectRows(*grid, 1);
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
        QCOMPARE(files.Count(), 0);
        QCOMPARE(driver.seen, QStringList());
        QCOMPARE(ExportsAfter(mark), QString());

        // A list of shops is no one's personal data.
        CReportGrid* shops = m_frame->GetShopView()->findChild<CReportGrid*>();
        QVERIFY(shops && !shops->HoldsPersonalData());
        QVERIFY(grid->HoldsPersonalData());

        // Nor may this operator read the access records.
        auto* accessLog = m_frame->findChild<QAction*>(QString::number(ID_ACCESS_LOG));
        QVERIFY(accessLog);
        QVERIFY(!accessLog->isEnabled());
        QCOMPARE(accessLog->toolTip(), QStringLiteral("권한이 없습니다: 접속기록"));
    }

    // The newest 1,000 first, in the console's time; filtered by operator,
    // task and period; "더 보기" brings the older ones until none remain.
    void accessLogShowsTheNewestAndOlderOnRequest()
    {
        MessageBoxRecorder boxes;
        ModalDriver driver;
        auto* action = m_frame->findChild<QAction*>(QString::number(ID_ACCESS_LOG));
        QVERIFY(action && action->isEnabled());
        const QString newest = Mark();
        bool checked = false;
        driver.handlers["CDlgAccessLog"] = [&](QDialog* dialog) {
            auto* log = static_cast<CDlgAccessLog*>(dialog);
            CReportGrid* grid = log->m_wndAccessList;
            QVERIFY(WaitForLists());
            QCOMPARE(grid->GetRowCount(), CDlgAccessLog::kPageSize);
            QCOMPARE(grid->GetRowRecord(0)->GetKey(), newest.toLongLong());
            QVERIFY(Item<QPushButton>(dialog, CDlgAccessLog::IDC_MORE)->isEnabled());
            checked = true;
            dialog->reject();
        };
        action->trigger();
        QVERIFY(checked);

        CDlgAccessLog log;
        QVERIFY(ShowActive(&log));
        QVERIFY(WaitForLists());
        CReportGrid* grid = log.m_wndAccessList;
        auto* more = Item<QPushButton>(log, CDlgAccessLog::IDC_MORE);
        Item<QLineEdit>(log, CDlgAccessLog::IDC_OPERATOR)->setText(kTried);
        auto* task = Item<QComboBox>(log, CDlgAccessLog::IDC_TASK);
        task->setCurrentText(QStringLiteral("다운로드"));
        QTest::keyClick(Item<QLineEdit>(log, CDlgAccessLog::IDC_OPERATOR), Qt::Key_Return);
        QVERIFY(WaitForLists());
        QCOMPARE(grid->GetRowCount(), 3);
        QStringList cells;
        for (int item = 0; item < 9; ++item)
            cells << grid->GetRowRecord(0)->GetItem(item)->GetCaption();
        QCOMPARE(cells, (QStringList{"2026-12-20 12:00:00", kTried, "10.0.0.39", "desk-39",
                                     "다운로드", "5", "", "list 3", "업무 보고"}));
        QVERIFY(!more->isEnabled());

        // The failed logins: 1,000, then the 50 older.
        task->setCurrentText(QStringLiteral("로그인 실패"));
        QVERIFY(log.LoadAccessLog());
        QVERIFY(WaitForLists());
        QCOMPARE(grid->GetRowCount(), 1000);
        QCOMPARE(grid->GetRowRecord(0)->GetItem(7)->GetCaption(), QStringLiteral("try 1050"));
        QVERIFY(more->isEnabled());
        more->click();
        QVERIFY(WaitForLists());
        QCOMPARE(grid->GetRowCount(), 1050);
        QCOMPARE(grid->GetRowRecord(999)->GetItem(7)->GetCaption(), QStringLiteral("try 51"));
        QCOMPARE(grid->GetRowRecord(1049)->GetItem(7)->GetCaption(), QStringLiteral("try 1"));
        QCOMPARE(grid->GetRowRecord(1049)->GetItem(0)->GetCaption(),
                 QStringLiteral("2026-12-15 12:00:01"));
        QVERIFY(!more->isEnabled());

        // A period: 2026-12-20 alone holds the downloads and no failed login.
        Item<QCheckBox>(log, CDlgAccessLog::IDC_PERIOD)->setChecked(true);
        Item<QDateTimeEdit>(log, CDlgAccessLog::IDC_FROM)->setDate(QDate(2026, 12, 20));
        Item<QDateTimeEdit>(log, CDlgAccessLog::IDC_TO)->setDate(QDate(2026, 12, 20));
        QVERIFY(log.LoadAccessLog());
        QVERIFY(WaitForLists());
        QCOMPARE(grid->GetRowCount(), 0);
        task->setCurrentIndex(0);
        QVERIFY(log.LoadAccessLog());
        QVERIFY(WaitForLists());
        QCOMPARE(grid->GetRowCount(), 3);
        // A period that ends before it starts is said, and nothing read.
        Item<QDateTimeEdit>(log, CDlgAccessLog::IDC_FROM)->setDate(QDate(2026, 12, 21));
        QVERIFY(!log.LoadAccessLog());
        QCOMPARE(boxes.Texts(), QStringList{"기간의 시작일이 종료일보다 늦습니다."});
        QCOMPARE(grid->GetRowCount(), 3);

        // The records are personal data too: a copy of several is recorded.
        AnswerExportReason(driver, 2);
        const QString mark = Mark();
        SelectRows(*grid, 2);
        grid->CopySelectedRows();
        QCOMPARE(ExportsAfter(mark),
                 QStringLiteral("demo|출력|2|접속 기록; 2 rows; columns: 일시, 작업자, 접속지, "
                                "단말기, 작업, 대상 수, 대상, 내용, 사유; copied|업무 보고"));
    }

private:
    std::unique_ptr<LoadedDocument> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    CViewCustomer* m_view = nullptr;
};

QTEST_MAIN(TestAccessRecords)
#include "tst_accessrecords.moc"
