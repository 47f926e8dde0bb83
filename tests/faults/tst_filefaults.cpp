// A broken picture file server under the editors' uploads, and broken
// picture addresses under the advertisement view's picture pane, against the
// real file server, a real HTTPS server and the reference database. Waits
// are shortened through the file server's settings and the pane's limits.
#include "app/TolvaneApp.h"
#include "core/FtpUpload.h"
#include "db/Statement.h"
#include "dialogs/DlgEvent.h"
#include "dialogs/DlgMenu.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/FileServer.h"
#include "support/HttpsTestServer.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "widgets/FileDialog.h"
#include "widgets/ImageUpload.h"
#include "widgets/MessageBox.h"
#include "widgets/PicturePane.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(HttpsTestServer::Answer)

namespace {

const QString kRetryQuestion =
    QStringLiteral("이미지등록 중 오류가 발생했습니다. 다시시도 하시겠습니까?");
const QString kNotUploaded = QStringLiteral("이미지를 파일 서버에 올리지 못했습니다.\n");
const int kShop = 14;

// The server's settings with every wait cut to a second or two.
FileServerSettings Impatient(const FileTestServer& server)
{
    FileServerSettings settings = server.Settings();
    settings.connectTimeoutMs = 2000;
    settings.acceptTimeoutMs = 2000;
    settings.replyTimeoutSeconds = 1;
    settings.stallSeconds = 1;
    return settings;
}

QByteArray WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QByteArray();
    return bytes;
}

QByteArray Png(const QSize& size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Bytes that are no picture and do not compress: what the server must
// receive in full or not at all.
QByteArray Noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims width × height pixels, with one small row of
// data: all the reader learns before it must decide to decode.
QByteArray GiantPng(quint32 width, quint32 height)
{
    QByteArray png = Png({1, 1}, Qt::black);
    QByteArray header = png.mid(12, 17); // "IHDR" and its 13 bytes
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = char(width >> (24 - 8 * i));
        header[8 + i] = char(height >> (24 - 8 * i));
    }
    const quint32 crc = Crc32(header);
    png.replace(12, 17, header);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

// "image file" of a menu item or an advertisement, straight from the table.
QString StoredPictureName(const QString& table, int code)
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Text});
    QString name = QStringLiteral("<no record>");
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("test_picture_name"), {table, code})))) {
        if (statement.Fetch())
            name = statement.Text(1);
        statement.Close();
    }
    return name;
}

int LatestMenu()
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long});
    int code = 0;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("test_latest_menu"))))) {
        if (statement.Fetch())
            code = statement.Long(1);
        statement.Close();
    }
    return code;
}

// A new menu item of kShop with the picture at `path`, saved through the
// editor; the editor's result.
int SaveNewMenu(const QString& name, const QString& path)
{
    FileDialogRecorder chooser;
    chooser.SetNextAnswer(path);
    CDlgMenu editor;
    editor.m_nShopCode = kShop;
    editor.show();
    Item<QLineEdit>(editor, CDlgMenu::IDC_ORDER)->setText(QStringLiteral("1"));
    Item<QLineEdit>(editor, CDlgMenu::IDC_MENU_NAME)->setText(name);
    Item<QLineEdit>(editor, CDlgMenu::IDC_PRICE)->setText(QStringLiteral("9000"));
    Item<QComboBox>(editor, CDlgMenu::IDC_GROUP)->setCurrentIndex(1);
    Item<QPushButton>(editor, CDlgMenu::IDC_PHOTO)->click();
    Item<QPushButton>(editor, CDlgMenu::IDC_SAVE)->click();
    // The picture goes up while the window runs; the editor ends after it.
    if (!QTest::qWaitFor([] { return !ImageUploadRunning(); }, 60000))
        return -1;
    return editor.result();
}

} // namespace

class TestFileFaults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LoadedDocument> m_doc;
    QTemporaryDir m_local;
    QString m_strPhoto, m_strLarge, m_strHuge;
    QByteArray m_photo, m_large, m_huge;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectApplication());
        m_doc = std::make_unique<LoadedDocument>();
        QVERIFY(TestDatabase::Instance().Exec(QStringLiteral(
            "CREATE FUNCTION test_picture_name(p_table text, p_code integer)"
            " RETURNS TABLE (name text) LANGUAGE sql AS $$"
            " SELECT image_file FROM menus WHERE p_table = 'menus' AND menu_code = p_code"
            " UNION ALL SELECT image_file FROM events"
            " WHERE p_table = 'events' AND event_code = p_code $$;"
            "CREATE FUNCTION test_latest_menu() RETURNS TABLE (code integer)"
            " LANGUAGE sql AS $$ SELECT max(menu_code) FROM menus $$;")));
        m_strPhoto = m_local.filePath(QStringLiteral("photo.png"));
        m_photo = WriteFile(m_strPhoto, Png({40, 30}, Qt::darkCyan));
        // Beyond a megabyte, so that a transfer can break in its middle...
        m_strLarge = m_local.filePath(QStringLiteral("large.jpg"));
        m_large = WriteFile(m_strLarge, Noise(2 << 20));
        // ...and beyond every socket buffer between the two ends, so that a
        // server that stops reading stops the transfer.
        m_strHuge = m_local.filePath(QStringLiteral("huge.jpg"));
        m_huge = WriteFile(m_strHuge, Noise(48 << 20));
        QVERIFY(!m_photo.isEmpty() && !m_large.isEmpty() && !m_huge.isEmpty());
    }

    void cleanupTestCase() { m_doc.reset(); }

    void cleanup() { QVERIFY(!QApplication::overrideCursor()); }

    // Whatever breaks, the menu item stays saved, the operator is asked
    // (no connection) or told (a broken transfer), and the item names no
    // picture that did not arrive.
    void uploadFaultsLeaveTheItemWhole_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("hung");
        QTest::addColumn<int>("file"); // 0 photo, 1 large, 2 huge
        QTest::addColumn<bool>("asked");
        QTest::newRow("greeting refused") << QStringLiteral("refuse") << false << 0 << true;
        QTest::newRow("login refused") << QStringLiteral("deny-login") << false << 0 << true;
        QTest::newRow("hung before the greeting") << QString() << true << 0 << true;
        QTest::newRow("never connects back") << QStringLiteral("no-data") << false << 0 << false;
        QTest::newRow("gone in mid-transfer")
            << QStringLiteral("drop-after:200000") << false << 1 << false;
        QTest::newRow("stops reading in mid-transfer")
            << QStringLiteral("stall-after:200000") << false << 2 << false;
    }

    void uploadFaultsLeaveTheItemWhole()
    {
        QFETCH(QString, fault);
        QFETCH(bool, hung);
        QFETCH(int, file);
        QFETCH(bool, asked);
        const QString path = QList<QString>{m_strPhoto, m_strLarge, m_strHuge}.at(file);
        const QByteArray bytes = QList<QByteArray>{m_photo, m_large, m_huge}.at(file);

        FileTestServer server;
        server.SetFault(fault);
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        SetFileServer(Impatient(server));
        if (hung)
            QVERIFY(server.Pause());

        MessageBoxRecorder boxes;
        boxes.SetNextAnswer(QMessageBox::No);
        const int before = LatestMenu();
        const QString name = QStringLiteral("고장 난 서버 '%1'").arg(QTest::currentDataTag());
        QCOMPARE(SaveNewMenu(name, path), int(QDialog::Accepted));

        QCOMPARE(boxes.Boxes().size(), size_t(1));
        const MessageBoxRecorder::Box& box = boxes.Boxes().front();
        if (asked) {
            QCOMPARE(box.text, kRetryQuestion);
            QCOMPARE(box.caption, QStringLiteral("오류"));
        } else {
            QVERIFY2(box.text.startsWith(kNotUploaded) && box.text.size() > kNotUploaded.size(),
                     qPrintable(box.text));
            if (fault.contains(QLatin1String("-after:"))) // it broke mid-way
                QCOMPARE(server.Events(QStringLiteral("FAULT")).size(), 1);
        }
        QVERIFY(box.owner);
        // Saved once, with no picture named.
        const int code = LatestMenu();
        QCOMPARE(code, before + 1);
        QCOMPARE(StoredPictureName(QStringLiteral("menus"), code), QString());
        QVERIFY(server.StoredFile(QStringLiteral("Menu_%1_%2.jpg").arg(kShop).arg(code)) != bytes);
        QVERIFY(server.Events(QStringLiteral("STORED")).isEmpty());
        // Whatever part of the file arrived is gone again.
        QCOMPARE(server.PictureFiles(), QStringList());
    }

    // The operator gets the hung server going again while the question is
    // open, then answers Yes: the picture goes up and is named.
    void hungServerRecoversOnYes()
    {
        FileTestServer server;
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        SetFileServer(Impatient(server));
        QVERIFY(server.Pause());

        ModalDriver driver;
        bool resumed = false;
        driver.handlers[QStringLiteral("QMessageBox")] = [&](QDialog* dialog) {
            auto* box = static_cast<QMessageBox*>(dialog);
            if (box->text() != kRetryQuestion) {
                box->reject();
                return;
            }
            resumed = server.Resume();
            box->button(QMessageBox::Yes)->click();
        };
        QCOMPARE(SaveNewMenu(QStringLiteral("깨어난 서버"), m_strPhoto), int(QDialog::Accepted));
        QVERIFY(resumed);
        QCOMPARE(driver.seen, QStringList{QStringLiteral("QMessageBox")});
        const int code = LatestMenu();
        const QString file = QStringLiteral("Menu_%1_%2.jpg").arg(kShop).arg(code);
        QCOMPARE(server.StoredFile(file), m_photo);
        QCOMPARE(StoredPictureName(QStringLiteral("menus"), code), file);
    }

    // An advertisement that has a picture gets a new one, and the transfer
    // breaks: the operator is told, and the advertisement keeps the name it
    // had and the server the picture under it, with nothing left beside it.
    void brokenReplacementIsTold()
    {
        const int event = 506; // a category pop-up
        const QString file = QStringLiteral("CategoryPopup_%1.jpg").arg(event);
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("UPDATE events SET image_file = '%1' WHERE event_code = %2")
                .arg(file)
                .arg(event)));
        FileTestServer server;
        server.SetFault(QStringLiteral("drop-after:100000"));
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        SetFileServer(Impatient(server));
        QCOMPARE(WriteFile(server.PictureFolder() + QLatin1Char('/') + file, m_photo), m_photo);

        MessageBoxRecorder boxes;
        FileDialogRecorder chooser;
        chooser.SetNextAnswer(m_strLarge);
        CDlgEvent editor;
        editor.m_nEventCode = event;
        editor.m_nKind = 2;
        editor.m_strTitle = QStringLiteral("새 배너");
        editor.show();
        Item<QPushButton>(editor, CDlgEvent::IDC_FIND_FILE)->click();
        Item<QPushButton>(editor, CDlgEvent::IDC_SAVE)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!ImageUploadRunning(), 60000);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(boxes.Texts().size(), 1);
        QVERIFY2(boxes.Texts().front().startsWith(kNotUploaded), qPrintable(boxes.Texts().front()));
        QCOMPARE(boxes.Boxes().front().owner, &editor);
        QCOMPARE(StoredPictureName(QStringLiteral("events"), event), file);
        QCOMPARE(server.Events(QStringLiteral("FAULT")).size(), 1);
        QCOMPARE(server.StoredFile(file), m_photo);
        QCOMPARE(server.PictureFiles(), QStringList{file});
    }

    // Broken picture addresses: the pane says so in a short text and the
    // window goes on running while it waits.
    void picturePaneFaults_data()
    {
        QTest::addColumn<QString>("path"); // on the HTTPS server; "closed:" a closed port
        QTest::addColumn<HttpsTestServer::Answer>("answer");
        QTest::addColumn<QString>("text"); // empty: the picture is shown

        const QByteArray png = Png({30, 20}, Qt::green);
        using Length = HttpsTestServer::Answer::Length;
        HttpsTestServer::Answer hung;
        hung.m_bHang = true;
        HttpsTestServer::Answer late(200);
        late.m_body = png;
        late.m_nDelayMs = 3000;
        // Every piece within the pane's silence limit, the whole past its
        // deadline.
        HttpsTestServer::Answer trickle(200, QString(), Length::Exact);
        trickle.m_body = png;
        trickle.m_nChunkBytes = 8;
        trickle.m_nChunkIntervalMs = 150;
        trickle.m_nRepeat = 100;
        HttpsTestServer::Answer slowButDone(200);
        slowButDone.m_body = png;
        slowButDone.m_nChunkBytes = png.size() / 4 + 1;
        slowButDone.m_nChunkIntervalMs = 300;
        HttpsTestServer::Answer huge(200);
        huge.m_body = Noise(1 << 20);
        huge.m_nRepeat = 40;
        HttpsTestServer::Answer hugeUnannounced(200, QString(), Length::Omitted);
        hugeUnannounced.m_body = huge.m_body;
        hugeUnannounced.m_nRepeat = 40;
        // Tiny files that claim 40000 × 40000 pixels.
        HttpsTestServer::Answer giantPixels(200);
        giantPixels.m_body = GiantPng(40000, 40000);
        HttpsTestServer::Answer giantPpm(200);
        giantPpm.m_body = QByteArray("P6\n40000 40000\n255\n") + QByteArray(64, 'x');
        HttpsTestServer::Answer html(200, QStringLiteral("<html><body>점검 중</body></html>"));
        HttpsTestServer::Answer cut(200, QString(), Length::Overstated);
        cut.m_body = png.left(png.size() / 2);
        HttpsTestServer::Answer half(200);
        half.m_body = png.left(png.size() / 2);

        QTest::newRow("no server") << QStringLiteral("closed:") << HttpsTestServer::Answer()
                                   << QStringLiteral("이미지를 불러오지 못했습니다.");
        QTest::newRow("missing") << QStringLiteral("/none.jpg")
                                 << HttpsTestServer::Answer(404, QStringLiteral("not found"))
                                 << QStringLiteral("이미지를 불러오지 못했습니다. (HTTP 404)");
        QTest::newRow("hung") << QStringLiteral("/hung.jpg") << hung
                              << QStringLiteral("이미지를 불러오는 시간이 초과되었습니다.");
        QTest::newRow("late") << QStringLiteral("/late.jpg") << late
                              << QStringLiteral("이미지를 불러오는 시간이 초과되었습니다.");
        QTest::newRow("trickle") << QStringLiteral("/trickle.jpg") << trickle
                                 << QStringLiteral("이미지를 불러오는 시간이 초과되었습니다.");
        QTest::newRow("slow but done") << QStringLiteral("/slow.jpg") << slowButDone << QString();
        QTest::newRow("huge") << QStringLiteral("/huge.jpg") << huge
                              << QStringLiteral("이미지가 너무 큽니다.");
        QTest::newRow("huge, no length") << QStringLiteral("/huge2.jpg") << hugeUnannounced
                                         << QStringLiteral("이미지가 너무 큽니다.");
        QTest::newRow("giant png") << QStringLiteral("/giant.png") << giantPixels
                                   << QStringLiteral("이미지를 표시할 수 없습니다.");
        QTest::newRow("giant ppm") << QStringLiteral("/giant.ppm") << giantPpm
                                   << QStringLiteral("이미지를 표시할 수 없습니다.");
        QTest::newRow("html") << QStringLiteral("/page.jpg") << html
                              << QStringLiteral("이미지를 표시할 수 없습니다.");
        QTest::newRow("half a picture") << QStringLiteral("/half.png") << half
                                        << QStringLiteral("이미지를 표시할 수 없습니다.");
        QTest::newRow("cut off") << QStringLiteral("/cut.png") << cut
                                 << QStringLiteral("이미지를 불러오지 못했습니다.");
    }

    void picturePaneFaults()
    {
        QFETCH(QString, path);
        QFETCH(HttpsTestServer::Answer, answer);
        QFETCH(QString, text);

        static HttpsTestServer server;
        if (server.Port() == 0) {
            QString error;
            QVERIFY2(server.Start(&error), qPrintable(error));
            // The pane trusts the test CA as it would a private one.
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificates(QSslCertificate::fromPath(server.CaFile()));
            QSslConfiguration::setDefaultConfiguration(ssl);
        }
        QString url;
        if (path == QLatin1String("closed:")) {
            FileTestServer closed; // its port, once stopped, refuses
            QString error;
            QVERIFY2(closed.Start(&error), qPrintable(error));
            closed.Stop();
            url = closed.HttpBase() + QStringLiteral("RavuROV/x.jpg");
        } else {
            QVERIFY(server.SetAnswer(path, answer));
            url = QStringLiteral("https://%1%2").arg(server.Host(), path);
        }

        CPicturePane pane;
        pane.resize(300, 200);
        pane.show();
        pane.SetTimeout(1000);
        pane.SetLoadDeadline(2500);
        QSignalSpy finished(&pane, &CPicturePane::Finished);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
        ticker.start(20);
        pane.Navigate(url);
        // Navigate returns at once; the load goes on behind the window.
        QCOMPARE(pane.GetState(), CPicturePane::State::Loading);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.size(), 1);
        // A load that waits on the server lets the window's timers run.
        if (QByteArray(QTest::currentDataTag()).contains("slow") ||
            QByteArray("hung late trickle").contains(QTest::currentDataTag()))
            QVERIFY(ticks > 0);
        if (text.isEmpty()) {
            QCOMPARE(pane.GetState(), CPicturePane::State::Shown);
            QCOMPARE(pane.GetPicture().size(), QSize(30, 20));
        } else {
            QCOMPARE(pane.GetState(), CPicturePane::State::Failed);
            QCOMPARE(pane.GetText(), text);
            QVERIFY(pane.GetPicture().isNull());
        }
        // Nothing arrives late for a load that ended.
        QTest::qWait(200);
        QCOMPARE(finished.size(), 1);
    }
};

QTEST_MAIN(TestFileFaults)
#include "tst_filefaults.moc"
