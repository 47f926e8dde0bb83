// The customer view on the reference database, inside a real main frame: the
// list, the ribbon's search edit as a filter, and the history commands.
#include "app/MainFrame.h"
#include "app/TolvaneApp.h"
#include "core/records/RecordCustomerInfo.h"
#include "core/report/ReportRecordItem.h"
#include "dialogs/DlgChangeHistory.h"
#include "dialogs/DlgCustomerCallList.h"
#include "dialogs/DlgCustomerCashList.h"
#include "support/AppFixture.h"
#include "support/ListWait.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "views/ViewCustomer.h"
#include "widgets/CommandIds.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

#include <ctime>

namespace {

QStringList Cells(const CReportRecord* record)
{
    QStringList cells;
    for (int item = 0; item < record->GetItemCount(); ++item)
        cells << record->GetItem(item)->GetCaption();
    return cells;
}

// The customer codes of the displayed rows, in display order.
QList<int> ShownCodes(const CReportGrid* grid)
{
    QList<int> codes;
    for (int row = 0; row < grid->GetRowCount(); ++row)
        codes << static_cast<CRecordCustomerInfo*>(grid->GetRowRecord(row))->m_nCustomerCode;
    return codes;
}

const CReportRecord* RecordOf(const CReportGrid* grid, int code)
{
    for (int i = 0; i < grid->GetRecordCount(); ++i)
        if (static_cast<CRecordCustomerInfo*>(grid->GetRecord(i))->m_nCustomerCode == code)
            return grid->GetRecord(i);
    return nullptr;
}

// Replaces the edit's whole text the way an input method commits a word
// (Hangul cannot go through QTest::keyClicks).
void TypeOver(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

void Erase(QLineEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
}

// Customers of this test: one with every column known, one without a last
// order, both with dates outside the years the console shows.
const char* const kSetUp = R"sql(
INSERT INTO customers (customer_code, customer_name, mobile, use_count, point_balance,
                       registered_at, last_used_at, address, memo, email)
VALUES (20001, '필터 가람', '0109990000', 7, -1500, '1950-03-04 05:06:07',
        '2024-02-29 23:59:59', '서울특별시 중구 을지로 1', 'O''Neil 메모', 'garam@example.kr'),
       (20002, '필터 나래', '010-9999-0001', 0, 0, '2150-01-02 03:04:05', NULL, '', '', '');
INSERT INTO calls (customer_code, shop_code, customer_phone, shop_phone)
SELECT 20001, min(shop_code), '0109990000', '0212345678' FROM shops, generate_series(1, 3) g
 GROUP BY g;
)sql";

} // namespace

class TestViewCustomer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LoadedDocument> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    CViewCustomer* m_view = nullptr;

    QLineEdit* SearchEdit() const { return m_frame->m_pEditCustomer; }
    CReportGrid* Grid() const { return m_view->m_wndCustomerList; }

private Q_SLOTS:
    void initTestCase()
    {
        // A console in the service's zone (the test cluster's): the fixture's
        // wall-clock times are shown as written.
        qputenv("TZ", "Asia/Seoul");
        tzset();
        QVERIFY(ConnectApplication());
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kSetUp)));
        m_doc = std::make_unique<LoadedDocument>();
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1200, 800);
        QVERIFY(ShowActive(m_frame.get()));
        m_frame->SwitchView(ID_TAB_CUSTOMER);
        QVERIFY(WaitForLists());
        m_view = qobject_cast<CViewCustomer*>(m_frame->FindView(ID_TAB_CUSTOMER));
        QVERIFY(m_view);
    }

    void cleanupTestCase()
    {
        m_frame.reset();
        m_doc.reset();
    }

    // While the list is read the window goes on: it shows how far the read
    // is, Esc ends it, the list keeps what it showed and the session answers
    // at once; choosing another tab ends a read as well.
    void aLongReadCanBeWatchedAndEnded()
    {
        MessageBoxRecorder boxes;
        const int rowsBefore = Grid()->GetRowCount();
        QVERIFY(rowsBefore > 0);
        auto* progress = m_frame->statusBar()->findChild<QLabel*>(QStringLiteral("readProgress"));
        QVERIFY(progress);
        {
            HeldByAnotherSession locked(
                QStringLiteral("LOCK TABLE customers IN ACCESS EXCLUSIVE MODE"));
            QVERIFY(locked.Held());
            int ticks = 0;
            QString shown;
            QTimer ticker;
            connect(&ticker, &QTimer::timeout, this, [&] {
                ++ticks;
                if (progress->isVisible() && shown.isEmpty()) {
                    shown = progress->text();
                    QTest::keyClick(m_frame.get(), Qt::Key_Escape);
                }
            });
            ticker.start(20);
            m_view->OnCommand(ID_CUSTOMER_SEARCH);
            QVERIFY(WaitForLists());
            ticker.stop();
            QCOMPARE(shown, QStringLiteral("목록을 읽는 중… 0건 (Esc: 중지)"));
            QVERIFY(ticks >= 20);
            QVERIFY(!progress->isVisible());
            QCOMPARE(Grid()->GetRowCount(), rowsBefore);
            QCOMPARE(boxes.Texts(), QStringList());
            QCOMPARE(ExecuteProcedureReturn(ProcedureCall(
                         "bp_Login", {QStringLiteral("demo"), QStringLiteral("demo1234")})),
                     1);

            QTimer::singleShot(700, m_frame.get(), [this] { m_frame->SwitchView(ID_TAB_SHOP); });
            m_view->OnCommand(ID_CUSTOMER_SEARCH);
            QVERIFY(WaitForLists());
            QCOMPARE(Grid()->GetRowCount(), rowsBefore);
            QCOMPARE(boxes.Texts(), QStringList());
        }
        m_frame->SwitchView(ID_TAB_CUSTOMER);
        m_view->OnCommand(ID_CUSTOMER_SEARCH);
        QVERIFY(WaitForLists());
        QCOMPARE(Grid()->GetRowCount(), rowsBefore);
    }

    void firstUpdateListsEveryCustomer()
    {
        const QStringList captions{"코드",     "고객명", "휴대폰", "이용건수",
                                   "전화건수", "적립금", "등록일", "최근이용일",
                                   "주소",     "메모",   "이메일"};
        QCOMPARE(Grid()->GetColumnCount(), captions.size());
        for (int column = 0; column < captions.size(); ++column) {
            QCOMPARE(Grid()->GetColumn(column)->GetCaption(), captions[column]);
            const bool right = column >= 3 && column <= 7;
            QCOMPARE(Grid()->GetColumn(column)->GetAlignment(),
                     right ? Qt::AlignRight : Qt::AlignLeft);
        }
        // 300 demo customers and this test's two; the search edit shows its
        // prompt, which filters nothing and is not its text.
        QCOMPARE(SearchEdit()->text(), QString());
        QCOMPARE(SearchEdit()->placeholderText(), QStringLiteral("검색어"));
        QCOMPARE(Grid()->GetRowCount(), 302);
        QCOMPARE(Grid()->geometry(), m_view->rect());

        const CReportRecord* garam = RecordOf(Grid(), 20001);
        QVERIFY(garam);
        QCOMPARE(Cells(garam), (QStringList{"20001", "필터 가람", "0109990000", "7", "3", "-1500",
                                            "1971-03-04", "2024-02-29", "서울특별시 중구 을지로 1",
                                            "O'Neil 메모", "garam@example.kr"}));
        QCOMPARE(static_cast<const CRecordCustomerInfo*>(garam)->m_strCustomerName,
                 QStringLiteral("필터 가람"));
        // No order yet: no last-use date rather than an invented one.
        const CReportRecord* narae = RecordOf(Grid(), 20002);
        QVERIFY(narae);
        QCOMPARE(Cells(narae).mid(5, 3), (QStringList{"0", "2099-01-02", ""}));

        // A click in the edit and the first word typed: that word alone,
        // filtering at once.
        QTest::mouseClick(SearchEdit(), Qt::LeftButton);
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("필터"));
        QApplication::sendEvent(SearchEdit(), &typed);
        QCOMPARE(SearchEdit()->text(), QStringLiteral("필터"));
        QCOMPARE(ShownCodes(Grid()), (QList<int>{20001, 20002}));
    }

    // The edit filters as the operator types; every word must occur in some
    // column of the row.
    void searchEditFilters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("one word") << "필터" << QList<int>{20001, 20002};
        QTest::newRow("words across columns") << "필터 을지로" << QList<int>{20001};
        QTest::newRow("name and e-mail") << "가람 GARAM@" << QList<int>{20001};
        QTest::newRow("address and memo of a demo customer") << "역삼동 단골" << QList<int>{10001};
        QTest::newRow("no match") << "필터 역삼동" << QList<int>{};
    }

    void searchEditFilters()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, codes);
        TypeOver(SearchEdit(), text);
        QCOMPARE(Grid()->GetFilterText(), text);
        QCOMPARE(ShownCodes(Grid()), codes);
        QCOMPARE(Grid()->GetRecordCount(), 302); // nothing read again
    }

    // The input method's syllable being composed filters as it shows in the
    // edit, before it is committed; Esc (composition cancelled) goes back to
    // the committed text. The edit's own text stays the committed one.
    void composingFiltersAsTheEditShowsIt()
    {
        Erase(SearchEdit());
        // Ctrl+F, wherever the focus is, puts it in the search edit.
        Grid()->setFocus();
        QTest::keyClick(m_frame.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(SearchEdit()->hasFocus());
        const auto compose = [this](const QString& commit, const QString& composing) {
            QInputMethodEvent event(composing, {});
            event.setCommitString(commit);
            QApplication::sendEvent(SearchEdit(), &event);
        };
        compose(QStringLiteral("필"), QStringLiteral("ㅌ"));
        QCOMPARE(Grid()->GetFilterText(), QStringLiteral("필ㅌ"));
        compose(QString(), QStringLiteral("터"));
        QCOMPARE(SearchEdit()->text(), QStringLiteral("필"));
        QCOMPARE(Grid()->GetFilterText(), QStringLiteral("필터"));
        QCOMPARE(ShownCodes(Grid()), (QList<int>{20001, 20002}));
        // Esc: the composition goes, the list follows the committed text.
        compose(QString(), QString());
        QCOMPARE(Grid()->GetFilterText(), QStringLiteral("필"));
        compose(QString(), QStringLiteral("터"));
        compose(QStringLiteral("터"), QString());
        QCOMPARE(SearchEdit()->text(), QStringLiteral("필터"));
        QCOMPARE(Grid()->GetFilterText(), QStringLiteral("필터"));
        Erase(SearchEdit());
        QCOMPARE(Grid()->GetRowCount(), 302);
    }

    void promptLeavesFilterAndClearingShowsAll()
    {
        TypeOver(SearchEdit(), QStringLiteral("필터 을지로"));
        QCOMPARE(ShownCodes(Grid()), QList<int>{20001});
        TypeOver(SearchEdit(), QStringLiteral("검색어"));
        QCOMPARE(Grid()->GetFilterText(), QStringLiteral("필터 을지로"));
        QCOMPARE(ShownCodes(Grid()), QList<int>{20001});
        // Enter in the edit is handled and changes nothing.
        QTest::keyClick(SearchEdit(), Qt::Key_Return);
        QCOMPARE(ShownCodes(Grid()), QList<int>{20001});

        Erase(SearchEdit());
        QCOMPARE(Grid()->GetFilterText(), QString());
        QCOMPARE(Grid()->GetRowCount(), 302);
    }

    void reloadKeepsFilter()
    {
        TypeOver(SearchEdit(), QStringLiteral("필터"));
        QVERIFY(TestDatabase::Instance().Exec(
            "INSERT INTO customers (customer_code, customer_name) VALUES (20003, '필터 다온')"));
        QVERIFY(TestDatabase::Instance().Exec(
            "UPDATE customers SET customer_name = '가람' WHERE customer_code = 20001"));
        // "고객 검색" on the ribbon reads the list again.
        auto* search = m_frame->findChild<QToolButton*>(QString::number(ID_CUSTOMER_SEARCH));
        QVERIFY(search);
        search->click();
        QVERIFY(WaitForLists());
        QCOMPARE(Grid()->GetRecordCount(), 303);
        QCOMPARE(ShownCodes(Grid()), (QList<int>{20002, 20003}));
        Erase(SearchEdit());
        QCOMPARE(Grid()->GetRowCount(), 303);
    }

    void historiesNeedASelectedCustomer()
    {
        Grid()->clearSelection();
        for (const int command : {ID_CUSTOMER_POINTS, ID_CUSTOMER_CALLS, ID_CUSTOMER_CHANGES}) {
            MessageBoxRecorder boxes;
            ModalDriver driver;
            QVERIFY(m_view->OnCommand(command));
            QCOMPARE(boxes.Texts(), QStringList{"선택된 고객이 없습니다."});
            QVERIFY(driver.seen.isEmpty());
        }
    }

    // With several rows selected the first displayed one is the customer.
    void historiesOpenForFirstSelectedRow()
    {
        TypeOver(SearchEdit(), QStringLiteral("필터"));
        QCOMPARE(ShownCodes(Grid()), (QList<int>{20002, 20003}));
        QItemSelectionModel* selection = Grid()->selectionModel();
        selection->select(Grid()->model()->index(1, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(Grid()->model()->index(0, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(int(Grid()->GetSelectedRecords().size()), 2);

        const struct
        {
            int command;
            const char* dialog;
        } cases[] = {{ID_CUSTOMER_POINTS, "CDlgCustomerCashList"},
                     {ID_CUSTOMER_CALLS, "CDlgCustomerCallList"},
                     {ID_CUSTOMER_CHANGES, "CDlgChangeHistory"}};
        for (const auto& c : cases) {
            ModalDriver driver;
            QString handed;
            driver.handlers["CDlgCustomerCashList"] = [&](QDialog* d) {
                auto* history = static_cast<CDlgCustomerCashList*>(d);
                handed =
                    QString::number(history->m_nCustomerCode) + ' ' + history->m_strCustomerName;
                d->reject();
            };
            driver.handlers["CDlgCustomerCallList"] = [&](QDialog* d) {
                auto* history = static_cast<CDlgCustomerCallList*>(d);
                handed =
                    QString::number(history->m_nCustomerCode) + ' ' + history->m_strCustomerName;
                d->reject();
            };
            driver.handlers["CDlgChangeHistory"] = [&](QDialog* d) {
                auto* history = static_cast<CDlgChangeHistory*>(d);
                handed = QString::number(history->m_nCode) + ' ' + history->m_strName;
                d->reject();
            };
            MessageBoxRecorder boxes;
            QVERIFY(m_view->OnCommand(c.command));
            QCOMPARE(driver.seen, QStringList{c.dialog});
            QCOMPARE(handed, QStringLiteral("20002 필터 나래"));
            QVERIFY(boxes.Texts().isEmpty());
        }
    }

    // A credit in the points history is in the list when the history
    // closes, on the row the operator worked on, still selected; a history
    // closed without a credit reads nothing again.
    void creditShowsWhenThePointsHistoryCloses()
    {
        Erase(SearchEdit());
        const int code = 20002;
        Grid()->selectRow(ShownCodes(Grid()).indexOf(code));
        QCOMPARE(Cells(RecordOf(Grid(), code)).at(5), QStringLiteral("0"));
        QVERIFY(TestDatabase::Instance().Exec(
            "UPDATE customers SET customer_name = '필터 나래 (바뀜)' WHERE customer_code = 20002"));

        MessageBoxRecorder boxes;
        {
            ModalDriver driver; // rejects the history
            QVERIFY(m_view->OnCommand(ID_CUSTOMER_POINTS));
            QVERIFY(WaitForLists());
            QCOMPARE(driver.seen, QStringList{"CDlgCustomerCashList"});
            QCOMPARE(Cells(RecordOf(Grid(), code)).at(1), QStringLiteral("필터 나래"));
        }

        ModalDriver driver;
        driver.handlers["CDlgCustomerCashList"] = [](QDialog* d) {
            auto* amount = d->findChild<QLineEdit*>(QString::number(CCashListDialog::IDC_AMOUNT));
            amount->setText(QStringLiteral("2500"));
            d->findChild<QPushButton*>(QString::number(CCashListDialog::IDC_CHARGE))->click();
            d->reject();
        };
        QVERIFY(m_view->OnCommand(ID_CUSTOMER_POINTS));
        QVERIFY(WaitForLists());
        QCOMPARE(driver.seen, QStringList{"CDlgCustomerCashList"});
        QVERIFY(boxes.Texts().isEmpty());
        QCOMPARE(Cells(RecordOf(Grid(), code)).mid(1, 5),
                 (QStringList{"필터 나래 (바뀜)", "010-9999-0001", "0", "0", "2500"}));
        const auto* selected = Grid()->GetFirstSelected<CRecordCustomerInfo>();
        QVERIFY(selected);
        QCOMPARE(selected->m_nCustomerCode, code);
        QCOMPARE(int(Grid()->GetSelectedRecords().size()), 1);
    }
};

QTEST_MAIN(TestViewCustomer)
#include "tst_viewcustomer.moc"
