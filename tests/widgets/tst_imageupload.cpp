// An editor's picture upload against the real file server and the reference
// database: the question when the server cannot be reached, the operator told
// of a refused transfer, and the file name recorded only after a transfer.
#include "app/TolvaneApp.h"
#include "core/FtpUpload.h"
#include "core/PictureRecord.h"
#include "db/Statement.h"
#include "support/AppFixture.h"
#include "support/FileServer.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "widgets/ImageUpload.h"
#include "widgets/MessageBox.h"
#include "widgets/UploadProgressDialog.h"

#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

const QString kRetryQuestion =
    QStringLiteral("이미지등록 중 오류가 발생했습니다. 다시시도 하시겠습니까?");
const QString kRecordProcedure = QStringLiteral("test_set_url");
const QString kNotRecorded = QStringLiteral("이미지를 파일 서버에 올렸지만 이미지 이름을 기록하지 "
                                            "못했습니다.\n이미지를 다시 등록해 주십시오.");

// The file names recorded so far, by record code, read through the
// console's own session.
QMap<int, QString> Recorded()
{
    QMap<int, QString> names;
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long, ColumnType::Text});
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("test_recorded_urls")))))
        while (statement.Fetch())
            names.insert(statement.Long(1), statement.Text(2));
    statement.Close();
    return names;
}

// Records the name as the editors do, through a procedure of the record.
PictureNameRecorder RecordWith(const QString& procedure, int code)
{
    return
        [procedure, code](const QString& name) { return RecordPictureName(procedure, code, name); };
}

// Uploads as an editor does, the window's events running meanwhile, and
// returns once the upload has run its continuation.
void UploadAndWait(QWidget* owner, const QString& path, const QString& name,
                   const PictureNameRecorder& record)
{
    bool done = false;
    UploadImage(owner, path, name, record, [&done] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
    QVERIFY(!ImageUploadRunning());
}

// A picture going up over a link that stops: the server is stopped as soon
// as the first percent is shown and let go on after a number of ticks of a
// timer on the window's thread, which go on while the upload runs.
struct SlowedUpload
{
    explicit SlowedUpload(FileTestServer& fileServer) : server(fileServer) {}

    FileTestServer& server;
    QWidget owner;
    QPointer<CUploadProgressDialog> progress;
    int ticksWhilePaused = 0;
    bool paused = false, resumed = false, done = false;
    int resumeAfterTicks = 25;

    void Start(const QString& path, const QString& name, const PictureNameRecorder& record)
    {
        owner.show();
        UploadImage(&owner, path, name, record, [this] { done = true; });
        progress = owner.findChild<CUploadProgressDialog*>();
        if (!progress)
            return;
        QObject::connect(progress->findChild<QProgressBar*>(), &QProgressBar::valueChanged,
                         [this](int percent) {
                             if (!paused && percent > 0)
                                 paused = server.Pause();
                         });
        auto* timer = new QTimer(&owner);
        QObject::connect(timer, &QTimer::timeout, [this] {
            if (!paused || resumed || !ImageUploadRunning())
                return;
            if (++ticksWhilePaused == resumeAfterTicks)
                resumed = server.Resume();
        });
        timer->start(20);
    }
};

} // namespace

class TestImageUpload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_local;
    FileTestServer m_server;
    QString m_strPhoto;
    QByteArray m_photo;
    QWidget m_owner;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectApplication());
        // Records a picture's name the way the editors' procedures do.
        QVERIFY(TestDatabase::Instance().Exec(QStringLiteral(
            "CREATE TABLE test_image_urls (code integer PRIMARY KEY, name text NOT NULL);"
            "CREATE FUNCTION test_set_url(p_code integer, p_name text) RETURNS integer"
            " LANGUAGE sql AS $$ INSERT INTO test_image_urls VALUES (p_code, p_name)"
            " ON CONFLICT (code) DO UPDATE SET name = excluded.name RETURNING 1 $$;"
            "CREATE FUNCTION test_recorded_urls() RETURNS TABLE (code integer, name text)"
            " LANGUAGE sql AS $$ SELECT code, name FROM test_image_urls ORDER BY code $$;"
            "CREATE FUNCTION test_set_url_refused(p_code integer, p_name text) RETURNS integer"
            " LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'record % is locked', p_code; END "
            "$$;")));

        QString error;
        QVERIFY2(m_server.Start(&error), qPrintable(error));
        SetFileServer(m_server.Settings());

        m_strPhoto = m_local.filePath(QStringLiteral("photo.png"));
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(m_strPhoto, "PNG"));
        QFile file(m_strPhoto);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_photo = file.readAll();
    }

    // Every test starts with the writable server running.
    void init()
    {
        if (!m_server.IsRunning()) {
            m_server.SetReadOnly(false);
            QString error;
            QVERIFY2(m_server.Start(&error), qPrintable(error));
        }
    }

    void uploadsThenRecordsTheBareName()
    {
        MessageBoxRecorder boxes;
        UploadAndWait(&m_owner, m_strPhoto, QStringLiteral("Menu_7_12.jpg"),
                      RecordWith(kRecordProcedure, 12));
        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(m_server.StoredFile(QStringLiteral("Menu_7_12.jpg")), m_photo);
        QCOMPARE(Recorded().value(12), QStringLiteral("Menu_7_12.jpg"));
        QVERIFY(!QApplication::overrideCursor());
    }

    void emptyPathMakesNoConnection()
    {
        MessageBoxRecorder boxes;
        const int before = m_server.Connections();
        UploadAndWait(&m_owner, QString(), QStringLiteral("Menu_7_13.jpg"),
                      RecordWith(kRecordProcedure, 13));
        // The server takes connections in order: one made by the call above
        // would be counted before this upload's.
        UploadAndWait(&m_owner, m_strPhoto, QStringLiteral("Menu_7_14.jpg"),
                      RecordWith(kRecordProcedure, 14));
        QCOMPARE(m_server.Connections(), before + 1);
        QVERIFY(!Recorded().contains(13));
        QCOMPARE(boxes.Texts(), QStringList());
    }

    void serverDownAsksUntilNo_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::newRow("no") << QList<int>{QMessageBox::No};
        QTest::newRow("yes, yes, no")
            << QList<int>{QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No};
    }

    void serverDownAsksUntilNo()
    {
        QFETCH(QList<int>, answers);
        m_server.Stop();
        MessageBoxRecorder boxes;
        for (int answer : answers)
            boxes.SetNextAnswer(QMessageBox::StandardButton(answer));

        UploadAndWait(&m_owner, m_strPhoto, QStringLiteral("Menu_7_20.jpg"),
                      RecordWith(kRecordProcedure, 20));
        QCOMPARE(int(boxes.Boxes().size()), int(answers.size()));
        for (const MessageBoxRecorder::Box& box : boxes.Boxes()) {
            QCOMPARE(box.text, kRetryQuestion);
            QCOMPARE(box.caption, QStringLiteral("오류"));
            QCOMPARE(int(box.buttons), int(MsgButtons::YesNo));
            QCOMPARE(int(box.icon), int(MsgIcon::Error));
            QCOMPARE(box.owner, &m_owner);
        }
        QVERIFY(!Recorded().contains(20));
        QVERIFY(!QApplication::overrideCursor());
    }

    // The operator starts the server while the question is open, then
    // answers Yes: the whole connection is tried again and succeeds.
    void yesRetriesTheWholeConnection()
    {
        m_server.Stop();
        ModalDriver driver;
        QString text, caption, error;
        QWidget* parent = nullptr;
        bool started = false, busyCursor = true;
        driver.handlers[QStringLiteral("QMessageBox")] = [&](QDialog* dialog) {
            auto* box = static_cast<QMessageBox*>(dialog);
            text = box->text();
            caption = box->windowTitle();
            parent = box->parentWidget();
            busyCursor = QApplication::overrideCursor() != nullptr;
            started = m_server.Start(&error);
            box->button(QMessageBox::Yes)->click();
        };

        UploadAndWait(&m_owner, m_strPhoto, QStringLiteral("Menu_7_21.jpg"),
                      RecordWith(kRecordProcedure, 21));
        QVERIFY2(started, qPrintable(error));
        QCOMPARE(driver.seen, QStringList{QStringLiteral("QMessageBox")});
        QCOMPARE(text, kRetryQuestion);
        QCOMPARE(caption, QStringLiteral("오류"));
        QCOMPARE(parent, &m_owner);
        QVERIFY(!busyCursor); // the operator is not told to wait while asked
        QCOMPARE(m_server.StoredFile(QStringLiteral("Menu_7_21.jpg")), m_photo);
        QCOMPARE(Recorded().value(21), QStringLiteral("Menu_7_21.jpg"));
    }

    // A large picture over a link that stops for a while: the window goes
    // on answering (its timer ticks), a window over the editor shows how far
    // the upload is, and the picture arrives whole and is named.
    void largePictureLeavesTheWindowAnswering()
    {
        const QString path = m_local.filePath(QStringLiteral("large.jpg"));
        QByteArray bytes(20 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131) >> 5);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();

        MessageBoxRecorder boxes;
        SlowedUpload upload(m_server);
        upload.Start(path, QStringLiteral("Menu_7_50.jpg"), RecordWith(kRecordProcedure, 50));
        QVERIFY(!upload.done); // UploadImage returned with the file still going up
        QVERIFY(upload.progress);
        QVERIFY(upload.progress->isVisible());
        QCOMPARE(upload.progress->windowModality(), Qt::WindowModal);
        QTRY_VERIFY_WITH_TIMEOUT(upload.done, 120000);
        QVERIFY(upload.paused);
        QVERIFY(upload.resumed);
        QCOMPARE(upload.ticksWhilePaused, upload.resumeAfterTicks);
        QVERIFY(!upload.progress); // gone with the upload
        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(m_server.StoredFile(QStringLiteral("Menu_7_50.jpg")), bytes);
        QCOMPARE(Recorded().value(50), QStringLiteral("Menu_7_50.jpg"));
    }

    // "중지" while the link stands still: the upload ends, the operator is
    // told, and the record keeps the picture it had.
    void stoppedUploadIsToldAndNotRecorded()
    {
        const QString path = m_local.filePath(QStringLiteral("large.jpg")); // made above
        QVERIFY(QFile::exists(path));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO test_image_urls VALUES (51, 'Menu_7_51_old.jpg')")));

        MessageBoxRecorder boxes;
        SlowedUpload upload(m_server);
        upload.resumeAfterTicks = 1 << 30; // the operator stops it first
        upload.Start(path, QStringLiteral("Menu_7_51.jpg"), RecordWith(kRecordProcedure, 51));
        QVERIFY(upload.progress);
        QTRY_VERIFY_WITH_TIMEOUT(upload.paused, 60000);
        upload.progress->findChild<QPushButton*>()->click();
        QVERIFY(upload.progress->isVisible()); // until the upload has ended
        QVERIFY(m_server.Resume());
        QTRY_VERIFY_WITH_TIMEOUT(upload.done, 60000);
        QCOMPARE(boxes.Texts(),
                 QStringList{QStringLiteral("이미지를 파일 서버에 올리지 못했습니다.\n"
                                            "이미지 올리기를 중지했습니다.")});
        QCOMPARE(boxes.Boxes().front().owner, &upload.owner);
        QCOMPARE(Recorded().value(51), QStringLiteral("Menu_7_51_old.jpg"));
        QVERIFY(m_server.StoredFile(QStringLiteral("Menu_7_51.jpg")).isEmpty());
        QTRY_COMPARE(m_server.PictureFiles().filter(QStringLiteral("Menu_7_51")), QStringList());
    }

    // The picture arrived but the record does not name it: the operator is
    // told, as for a transfer that failed.
    void failedRecordingIsTold()
    {
        MessageBoxRecorder boxes;
        UploadAndWait(&m_owner, m_strPhoto, QStringLiteral("Menu_7_40.jpg"),
                      RecordWith(QStringLiteral("test_set_url_refused"), 40));
        QCOMPARE(m_server.StoredFile(QStringLiteral("Menu_7_40.jpg")), m_photo);
        QCOMPARE(boxes.Texts(), QStringList{kNotRecorded});
        QCOMPARE(boxes.Boxes().front().caption, ApplicationTitle());
        QCOMPARE(boxes.Boxes().front().owner, &m_owner);
        QVERIFY(!Recorded().contains(40));
        QVERIFY(!QApplication::overrideCursor());
    }

    // The record keeps the picture it had, and the operator learns why.
    void refusedTransferIsToldAndNotRecorded()
    {
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO test_image_urls VALUES (30, 'Menu_7_30_old.jpg')")));
        m_server.Stop();
        m_server.SetReadOnly(true);
        QString error;
        QVERIFY2(m_server.Start(&error), qPrintable(error));

        MessageBoxRecorder boxes;
        UploadAndWait(&m_owner, m_strPhoto, QStringLiteral("Menu_7_30.jpg"),
                      RecordWith(kRecordProcedure, 30));
        m_server.Stop(); // init() brings the writable server back

        QCOMPARE(boxes.Texts(),
                 QStringList{QStringLiteral("이미지를 파일 서버에 올리지 못했습니다.\n"
                                            "550 Not enough privileges.")});
        QCOMPARE(boxes.Boxes().front().caption, ApplicationTitle());
        QCOMPARE(int(boxes.Boxes().front().buttons), int(MsgButtons::Ok));
        QCOMPARE(boxes.Boxes().front().owner, &m_owner);
        QVERIFY(m_server.StoredFile(QStringLiteral("Menu_7_30.jpg")).isEmpty());
        QCOMPARE(Recorded().value(30), QStringLiteral("Menu_7_30_old.jpg"));
    }
};

QTEST_MAIN(TestImageUpload)
#include "tst_imageupload.moc"
