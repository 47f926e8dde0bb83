// The address search dialog against a real HTTPS server on loopback.
#include "app/Appearance.h"
#include "app/TolvaneApp.h"
#include "core/HttpsClient.h"
#include "core/records/RecordReportAddrList.h"
#include "dialogs/DlgFindAddr.h"
#include "support/HttpsTestServer.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// Used both to register answers at the test server and, spelled out in full, in the expected
// request line.
const QString kSearchPath = QStringLiteral("/search2/search.nhn");
const QString kUnreachable = QStringLiteral("주소 검색 서비스에 연결할 수 없습니다.");
// In a case table: the message of a refused identity, naming the host asked.
const QString kUnverified = QStringLiteral("(unverified)");

// The host is inserted with its port, exactly as the service was configured, for example
// "localhost:50123".
QString UnverifiedMessage(const QString& host)
{
    return QStringLiteral("주소 검색 서비스(%1)의 신원을 확인할 수 없어 연결하지 않았습니다.")
        .arg(host);
}
// Shown when the apply button is used while the address field is empty.
const QString kChooseAddress = QStringLiteral("주소를 선택하세요!");

// Builds one entry of the result list. The texts go in unescaped, so a quote or backslash in them
// would break the JSON. With onlyRoad set, `address` itself is the road address: the second entry
// of kTwoResults passes its text there and leaves `road` empty, and the grid must show it in the
// road column.
QString Result(int index, const QString& address, const QString& road, const QString& x,
               const QString& y, bool onlyRoad = false)
{
    // The index fills %1 first. The five texts then fill %2 to %6 in a single pass, so a percent
    // sign inside an address is not taken for a marker.
    return QStringLiteral("{\"index\": %1, \"name\": \"장소\", \"address\": \"%2\", "
                          "\"roadAddress\": \"%3\", \"x\": \"%4\", \"y\": \"%5\", "
                          "\"isNewAddress\": %6, \"type\": \"place\"}")
        .arg(index)
        .arg(address, road, x, y, onlyRoad ? QStringLiteral("true") : QStringLiteral("false"));
}

// The results sit in a script inside the page, as an argument to a call, so the dialog has to find
// the data within HTML. The padding goes into the head, ahead of the data, and pushes the results
// further back.
QString ResultPage(const QStringList& results, const QString& padding = QString())
{
    return QStringLiteral("<html><head>%1</head><body><script>requirejs(['search'], "
                          "function(search) { var data = {\"list\": [%2]};\n"
                          "search.init(data); });</script></body></html>")
        .arg(padding, results.join(QStringLiteral(", ")));
}

// Two results: one with both addresses, one with only a road address.
const QString kTwoResults =
    ResultPage({Result(0, QStringLiteral("서울특별시 강남구 역삼동 858"),
                       QStringLiteral("서울특별시 강남구 강남대로 396"),
                       QStringLiteral("127.0276543"), QStringLiteral("37.4979462")),
                Result(1, QStringLiteral("서울특별시 중구 세종대로 110"), QString(),
                       QStringLiteral("126.9779692"), QStringLiteral("37.5662952"), true)});
// One string per grid row, the old address before the bar and the road address after it. The
// second result has no old address, so its row starts with the bar.
const QStringList kTwoRows{
    QStringLiteral("서울특별시 강남구 역삼동 858|서울특별시 강남구 강남대로 396"),
    QStringLiteral("|서울특별시 중구 세종대로 110")};

// Reads the model and not the painted cells, so it also works for a dialog that was never shown.
QStringList GridRows(const CReportGrid* grid)
{
    QStringList rows;
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString() + QLatin1Char('|') +
                    model->index(row, 1).data().toString();
    return rows;
}

// Hangul cannot go through QTest::keyClicks: it is committed the way an
// input method does.
void TypeText(QLineEdit* edit, const QString& text)
{
    // The old text is cleared first, so the committed string replaces it; an empty string leaves
    // the field empty. sendEvent() delivers at once, so the text is there on return and the event
    // may live on the stack.
    edit->setFocus();
    edit->clear();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

void ClickRow(CReportGrid* grid, int row)
{
    // visualRect() gives viewport coordinates, which is why the click goes to the viewport and not
    // to the grid. The row must exist, or the rectangle is empty.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// A loopback server without TLS, on a thread of its own because the search
// blocks the test's thread: it answers every connection with plain HTTP, or
// with nothing until the client gives up.
class PlainServer
{
public:
    // Returns only once the server is listening, so Host() can be used right after construction.
    explicit PlainServer(bool answer)
    {
        QSemaphore listening;
        // Started in the body and not in an initializer: m_thread is declared before m_bStop and
        // m_nPort, and the thread must not touch those two before they have their initial values.
        // The semaphore is captured by reference, which holds because the constructor waits for
        // its release.
        m_thread = std::thread([this, answer, &listening] {
            // Created inside the thread, since Qt sockets belong to the thread that makes them. No
            // event loop runs here, so the waitFor calls do all the work.
            QTcpServer server;
            // No port is given, so the system picks a free one, which is then read back.
            server.listen(QHostAddress::LocalHost);
            m_nPort = server.serverPort();
            listening.release();
            while (!m_bStop) {
                // Waits in slices of 100 ms so that m_bStop is noticed soon even when no client
                // comes.
                if (!server.waitForNewConnection(100))
                    continue;
                // Owned here and not left to the server, so the connection is closed and freed at
                // the end of each round.
                std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
                if (!answer) {
                    // Held open and silent until the client leaves.
                    while (!m_bStop && socket->state() == QAbstractSocket::ConnectedState) {
                        // Without an event loop this wait is also what notices the client's
                        // departure and ends the loop. The bytes that arrive are thrown away.
                        socket->waitForReadyRead(100);
                        socket->readAll();
                    }
                    continue;
                }
                // Waits for the client's opening bytes, then answers them in plain HTTP where a
                // TLS client expects a handshake.
                socket->waitForReadyRead(5000);
                socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n"
                              "Connection: close\r\n\r\n");
                // Pushes the answer out before the socket is destroyed; no event loop would send
                // it later.
                socket->waitForBytesWritten(5000);
                socket->disconnectFromHost();
            }
        });
        listening.acquire();
    }
    ~PlainServer()
    {
        // The flag must be set before join(), or the loop would never end. The join is needed
        // because destroying a std::thread that is still joinable terminates the program.
        m_bStop = true;
        m_thread.join();
    }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(m_nPort); }

private:
    std::thread m_thread;
    // Atomic because the test's thread writes it while the server's thread reads it.
    std::atomic<bool> m_bStop{false};
    // Written by the server's thread before it releases the semaphore and read after the
    // constructor has acquired it, so it needs no lock.
    quint16 m_nPort = 0;
};

// Lets the system hand out a free port and gives it back at once, which leaves a number where a
// connection is refused. It is meant for immediate use, since the system may hand the port out
// again.
quint16 ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// One HTTPS server serves all tests. A test registers the answer for a path, runs a search that
// blocks until it is finished, then checks the grid, the recorded message boxes and the requests
// the server saw. Answers stay registered from one test to the next, so a test sets those it
// relies on.
class TestDlgFindAddr : public QObject
{
    Q_OBJECT

private:
    HttpsTestServer m_server;

    // Carries the test CA along, without which the server's certificate would be refused. Each
    // call gives a fresh value that a test may alter.
    MapSearchService Service() const { return {m_server.Host(), m_server.CaFile()}; }

    // A shown dialog whose search for `query` has run against `page`.
    void Search(CDlgFindAddr& dialog, const QString& page,
                const QString& query = QStringLiteral("강남"))
    {
        // A failed check in this helper returns from the helper alone; the calling test is marked
        // as failed but goes on.
        QVERIFY(m_server.SetAnswer(kSearchPath, {200, page}));
        TypeText(dialog.GetDlgItem<QLineEdit>(CDlgFindAddr::IDC_EDIT_QUERY), query);
        // The search runs inside click(), so the grid is already filled when it returns.
        dialog.GetDlgItem<QPushButton>(CDlgFindAddr::IDC_SEARCH)->click();
        // Dropped so that searches made this way do not count in a later check of the requests.
        m_server.TakeRequests();
    }

private Q_SLOTS:
    void initTestCase()
    {
        ApplyConsoleAppearance();
        // The loopback server is reached directly whatever proxy is set.
        qputenv("no_proxy", "127.0.0.1,localhost");
        QString error;
        // Started once for all tests; its host and port are known only after this.
        QVERIFY2(m_server.Start(&error), qPrintable(error));
    }

    // Requests left over by a failed test do not count for the next one.
    void init() { m_server.TakeRequests(); }

    void request_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("encoded");
        // Every byte is expected percent-encoded, even those a URL could carry as they are: 858
        // becomes %38%35%38 and the space %20. A Hangul syllable is three UTF-8 bytes, so 역
        // becomes %EC%97%AD.
        QTest::newRow("hangul and digits") << "역삼동 858"
                                           << "%EC%97%AD%EC%82%BC%EB%8F%99%20%38%35%38";
        // An empty search text is still sent, as "query=" with nothing behind it.
        QTest::newRow("empty") << ""
                               << "";
    }

    void request()
    {
        QFETCH(QString, query);
        QFETCH(QString, encoded);
        MessageBoxRecorder boxes;
        QVERIFY(m_server.SetAnswer(kSearchPath, {200, kTwoResults}));
        CDlgFindAddr dialog(Service());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* edit = dialog.GetDlgItem<QLineEdit>(CDlgFindAddr::IDC_EDIT_QUERY);
        TypeText(edit, query);
        // Makes sure the input method event arrived, so a wrong request below is not blamed on the
        // typing.
        QCOMPARE(edit->text(), query);
        // Enter in the search text searches and leaves the dialog open.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // Rejected is also the value before any decision, so together with the visible dialog this
        // shows that nothing was accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        const QList<HttpsTestServer::Request> requests = m_server.TakeRequests();
        // Exactly one: Enter must not search a second time through a default button.
        QCOMPARE(requests.size(), 1);
        const HttpsTestServer::Request& request = requests.front();
        QCOMPARE(request.m_strLine,
                 QStringLiteral("GET /search2/search.nhn?query=%1&sm=hty HTTP/1.1").arg(encoded));
        QCOMPARE(request.Header("Host"), m_server.Host());
        QCOMPARE(request.Header("User-Agent"), QStringLiteral("Tolvane"));
        // The count matters because an HTTP library may add an Accept header of its own beside the
        // one that is set.
        QCOMPARE(request.HeaderCount("Accept"), 1);
        QCOMPARE(request.Header("Accept"), QStringLiteral("/"));
        QCOMPARE(request.Header("Content-Type"), QStringLiteral("application/json"));
        // The sum is zero only if neither header was sent.
        QCOMPARE(request.HeaderCount("Cache-Control") + request.HeaderCount("Pragma"), 0);
        // Passes for any value except "close", whatever its case, so the client does not ask for
        // the connection to be ended.
        QVERIFY(request.Header("Connection").compare("close", Qt::CaseInsensitive) != 0);

        QCOMPARE(GridRows(dialog.m_wndAddrList), kTwoRows);
        QVERIFY(boxes.Texts().isEmpty());
    }

    // What each kind of answer, or the lack of one, leaves in the grid and
    // tells the operator.
    void answers()
    {
        using Length = HttpsTestServer::Answer::Length;
        // Selects what the loop below changes in the service: the host, the CA file or nothing.
        enum class Reach
        {
            Server,
            ClosedPort,
            SystemCaOnly, // the test CA is unknown to the system bundle
            OtherName,    // the certificate names 127.0.0.1, not localhost
            PlainText,    // a server without TLS
        };
        // `rows` and `boxes` are the complete expected outcome, so an empty list asserts that
        // there is nothing, not that it is unimportant.
        struct Case
        {
            const char* name;
            Reach reach;
            int status;
            QString body;
            Length length;
            QStringList rows;
            QStringList boxes;
        };
        // Results placed past the 50,000 bytes once assumed for a page
        // without a length.
        const QString longPage =
            ResultPage({Result(0, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"),
                               QStringLiteral("2"))},
                       QStringLiteral("<!-- %1 -->").arg(QString(60000, QLatin1Char('x'))));
        const QString error404 =
            QStringLiteral("주소 검색 서비스가 오류를 응답했습니다. (HTTP 404)");
        const QString error500 =
            QStringLiteral("주소 검색 서비스가 오류를 응답했습니다. (HTTP 500)");
        // Two rules run through the table. Results count only with status 200, so the same page
        // sent with 500 leaves the grid empty. A page without results is not an error and brings
        // no box, whereas a failed connection or an error status brings exactly one.
        const Case cases[] = {
            {"200 with length", Reach::Server, 200, kTwoResults, Length::Exact, kTwoRows, {}},
            {"200 without length, long page",
             Reach::Server,
             200,
             longPage,
             Length::Omitted,
             {QStringLiteral("A|B")},
             {}},
            {"length larger than the body",
             Reach::Server,
             200,
             kTwoResults,
             Length::Overstated,
             kTwoRows,
             {}},
            {"no results is silent", Reach::Server, 200, ResultPage({}), Length::Exact, {}, {}},
            {"not a result page is silent",
             Reach::Server,
             200,
             QStringLiteral("<html></html>"),
             Length::Exact,
             {},
             {}},
            {"404", Reach::Server, 404, QStringLiteral("not here"), Length::Exact, {}, {error404}},
            {"500 with results in its body",
             Reach::Server,
             500,
             kTwoResults,
             Length::Exact,
             {},
             {error500}},
            {"closed port", Reach::ClosedPort, 200, kTwoResults, Length::Exact, {}, {kUnreachable}},
            // Someone answered, but could not be shown to be the service.
            {"unknown CA", Reach::SystemCaOnly, 200, kTwoResults, Length::Exact, {}, {kUnverified}},
            {"certificate for another name",
             Reach::OtherName,
             200,
             kTwoResults,
             Length::Exact,
             {},
             {kUnverified}},
            {"no TLS handshake",
             Reach::PlainText,
             200,
             kTwoResults,
             Length::Exact,
             {},
             {kUnverified}},
        };
        // Lives outside the loop, so its port stays valid for the case that uses it.
        PlainServer plain(true);

        for (const Case& test : cases) {
            const QByteArray name(test.name);
            // Set for the unreachable cases as well: results are waiting at the server, so an
            // empty grid shows that they were not fetched.
            QVERIFY2(m_server.SetAnswer(kSearchPath, {test.status, test.body, test.length}), name);
            // A new copy for each case, so a changed host or CA file does not carry over to the
            // next.
            MapSearchService service = Service();
            if (test.reach == Reach::ClosedPort)
                service.m_strHost = QStringLiteral("127.0.0.1:%1").arg(ClosedPort());
            else if (test.reach == Reach::SystemCaOnly)
                service.m_strCaFile.clear();
            else if (test.reach == Reach::OtherName)
                service.m_strHost = QStringLiteral("localhost:%1").arg(m_server.Port());
            else if (test.reach == Reach::PlainText)
                service.m_strHost = plain.Host();
            // The placeholder is swapped on a copy because ports are chosen at run time and the
            // table is constant. For the other-name case it becomes the message with "localhost:"
            // and the server's port.
            QStringList expectedBoxes = test.boxes;
            expectedBoxes.replaceInStrings(kUnverified, UnverifiedMessage(service.m_strHost));

            // Made anew in each round, so boxes from an earlier case are not counted.
            MessageBoxRecorder boxes;
            CDlgFindAddr dialog(service);
            dialog.show();
            TypeText(dialog.GetDlgItem<QLineEdit>(CDlgFindAddr::IDC_EDIT_QUERY),
                     QStringLiteral("강남"));
            // Called directly and not through the button; it returns when the search is over.
            dialog.SearchAddress();

            QVERIFY2(GridRows(dialog.m_wndAddrList) == test.rows, name);
            QVERIFY2(boxes.Texts() == expectedBoxes,
                     name + ": " + boxes.Texts().join('/').toUtf8());
            for (const MessageBoxRecorder::Box& box : boxes.Boxes())
                QVERIFY2(box.owner == &dialog && box.icon == MsgIcon::None, name);
            // An override cursor still set here would mean that one of the ways out of the search
            // does not restore it.
            QVERIFY2(!QGuiApplication::overrideCursor(), name + " leaves the wait cursor");
            QVERIFY2(dialog.isVisible(), name);
            // A refused certificate ends the connection before any request.
            const qsizetype requests = m_server.TakeRequests().size();
            QVERIFY2(requests == (test.reach == Reach::Server ? 1 : 0), name);
        }
    }

    // The location is a bare path, so it is resolved against the host already asked and the
    // transfer stays on HTTPS.
    void redirectIsFollowed()
    {
        QVERIFY(m_server.SetAnswer(QStringLiteral("/moved"), {200, kTwoResults}));
        QVERIFY(m_server.SetAnswer(kSearchPath,
                                   {302,
                                    QString(),
                                    HttpsTestServer::Answer::Length::Exact,
                                    {{QStringLiteral("Location"), QStringLiteral("/moved")}}}));
        MessageBoxRecorder boxes;
        CDlgFindAddr dialog(Service());
        // The search works without the dialog being shown, and with an empty search text.
        dialog.SearchAddress();
        QCOMPARE(GridRows(dialog.m_wndAddrList), kTwoRows);
        // One request for the search path and one for the new location.
        QCOMPARE(m_server.TakeRequests().size(), 2);
    }

    // A redirect may not lead to an address without TLS: the page it would
    // give could come from anyone.
    void redirectToPlainHttpIsRefused()
    {
        // Results are registered at the target, so following the redirect to them would show up as
        // rows in the grid.
        QVERIFY(m_server.SetAnswer(QStringLiteral("/moved"), {200, kTwoResults}));
        QVERIFY(m_server.SetAnswer(kSearchPath,
                                   {302,
                                    QString(),
                                    HttpsTestServer::Answer::Length::Exact,
                                    {{QStringLiteral("Location"),
                                      QStringLiteral("http://%1/moved").arg(m_server.Host())}}}));
        MessageBoxRecorder boxes;
        CDlgFindAddr dialog(Service());
        dialog.SearchAddress();
        QCOMPARE(GridRows(dialog.m_wndAddrList), QStringList());
        // The message names the service that was configured, not the target of the redirect.
        QCOMPARE(boxes.Texts(), QStringList{UnverifiedMessage(m_server.Host())});
        // The first request was answered normally; the redirect target was not asked.
        QCOMPARE(m_server.TakeRequests().size(), 1);
    }

    // A server that takes the connection and then says nothing is out of
    // reach once the client's time is up, not a question of identity.
    void silentServerIsUnreachable()
    {
        PlainServer silent(false);
        HttpsRequest request;
        request.m_strUrl = QStringLiteral("https://%1/search2/search.nhn").arg(silent.Host());
        // The TCP connection itself succeeds at once, and it is the TLS handshake that gets no
        // reply. The short limits keep the test to about half a second.
        request.m_nConnectTimeoutMs = 300;
        request.m_nTotalTimeoutMs = 500;
        // Goes straight to HttpsGet(), because the limits belong to the request. No CA file is
        // set, which does not matter as no certificate ever arrives.
        QCOMPARE(HttpsGet(request).m_outcome, HttpsResponse::Outcome::Unreachable);
    }

    // The body is read up to the client's limit and what arrived is kept.
    void bodyLimit()
    {
        QVERIFY(m_server.SetAnswer(kSearchPath, {200, kTwoResults}));
        HttpsRequest request;
        request.m_strUrl = QStringLiteral("https://%1/search2/search.nhn").arg(m_server.Host());
        request.m_strCaFile = m_server.CaFile();
        // The limit counts bytes, not characters, so the expected body is cut from the UTF-8 form.
        // The page is longer than 100 bytes, so the limit takes effect.
        request.m_nMaxBodyBytes = 100;
        const HttpsResponse response = HttpsGet(request);
        // Reaching the limit is not a failure: the outcome stays Ok and m_bTruncated alone tells
        // that the rest is missing.
        QCOMPARE(response.m_outcome, HttpsResponse::Outcome::Ok);
        QVERIFY(response.m_bTruncated);
        QCOMPARE(response.m_body, kTwoResults.toUtf8().left(100));
    }

    void chooseRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // The expected coordinates are degrees times a million, with the fraction cut off, after
        // the text has passed through single precision. 127.0276543 is held there as about
        // 127.0276566 and gives 127027656, not 127027654; 37.4979462 is held as about 37.4979477
        // and gives 37497947.
        QTest::newRow("old address")
            << 0 << 0 << "서울특별시 강남구 역삼동 858" << 127027656 << 37497947;
        QTest::newRow("road address")
            << 1 << 0 << "서울특별시 강남구 강남대로 396" << 127027656 << 37497947;
        QTest::newRow("road address only")
            << 1 << 1 << "서울특별시 중구 세종대로 110" << 126977966 << 37566295;
        // The coordinates are taken over even when the chosen kind of address is missing, so a row
        // can set the map position and still leave nothing to apply.
        QTest::newRow("old address of a road-only result is empty")
            << 0 << 1 << "" << 126977966 << 37566295;
    }

    void chooseRow()
    {
        QFETCH(int, kind);
        QFETCH(int, row);
        QFETCH(QString, address);
        QFETCH(int, x);
        QFETCH(int, y);

        MessageBoxRecorder boxes;
        CDlgFindAddr dialog(Service());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Search(dialog, kTwoResults);
        // The radio button has to be set before the row is clicked, since the click is what copies
        // the address.
        dialog
            .GetDlgItem<QRadioButton>(kind == 0 ? CDlgFindAddr::IDC_RADIO_OLD_ADDRESS
                                                : CDlgFindAddr::IDC_RADIO_NEW_ADDRESS)
            ->click();
        ClickRow(dialog.m_wndAddrList, row);
        QCOMPARE(dialog.GetDlgItem<QLineEdit>(CDlgFindAddr::IDC_EDIT_ADDRESS)->text(), address);
        QCOMPARE(dialog.m_nMapX, x);
        QCOMPARE(dialog.m_nMapY, y);

        TypeText(dialog.GetDlgItem<QLineEdit>(CDlgFindAddr::IDC_EDIT_DETAIL),
                 QStringLiteral("2층"));
        dialog.GetDlgItem<QPushButton>(CDlgFindAddr::IDC_APPLY)->click();
        // Without an address the apply button is refused: the message is shown and the dialog
        // stays open, although the detail is filled in.
        if (address.isEmpty()) {
            QCOMPARE(boxes.Texts(), QStringList{kChooseAddress});
            QCOMPARE(boxes.Boxes().front().owner, &dialog);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            return;
        }
        QVERIFY(boxes.Texts().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The members are read after the dialog was accepted, the way a caller gets the result.
        QCOMPARE(dialog.m_strAddress, address);
        QCOMPARE(dialog.m_strDetail, QStringLiteral("2층"));
    }

    void clickRules()
    {
        MessageBoxRecorder boxes;
        CDlgFindAddr dialog(Service());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* address = dialog.GetDlgItem<QLineEdit>(CDlgFindAddr::IDC_EDIT_ADDRESS);
        auto* grid = dialog.m_wndAddrList;
        // The old address is the default, and the first row click below relies on it.
        QVERIFY(dialog.GetDlgItem<QRadioButton>(CDlgFindAddr::IDC_RADIO_OLD_ADDRESS)->isChecked());

        // Applying before any choice.
        dialog.GetDlgItem<QPushButton>(CDlgFindAddr::IDC_APPLY)->click();
        QCOMPARE(boxes.Texts(), QStringList{kChooseAddress});
        QVERIFY(dialog.isVisible());

        Search(dialog, kTwoResults);
        ClickRow(grid, 0);
        QCOMPARE(address->text(), QStringLiteral("서울특별시 강남구 역삼동 858"));
        // The radio buttons act on the next click only.
        dialog.GetDlgItem<QRadioButton>(CDlgFindAddr::IDC_RADIO_NEW_ADDRESS)->click();
        QCOMPARE(address->text(), QStringLiteral("서울특별시 강남구 역삼동 858"));
        // Below the last row: nothing changes.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(10, grid->viewport()->height() - 3));
        QCOMPARE(address->text(), QStringLiteral("서울특별시 강남구 역삼동 858"));
        // Clicking the same row again is enough to take over the other kind of address.
        ClickRow(grid, 0);
        QCOMPARE(address->text(), QStringLiteral("서울특별시 강남구 강남대로 396"));

        // A new search empties the list but keeps the choice and the detail.
        TypeText(dialog.GetDlgItem<QLineEdit>(CDlgFindAddr::IDC_EDIT_DETAIL),
                 QStringLiteral("3층"));
        // The answer has no results, so the list is emptied and nothing refills it.
        Search(dialog, ResultPage({}), QStringLiteral("없는 곳"));
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(address->text(), QStringLiteral("서울특별시 강남구 강남대로 396"));
        QCOMPARE(dialog.GetDlgItem<QLineEdit>(CDlgFindAddr::IDC_EDIT_DETAIL)->text(),
                 QStringLiteral("3층"));
        QCOMPARE(dialog.m_nMapX, 127027656);
        QCOMPARE(dialog.m_nMapY, 37497947);
        // Still the one message from the start: neither the clicks nor the search without results
        // added another.
        QCOMPARE(boxes.Texts(), QStringList{kChooseAddress});
    }

    void keyboard()
    {
        MessageBoxRecorder boxes;
        CDlgFindAddr dialog(Service());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* detail = dialog.GetDlgItem<QLineEdit>(CDlgFindAddr::IDC_EDIT_DETAIL);
        auto* apply = dialog.GetDlgItem<QPushButton>(CDlgFindAddr::IDC_APPLY);

        // Enter elsewhere moves on like Tab instead of pressing the default
        // button.
        detail->setFocus();
        QTest::keyClick(detail, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // The apply button comes after the detail field in the tab order.
        QCOMPARE(QApplication::focusWidget(), apply);
        // Had Enter pressed the apply button, the request to choose an address would have been
        // recorded here.
        QVERIFY(boxes.Texts().isEmpty());

        // Enter on the apply button applies.
        QTest::keyClick(apply, Qt::Key_Enter);
        QCOMPARE(boxes.Texts(), QStringList{kChooseAddress});
        Search(dialog, kTwoResults);
        ClickRow(dialog.m_wndAddrList, 0);
        // Typing the search text moved the focus away, so it is brought back before the key is
        // sent. Between them the two presses cover the keypad's Enter and the main Return key.
        apply->setFocus();
        QTest::keyClick(apply, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The shop editor's way: the service from the deployment settings, a
    // modal run, then the members.
    void modalRun()
    {
        // Set before the dialog is built without arguments, which takes the service from these
        // settings. They are not restored afterwards; the other tests that open a dialog pass
        // their service explicitly.
        theApp.m_settings.mapSearchHost = m_server.Host();
        theApp.m_settings.caFile = m_server.CaFile();
        MessageBoxRecorder boxes;
        CDlgFindAddr dialog;
        // exec() blocks, so the steps are queued first and run inside its event loop. The dialog
        // is the timer's context, which drops the call if the dialog is gone.
        QTimer::singleShot(0, &dialog, [&] {
            Search(dialog, kTwoResults);
            // With the old address still selected this click finds an empty address. The second
            // click, after the change of the radio button, takes the road address.
            ClickRow(dialog.m_wndAddrList, 1);
            dialog.GetDlgItem<QRadioButton>(CDlgFindAddr::IDC_RADIO_NEW_ADDRESS)->click();
            ClickRow(dialog.m_wndAddrList, 1);
            dialog.GetDlgItem<QPushButton>(CDlgFindAddr::IDC_APPLY)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.m_strAddress, QStringLiteral("서울특별시 중구 세종대로 110"));
        // No detail was typed, and that does not hinder applying.
        QCOMPARE(dialog.m_strDetail, QString());
        QCOMPARE(dialog.m_nMapX, 126977966);
        QCOMPARE(dialog.m_nMapY, 37566295);
        QVERIFY(boxes.Texts().isEmpty());
    }

    void background()
    {
        CDlgFindAddr dialog(Service());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage image = dialog.grab().toImage();
        // Allows a difference of 8 in each colour channel, since the sampled pixels need not hit
        // the end colours of the gradient exactly.
        const auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 &&
                   qAbs(a.blue() - b.blue()) <= 8;
        };
        // Sampled two pixels from the left edge, where no control covers the background. The
        // gradient runs from white at the top to light blue in the middle and back to white.
        QVERIFY(near(image.pixelColor(2, 0), Qt::white));
        QVERIFY(near(image.pixelColor(2, image.height() / 2), QColor(191, 219, 255)));
        QVERIFY(near(image.pixelColor(2, image.height() - 1), Qt::white));
        // Static texts and radio buttons show the gradient behind them.
        for (QWidget* control : {dialog.findChild<QWidget*>(QStringLiteral("-1")),
                                 dialog.GetDlgItem<QWidget>(CDlgFindAddr::IDC_RADIO_NEW_ADDRESS)}) {
            QVERIFY(control);
            // A point just inside the control's upper right corner. geometry() is relative to the
            // parent, so it matches the picture because the controls lie directly on the dialog.
            const QPoint corner = control->geometry().topRight() + QPoint(-1, 1);
            // The gradient changes from top to bottom only, so the pixel at the left edge of the
            // same row shows what must be seen through the control. No tolerance is given here, as
            // both are the same background.
            QCOMPARE(image.pixelColor(corner), image.pixelColor(2, corner.y()));
        }
    }
};

// Provides main() with a widget application, which the dialogs, the focus checks and the input
// method events need.
QTEST_MAIN(TestDlgFindAddr)
#include "tst_dlgfindaddr.moc"
