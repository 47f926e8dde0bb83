// Pictures to the file server over FTP, against the real file server: the
// names, the file-server setting and the transfer itself.
#include "core/DeploymentSettings.h"
#include "core/FtpUpload.h"
#include "core/ImageFileNames.h"
#include "support/FileServer.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A small PNG; its bytes are what must arrive.
QByteArray WritePicture(const QString& path, const QSize& size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(0, 0, 0x123456); // not all bytes alike
    if (!image.save(path, "PNG"))
        return QByteArray();
    // Returns the file as it lies on disk, since the upload sends the encoded file and not the
    // pixels. An empty array stands for a failed save or read, so callers check for it before they
    // compare.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Does not create folders: the parent of the path must exist already.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestFtpUpload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_local;
    // Shared and running from initTestCase on. Its connection count and stored files build up over
    // the tests.
    FileTestServer m_server;
    QString m_strPhoto;
    // The bytes of the file at m_strPhoto, against which stored copies are compared.
    QByteArray m_photo;

private Q_SLOTS:
    // The shared server and the picture are both needed by later tests, so a failure here stops
    // the whole run.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.Start(&error), qPrintable(error));
        m_strPhoto = m_local.filePath(QStringLiteral("photo.png"));
        m_photo = WritePicture(m_strPhoto, {64, 48}, Qt::red);
        QVERIFY(!m_photo.isEmpty());
    }

    // Kinds 0 to 2 have a prefix of their own, and the other values tried, 3, -1 and 17, fall back
    // to "Event". The number after the prefix is the record's, so the same record gets the same
    // name again and a new picture replaces the old one.
    void fileNamesFollowTheRecord()
    {
        QCOMPARE(MenuImageFileName(7, 12), QStringLiteral("Menu_7_12.jpg"));
        const struct
        {
            int kind;
            const char* name;
        } events[] = {{0, "MainEvent_35.jpg"}, {1, "MainPopup_35.jpg"}, {2, "CategoryPopup_35.jpg"},
                      {3, "Event_35.jpg"},     {-1, "Event_35.jpg"},    {17, "Event_35.jpg"}};
        for (const auto& event : events)
            QCOMPARE(EventImageFileName(event.kind, 35), QString::fromLatin1(event.name));
    }

    // The first column is the body of the [file_server] section, the others are what must be read
    // from it.
    void fileServerSetting_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("caFile");
        // An empty section still loads: no host, the standard FTP port 21 and no TLS.
        QTest::newRow("defaults") << QStringList{} << QString() << 21 << false << QString();
        QTest::newRow("host only")
            << QStringList{"host=files.example.com"} << QStringLiteral("files.example.com") << 21
            << false << QString();
        QTest::newRow("port key") << QStringList{"host=files.example.com", "port=2121"}
                                  << QStringLiteral("files.example.com") << 2121 << false
                                  << QString();
        // A port written after the host beats the port key: 2122 is used and 2121 is ignored.
        QTest::newRow("port in host wins")
            << QStringList{"host=127.0.0.1:2122", "port=2121"} << QStringLiteral("127.0.0.1")
            << 2122 << false << QString();
        // The brackets set the address apart from the port, so "[::1]:2123" gives host ::1 and
        // port 2123.
        QTest::newRow("ipv6 with port") << QStringList{"host=\"[::1]:2123\""}
                                        << QStringLiteral("::1") << 2123 << false << QString();
        // Without brackets the colons belong to the address, and the last 1 is not taken for a
        // port.
        QTest::newRow("ipv6 without port")
            << QStringList{"host=\"::1\""} << QStringLiteral("::1") << 21 << false << QString();
        QTest::newRow("tls with ca")
            << QStringList{"host=files.example.com", "tls=true", "ca_file=/etc/tolvane/ca.pem"}
            << QStringLiteral("files.example.com") << 21 << true
            << QStringLiteral("/etc/tolvane/ca.pem");
    }

    void fileServerSetting()
    {
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("Tolvane.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(("[file_server]\n" + lines.join(QLatin1Char('\n')) + "\n").toUtf8());
        // Closing writes out what is still buffered, so Load reads the whole file.
        ini.close();

        DeploymentSettings settings;
        QString error;
        QVERIFY2(DeploymentSettings::Load(ini.fileName(), &settings, &error), qPrintable(error));
        QTEST(settings.fileServer.host, "host");
        QTEST(settings.fileServer.port, "port");
        QTEST(settings.fileServer.tls, "tls");
        QTEST(settings.fileServer.caFile, "caFile");
    }

    // Uploads twice under one name. Each time the bytes are compared both in the server's folder
    // and as fetched over HTTP, the way a reader of the picture would get them.
    void uploadArrivesWholeAndReplaces()
    {
        const FtpUploadResult first =
            UploadFileByFtp(m_server.Settings(), m_strPhoto, QStringLiteral("Menu_7_12.jpg"));
        QVERIFY2(first.m_outcome == FtpUploadResult::Outcome::Uploaded,
                 qPrintable(first.m_strReason));
        // "/%s/%s" of the reported "/RavuROV" and the name.
        QCOMPARE(first.m_strRemotePath, QStringLiteral("//RavuROV/Menu_7_12.jpg"));
        QCOMPARE(m_server.StoredFile(QStringLiteral("Menu_7_12.jpg")), m_photo);
        QCOMPARE(m_server.HttpGet(QStringLiteral("RavuROV/Menu_7_12.jpg")), m_photo);

        // A smaller second picture: nothing of the first may remain.
        const QString smaller = m_local.filePath(QStringLiteral("small.png"));
        const QByteArray small = WritePicture(smaller, {4, 4}, Qt::blue);
        // A precondition of the test: if the second file were not shorter, left-over bytes of the
        // first could not show.
        QVERIFY(small.size() < m_photo.size());
        const FtpUploadResult second =
            UploadFileByFtp(m_server.Settings(), smaller, QStringLiteral("Menu_7_12.jpg"));
        QVERIFY2(second.m_outcome == FtpUploadResult::Outcome::Uploaded,
                 qPrintable(second.m_strReason));
        QCOMPARE(m_server.StoredFile(QStringLiteral("Menu_7_12.jpg")), small);
        QCOMPARE(m_server.HttpGet(QStringLiteral("RavuROV/Menu_7_12.jpg")), small);
    }

    // A replacement goes up under a name of its own in the same folder and
    // takes the old file's place whole; a server that will not rename gets
    // it directly, and says so in the log.
    void replacementTakesTheOldPlace_data()
    {
        // The enum travels as an int and is cast back in the test.
        QTest::addColumn<int>("renames");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("renamed into place") << int(FileTestServer::Renames::Allowed) << true;
        QTest::newRow("renames refused") << int(FileTestServer::Renames::Refused) << false;
        // Here the server does rename, but not onto a name that is taken. The upload must end as
        // it does when renames are refused outright.
        QTest::newRow("no rename over a file") << int(FileTestServer::Renames::NoReplace) << false;
    }

    void replacementTakesTheOldPlace()
    {
        QFETCH(int, renames);
        QFETCH(bool, renamed);
        FileTestServer server;
        server.SetRenames(FileTestServer::Renames(renames));
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        const QString name = QStringLiteral("Menu_7_12.jpg");
        // Puts a file under the name beforehand, so that the upload is a replacement.
        QVERIFY(WriteFile(server.PictureFolder() + QLatin1Char('/') + name, "old picture"));
        // Must be announced before the upload that logs it, and the test fails if the warning does
        // not come. The pattern also fixes the temporary name: the final name, a dot, 16 hex
        // digits and ".part".
        if (!renamed)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral(
                                     "refused to rename //RavuROV/Menu_7_12\\.jpg\\.[0-9a-f]{16}"
                                     "\\.part to //RavuROV/Menu_7_12\\.jpg \\(550 ")));

        const FtpUploadResult result = UploadFileByFtp(server.Settings(), m_strPhoto, name);
        QVERIFY2(result.m_outcome == FtpUploadResult::Outcome::Uploaded,
                 qPrintable(result.m_strReason));
        QCOMPARE(result.m_strRemotePath, QStringLiteral("//RavuROV/Menu_7_12.jpg"));
        QCOMPARE(server.StoredFile(name), m_photo);
        // The final name stands alone in the folder, so the temporary file is gone in either case.
        QCOMPARE(server.PictureFiles(), QStringList{name});

        // First stored beside the old file, in the same folder.
        const QStringList stored = server.Events(QStringLiteral("STORED"));
        // One store when the rename works. Otherwise two: the temporary file first, then the
        // picture again directly under its final name.
        QCOMPARE(stored.size(), renamed ? 1 : 2);
        // The first store is the temporary file in all three rows.
        const QFileInfo part(stored.front());
        QCOMPARE(part.absolutePath(), server.PictureFolder());
        QVERIFY2(part.fileName().startsWith(name + QLatin1Char('.')), qPrintable(part.fileName()));
        if (renamed) {
            QCOMPARE(server.Events(QStringLiteral("RENAMED")),
                     QStringList{server.PictureFolder() + QLatin1Char('/') + name});
            // No deletion was recorded, so the old picture was not removed ahead of the rename and
            // there was no moment without one.
            QCOMPARE(server.Events(QStringLiteral("DELETED")), QStringList());
        } else {
            QCOMPARE(server.Events(QStringLiteral("RENAMED")), QStringList());
            // After the refused rename the upload clears away its own temporary file and nothing
            // else.
            QCOMPARE(server.Events(QStringLiteral("DELETED")), QStringList{stored.front()});
        }
    }

    // Cut off midway, a replacement leaves the old picture as it was and
    // nothing beside it.
    void brokenReplacementKeepsTheOldPicture()
    {
        FileTestServer server;
        // The cut comes after 100000 bytes and the file below has 400000, so it falls well inside
        // the transfer.
        server.SetFault(QStringLiteral("drop-after:100000"));
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        const QString name = QStringLiteral("MainEvent_35.jpg");
        // Written straight into the server's folder and not uploaded, so the fault cannot touch
        // it.
        const QByteArray old =
            WritePicture(server.PictureFolder() + QLatin1Char('/') + name, {16, 16}, Qt::green);
        QVERIFY(!old.isEmpty());
        const QString large = m_local.filePath(QStringLiteral("large.bin"));
        QByteArray bytes(400000, Qt::Uninitialized);
        // Fills every byte, as the array starts uninitialized. Neighbouring bytes differ: index 1
        // gives 7919 >> 3 = 989, stored as 221, and index 2 gives 187. The product passes three
        // billion near the end, which qsizetype holds on 64-bit platforms and a 32-bit int would
        // not.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) >> 3);
        QVERIFY(WriteFile(large, bytes));

        const FtpUploadResult result = UploadFileByFtp(server.Settings(), large, name);
        QCOMPARE(int(result.m_outcome), int(FtpUploadResult::Outcome::TransferFailed));
        // Shows that the failure came from the planned cut and that it struck once.
        QCOMPARE(server.Events(QStringLiteral("FAULT")).size(), 1);
        QCOMPARE(server.StoredFile(name), old);
        // Neither the old picture nor the folder shows a trace of the attempt: no partial file
        // stays behind.
        QCOMPARE(server.PictureFiles(), QStringList{name});
    }

    // Progress counts the file's bytes as they go out; stopped from there,
    // the upload fails as stopped (nothing to try again), and the record's
    // old picture stays with nothing beside it.
    void progressCountsAndStops()
    {
        const QString name = QStringLiteral("Menu_8_9.jpg");
        const QByteArray old =
            WritePicture(m_server.PictureFolder() + QLatin1Char('/') + name, {16, 16}, Qt::blue);
        const QString large = m_local.filePath(QStringLiteral("progress.bin"));
        const QByteArray bytes(3 << 20, 'p');
        QVERIFY(WriteFile(large, bytes));

        qint64 last = 0, total = 0;
        FtpUploadResult result =
            UploadFileByFtp(m_server.Settings(), large, name, [&](qint64 sent, qint64 size) {
                last = std::max(last, sent);
                total = size;
                return true;
            });
        QCOMPARE(int(result.m_outcome), int(FtpUploadResult::Outcome::Uploaded));
        QCOMPARE(last, qint64(bytes.size()));
        QCOMPARE(total, qint64(bytes.size()));
        QCOMPARE(m_server.StoredFile(name), bytes);

        QVERIFY(WriteFile(m_server.PictureFolder() + QLatin1Char('/') + name, old));
        // Stopped once, it says stop from then on, as an operator's stop does.
        bool go = true;
        result = UploadFileByFtp(m_server.Settings(), large, name, [&go](qint64 sent, qint64) {
            go = go && sent == 0;
            return go;
        });
        QCOMPARE(int(result.m_outcome), int(FtpUploadResult::Outcome::TransferFailed));
        QCOMPARE(result.m_strReason, QStringLiteral("이미지 올리기를 중지했습니다."));
        QCOMPARE(m_server.StoredFile(name), old);
        QCOMPARE(m_server.PictureFiles().filter(QStringLiteral(".part")), QStringList());
    }

    // A server whose login starts below its root reports a directory the
    // console cannot guess: Hangul, a space and quotes (doubled in the
    // reply).
    void pathIsTheReportedDirectory()
    {
        const QString loginDir = QStringLiteral("사진 \"공유\"");
        FileTestServer server;
        server.SetLoginDir(loginDir);
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));

        const FtpUploadResult result =
            UploadFileByFtp(server.Settings(), m_strPhoto, QStringLiteral("Menu_1_2.jpg"));
        QVERIFY2(result.m_outcome == FtpUploadResult::Outcome::Uploaded,
                 qPrintable(result.m_strReason));
        // The quotes appear once each, so the doubling in the reply has been undone. The path is
        // built from the reported directory, which is why it names the login folder too.
        QCOMPARE(result.m_strRemotePath, QStringLiteral("//사진 \"공유\"/RavuROV/Menu_1_2.jpg"));
        QCOMPARE(server.StoredFile(QStringLiteral("Menu_1_2.jpg")), m_photo);
        // The folder of the same name directly under the root must stay without the picture.
        QVERIFY(!QFile::exists(server.Root() + QStringLiteral("/RavuROV/Menu_1_2.jpg")));
    }

    // Two ways to make the server refuse after a good login, each with the exact reply that must
    // reach the caller.
    void refusedTransferCarriesTheReply_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("removeFolder");
        QTest::addColumn<QString>("reply");
        QTest::newRow("store not permitted")
            << true << false << QStringLiteral("550 Not enough privileges.");
        // Storing elsewhere would record a picture nobody finds.
        QTest::newRow("picture folder missing")
            << false << true << QStringLiteral("550 No such file or directory.");
    }

    void refusedTransferCarriesTheReply()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, removeFolder);
        FileTestServer server;
        server.SetReadOnly(readOnly);
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        // Taken away once the server is up. The login still works, so the outcome is a failed
        // transfer and not a failed connection.
        if (removeFolder)
            QVERIFY(QDir(server.Root() + QStringLiteral("/RavuROV")).removeRecursively());

        const FtpUploadResult result =
            UploadFileByFtp(server.Settings(), m_strPhoto, QStringLiteral("Menu_3_4.jpg"));
        QCOMPARE(int(result.m_outcome), int(FtpUploadResult::Outcome::TransferFailed));
        QTEST(result.m_strServerReply, "reply");
        // The reason shown to the user is the server's reply word for word, so both fields are
        // held against the same column.
        QTEST(result.m_strReason, "reply");
        // Looks for files in the root itself, where a picture would land if the upload went on
        // without its folder.
        const QStringList stored = QDir(server.Root()).entryList(QDir::Files);
        QVERIFY2(stored.isEmpty(), qPrintable(stored.join(QLatin1Char(' '))));
        QVERIFY(server.StoredFile(QStringLiteral("Menu_3_4.jpg")).isEmpty());
    }

    void unreachableServerIsNotConnected()
    {
        FileTestServer server;
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        // Starting and then stopping gives settings with a real port on which nothing listens any
        // more.
        server.Stop(); // its port now refuses connections

        const FtpUploadResult result =
            UploadFileByFtp(server.Settings(), m_strPhoto, QStringLiteral("Menu_5_6.jpg"));
        QCOMPARE(int(result.m_outcome), int(FtpUploadResult::Outcome::NotConnected));
        QVERIFY(!result.m_strReason.isEmpty());

        // Settings without a host count as not connected too, the same outcome as a server that
        // does not answer.
        FileServerSettings unset;
        QCOMPARE(int(UploadFileByFtp(unset, m_strPhoto, QStringLiteral("Menu_5_6.jpg")).m_outcome),
                 int(FtpUploadResult::Outcome::NotConnected));
    }

    // Problems on the console's side are found before any connection.
    void badLocalFileOrNameSendsNothing()
    {
        // Earlier tests have already connected to this server, so the count is compared with its
        // value now and not with zero.
        const int before = m_server.Connections();
        // A file that does not exist, a name that leads out of the folder, and a name with a line
        // break. CR LF ends an FTP command, so the server would read the rest of that name as a
        // command of its own.
        const struct
        {
            QString local, remote;
        } cases[] = {
            {m_local.filePath(QStringLiteral("missing.png")), QStringLiteral("Menu_1_1.jpg")},
            {m_strPhoto, QStringLiteral("../Menu_1_1.jpg")},
            {m_strPhoto, QStringLiteral("Menu_1_1.jpg\r\nDELE x")},
        };
        for (const auto& c : cases) {
            const FtpUploadResult result = UploadFileByFtp(m_server.Settings(), c.local, c.remote);
            QCOMPARE(int(result.m_outcome), int(FtpUploadResult::Outcome::TransferFailed));
            QVERIFY(!result.m_strReason.isEmpty());
        }
        // An unchanged count shows that the refusal came before any connection was opened.
        QCOMPARE(m_server.Connections(), before);
    }

    // Three uploads with one setting taken away each time: the full settings work, then the CA
    // file goes, then TLS itself. Each uses its own file name, so a picture stored by one cannot
    // hide what another did.
    void tlsVerifiesTheServer()
    {
        FileTestServer server;
        server.SetTls(true);
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));

        // A copy, so that clearing fields below leaves the server's own settings alone.
        FileServerSettings settings = server.Settings();
        const FtpUploadResult trusted =
            UploadFileByFtp(settings, m_strPhoto, QStringLiteral("MainPopup_35.jpg"));
        QVERIFY2(trusted.m_outcome == FtpUploadResult::Outcome::Uploaded,
                 qPrintable(trusted.m_strReason));
        QCOMPARE(server.StoredFile(QStringLiteral("MainPopup_35.jpg")), m_photo);

        // The system's bundle does not know the test CA.
        settings.caFile.clear();
        const FtpUploadResult unknownCa =
            UploadFileByFtp(settings, m_strPhoto, QStringLiteral("MainPopup_36.jpg"));
        // A certificate that cannot be verified counts as no connection, not as a failed transfer.
        QCOMPARE(int(unknownCa.m_outcome), int(FtpUploadResult::Outcome::NotConnected));
        // Without TLS the server lets nobody in.
        settings.tls = false;
        const FtpUploadResult plain =
            UploadFileByFtp(settings, m_strPhoto, QStringLiteral("MainPopup_37.jpg"));
        // A login the server turns down is reported the same way, although the server itself was
        // reachable.
        QCOMPARE(int(plain.m_outcome), int(FtpUploadResult::Outcome::NotConnected));
        QVERIFY(server.StoredFile(QStringLiteral("MainPopup_36.jpg")).isEmpty());
        QVERIFY(server.StoredFile(QStringLiteral("MainPopup_37.jpg")).isEmpty());
    }
};

// QImage works without a GUI application, so the plain one is enough here.
QTEST_GUILESS_MAIN(TestFtpUpload)
#include "tst_ftpupload.moc"
