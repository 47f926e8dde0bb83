// Picture previews in the editors: the scaling rule and loading files.
#include "widgets/FileDialog.h"
#include "widgets/ImagePreview.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks the sizing rule against a table of sizes, loads real files written to a temporary folder,
// and runs the picture chooser with its answers supplied by a recorder. The tests share no state,
// so they can run in any order.
class TestImagePreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previewSize()
    {
        const struct
        {
            // For 400x300 in 300x300 the scale 400/300 becomes about 1.33333337 as a float; 300
            // divided by that falls just short of 225 and is cut to 224. Pictures smaller than the
            // limits are enlarged, and 0x0 stays 0x0.
            QSize picture;
            int maxWidth, maxHeight;
            QSize drawn;
        } cases[] = {
            {{1000, 500}, 300, 300, {300, 150}},
            {{500, 1000}, 300, 300, {150, 300}},
            {{640, 640}, 300, 300, {300, 300}},
            {{500, 500}, 300, 300, {300, 300}},
            {{600, 300}, 300, 300, {300, 150}},
            // The scale is rounded to single precision before the division.
            {{400, 300}, 300, 300, {300, 224}},
            {{100, 200}, 300, 300, {149, 300}},
            // Only the wider side is held to its maximum.
            {{300, 290}, 300, 100, {300, 290}},
            {{0, 0}, 300, 300, {0, 0}},
        };
        for (const auto& c : cases) {
            const QSize drawn = PreviewSize(c.picture, c.maxWidth, c.maxHeight);
            // A failed check leaves the function, so later cases do not run; the message tells
            // which picture failed.
            QVERIFY2(drawn == c.drawn, qPrintable(QStringLiteral("%1x%2 gave %3x%4")
                                                      .arg(c.picture.width())
                                                      .arg(c.picture.height())
                                                      .arg(drawn.width())
                                                      .arg(drawn.height())));
        }
    }

    void loadsPicturesOnly()
    {
        QTemporaryDir dir;
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString png = dir.filePath("photo.png");
        QVERIFY(image.save(png));
        const QString jpg = dir.filePath("photo.jpg");
        QVERIFY(image.save(jpg));
        // The name promises a JPEG but the content is text, so the suffix alone must not decide.
        QFile text(dir.filePath("notes.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        // Closing flushes the buffered text to disk before the loader reads it.
        text.close();

        QCOMPARE(LoadPreviewPicture(png)->size(), QSize(40, 20));
        QCOMPARE(LoadPreviewPicture(jpg)->size(), QSize(40, 20));
        QVERIFY(!LoadPreviewPicture(text.fileName()));
        QVERIFY(!LoadPreviewPicture(dir.filePath("missing.jpg")));
    }

    void chooserOffersJpgFirst()
    {
        FileDialogRecorder files;
        // One answer serves one call, so the second call below counts as cancelled.
        files.SetNextAnswer(QStringLiteral("/tmp/a.jpg"));
        QCOMPARE(ChooseImageFile(nullptr), QStringLiteral("/tmp/a.jpg"));
        QCOMPARE(files.LastFilters().first(), QStringLiteral("jpg (*.jpg)"));
        QCOMPARE(ChooseImageFile(nullptr), QString()); // cancelled
        QCOMPARE(files.Count(), 2);
    }
};

QTEST_MAIN(TestImagePreview)
#include "tst_imagepreview.moc"
