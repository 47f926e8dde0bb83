// The advertisement editor against the reference database and a real file
// server.
#include "app/TolvaneApp.h"
#include "core/PictureLoader.h"
#include "db/Statement.h"
#include "dialogs/DlgEvent.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/FileServer.h"
#include "support/TestDatabase.h"
#include "widgets/FileDialog.h"
#include "widgets/ImageUpload.h"
#include "widgets/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An advertisement as bp_SelectEvent returns it: "kind|category|flag|
// start day|end day|title|region|address", keyed by code.
QMap<int, QString> Events()
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long, ColumnType::Text, ColumnType::Text, ColumnType::Text,
                           ColumnType::Timestamp, ColumnType::Timestamp, ColumnType::Long,
                           ColumnType::Long, ColumnType::Long, ColumnType::Long, ColumnType::Text});
    QMap<int, QString> events;
    auto day = [](const SQL_TIMESTAMP_STRUCT& t) {
        return QDate(t.year, t.month, t.day).toString(Qt::ISODate);
    };
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall("bp_SelectEvent", {0})))) {
        while (statement.Fetch())
            events[statement.Long(1)] = QStringList{QString::number(statement.Long(9)),
                                                    QString::number(statement.Long(8)),
                                                    QString::number(statement.Long(7)),
                                                    day(statement.Timestamp(5)),
                                                    day(statement.Timestamp(6)),
                                                    statement.Text(2),
                                                    statement.Text(11),
                                                    statement.Text(3)}
                                            .join('|');
        statement.Close();
    }
    return events;
}

// An editor for the stored advertisement `code`, as the view opens it.
void LoadInto(CDlgEvent& editor, int code)
{
    // The code must be stored: for an unknown one the map gives an empty string, which splits into
    // a single field, and the reads below would run past the list.
    const QStringList stored = Events()[code].split('|');
    // The members are filled before show(), and the tests look at the controls after it. The
    // banner address, field 7, is not handed over.
    editor.m_nEventCode = code;
    editor.m_nKind = stored[0].toInt();
    editor.m_nCategoryCode = stored[1].toInt();
    editor.m_nAdvertise = stored[2].toInt();
    editor.m_dtStart = QDateTime(QDate::fromString(stored[3], Qt::ISODate), QTime(0, 0));
    // The end day counts in full, so it runs to its last second while the start begins at
    // midnight.
    editor.m_dtEnd = QDateTime(QDate::fromString(stored[4], Qt::ISODate), QTime(23, 59, 59));
    editor.m_strTitle = stored[5];
    editor.m_strRegion = stored[6];
}

} // namespace

class TestDlgEvent : public QObject
{
    Q_OBJECT

private:
    // Created after the connection is made and released in cleanupTestCase, while the application
    // object still exists.
    std::unique_ptr<LoadedDocument> m_doc;

private Q_SLOTS:
    void initTestCase()
    {
        // A failed check leaves the function at once, so no document is loaded without a
        // connection, and QtTest then skips the tests.
        QVERIFY(ConnectApplication());
        m_doc = std::make_unique<LoadedDocument>();
    }

    void cleanupTestCase() { m_doc.reset(); }

    // A new advertisement: a category pop-up for every category and region,
    // today, advertised; it cannot be saved without a banner.
    void newAdvertisementDefaults()
    {
        MessageBoxRecorder boxes;
        CDlgEvent editor;
        editor.show();
        QCOMPARE(editor.m_cboKind->currentText(), QStringLiteral("카테고리팝업"));
        QCOMPARE(editor.m_nKind, 2);
        QCOMPARE(editor.m_cboCategory->currentText(), QStringLiteral("선택"));
        // The count includes the entry "선택", just as the 16 regions include "전체".
        QCOMPARE(editor.m_cboCategory->count(), 12);
        QCOMPARE(editor.m_cboRegion->currentText(), QStringLiteral("전체"));
        QCOMPARE(editor.m_cboRegion->count(), 16);
        QCOMPARE(editor.m_dtpStart->date(), QDate::currentDate());
        QCOMPARE(editor.m_dtpEnd->date(), QDate::currentDate());
        QVERIFY(editor.m_chkAdvertise->isChecked());
        QVERIFY(editor.m_cboKind->isEnabled());
        QCOMPARE(Item<QPushButton>(editor, CDlgEvent::IDC_SAVE)->text(), QStringLiteral("등록"));

        // The title is filled in, so the missing banner is what stops the save. The count taken
        // here proves afterwards that no row was added.
        const int before = Events().size();
        Item<QLineEdit>(editor, CDlgEvent::IDC_TITLE)->setText(QStringLiteral("그림 없는 광고"));
        Item<QPushButton>(editor, CDlgEvent::IDC_SAVE)->click();
        QCOMPARE(boxes.Texts(), QStringList{"이미지 파일이 등록되지 않았습니다."});
        QVERIFY(editor.isVisible());
        QCOMPARE(Events().size(), before);
    }

    // Main advertisements and pop-ups keep kind, category and region; a
    // category pop-up may change them. A region the list does not know is
    // saved as "전체".
    void existingAdvertisements()
    {
        const struct
        {
            int code;
            bool choosersEnabled;
        } cases[] = {{501, false}, {503, false}, {505, true}};
        for (const auto& c : cases) {
            CDlgEvent editor;
            LoadInto(editor, c.code);
            const int kind = editor.m_nKind;
            editor.show();
            QCOMPARE(Item<QPushButton>(editor, CDlgEvent::IDC_SAVE)->text(),
                     QStringLiteral("수정"));
            QCOMPARE(editor.m_cboKind->currentIndex(), kind);
            for (QComboBox* chooser : {editor.m_cboKind, editor.m_cboCategory, editor.m_cboRegion})
                QCOMPARE(chooser->isEnabled(), c.choosersEnabled);
            QCOMPARE(editor.m_cboCategory->currentData().toInt(), editor.m_nCategoryCode);
            QCOMPARE(editor.m_cboRegion->currentText(), editor.m_strRegion);
            Item<QPushButton>(editor, CDlgEvent::IDC_SAVE)->click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            QCOMPARE(Events()[c.code].split('|')[0], QString::number(kind));
        }

        QVERIFY(TestDatabase::Instance().Exec(
            "UPDATE events SET region = '화성 기지' WHERE event_code = 507"));
        MessageBoxRecorder boxes;
        CDlgEvent editor;
        LoadInto(editor, 507);
        editor.show();
        QCOMPARE(editor.m_cboRegion->currentText(), QStringLiteral("전체"));
        Item<QLineEdit>(editor, CDlgEvent::IDC_TITLE)
            ->setText(QStringLiteral("제주 'O'Neil' 맛집"));
        // An end before the start is refused, the dates as chosen.
        editor.m_dtpStart->setDate(QDate(2020, 1, 2));
        editor.m_dtpEnd->setDate(QDate(2020, 1, 1));
        const QString before = Events()[507];
        boxes.Clear();
        Item<QPushButton>(editor, CDlgEvent::IDC_SAVE)->click();
        QCOMPARE(boxes.Texts(),
                 QStringList{QStringLiteral("종료일은 시작일보다 앞설 수 없습니다.")});
        QCOMPARE(Events()[507], before);
        QCOMPARE(editor.m_dtpEnd->date(), QDate(2020, 1, 1));
        // The same day is a period of one day.
        editor.m_dtpStart->setDate(QDate(2020, 1, 1));
        WaitPastDoubleClick();
        Item<QPushButton>(editor, CDlgEvent::IDC_SAVE)->click();
        const QStringList saved = Events()[507].split('|');
        QCOMPARE(saved[6], QStringLiteral("전체"));
        QCOMPARE(saved[5], QStringLiteral("제주 'O'Neil' 맛집"));
        QCOMPARE(saved[4], QStringLiteral("2020-01-01"));
    }

    // An advertisement's banner shows, read from its address on the file
    // server, until a file chosen replaces it; a new one has none to read.
    void storedBannerIsShownUntilReplaced()
    {
        FileTestServer files;
        QString error;
        QVERIFY2(files.Start(&error), qPrintable(error));
        QVERIFY(QDir().mkpath(files.PictureFolder()));
        QImage banner(120, 40, QImage::Format_RGB32);
        banner.fill(Qt::darkCyan);
        QVERIFY(banner.save(files.PictureFolder() + QStringLiteral("/Event_0_501.jpg"), "PNG"));

        MessageBoxRecorder boxes;
        CDlgEvent editor;
        LoadInto(editor, 501);
        editor.m_strImageUrl = files.HttpBase() + QStringLiteral("RavuROV/Event_0_501.jpg");
        editor.show();
        const CPictureLoader* stored = editor.StoredPicture();
        QVERIFY(stored);
        QCOMPARE(stored->GetState(), CPictureLoader::State::Loading);
        QTRY_COMPARE(stored->GetState(), CPictureLoader::State::Shown);
        QCOMPARE(stored->GetPicture().size(), QSize(120, 40));
        const QPoint inside = editor.PreviewBox().topLeft() + QPoint(4, 4);
        QCOMPARE(editor.grab().toImage().pixelColor(inside), QColor(Qt::darkCyan));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("banner.png"));
        banner.fill(Qt::magenta);
        QVERIFY(banner.save(path, "PNG"));
        FileDialogRecorder chooser;
        chooser.SetNextAnswer(path);
        Item<QPushButton>(editor, CDlgEvent::IDC_FIND_FILE)->click();
        QCOMPARE(stored->GetState(), CPictureLoader::State::Empty);
        QCOMPARE(editor.grab().toImage().pixelColor(inside), QColor(Qt::magenta));

        CDlgEvent added;
        added.m_strImageUrl = editor.m_strImageUrl; // a new advertisement reads none
        added.show();
        QVERIFY(!added.StoredPicture());
    }

    // The banner goes up under the name of the kind chosen when saving.
    void bannerNamedByTheChosenKind()
    {
        FileTestServer files;
        QString error;
        QVERIFY2(files.Start(&error), qPrintable(error));
        SetFileServer(files.Settings());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("배너.png"));
        QImage banner(300, 100, QImage::Format_RGB32);
        banner.fill(Qt::blue);
        QVERIFY(banner.save(path, "PNG"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();

        MessageBoxRecorder boxes;
        FileDialogRecorder chooser;
        chooser.SetNextAnswer(path);
        CDlgEvent editor;
        editor.show();
        Item<QLineEdit>(editor, CDlgEvent::IDC_TITLE)->setText(QStringLiteral("새 메인팝업"));
        Item<QPushButton>(editor, CDlgEvent::IDC_FIND_FILE)->click();
        QVERIFY(editor.m_bImageLoaded);
        QVERIFY(editor.PreviewBox().left() >= 450);
        QCOMPARE(editor.PreviewBox().width(), 400);
        editor.m_cboKind->setCurrentIndex(1);
        Q_EMIT editor.m_cboKind->activated(1);
        editor.m_cboRegion->setCurrentIndex(6); // 부산광역시
        Item<QPushButton>(editor, CDlgEvent::IDC_SAVE)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!ImageUploadRunning(), 60000);
        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));

        const QMap<int, QString> events = Events();
        const int code = events.lastKey();
        const QStringList saved = events[code].split('|');
        QCOMPARE(saved[0], QStringLiteral("1"));
        QCOMPARE(saved[6], QStringLiteral("부산광역시"));
        const QString name = QStringLiteral("MainPopup_%1.jpg").arg(code);
        QCOMPARE(files.StoredFile(name), bytes);
        QVERIFY(saved[7].endsWith(name));
    }

    // An advertisement of a kind this console does not know, stored before
    // the database refused such kinds (another program's): it opens with no
    // kind chosen and keeps its kind. Saving it unchanged is the database's
    // call (the reference database refuses, and that is told); once the
    // operator chooses a kind, it is saved with that one.
    void unknownKindIsKept()
    {
        const int code = 506;
        // NOT VALID leaves rows already stored unchecked but applies to every later write. Row 506
        // can therefore hold kind 3, while an update that keeps the 3 is refused.
        QVERIFY(TestDatabase::Instance().Exec(
            "ALTER TABLE events DROP CONSTRAINT IF EXISTS events_kind_known;"
            "UPDATE events SET kind = 3 WHERE event_code = 506;"
            "ALTER TABLE events ADD CONSTRAINT events_kind_known "
            "CHECK (kind BETWEEN 0 AND 2) NOT VALID"));
        const QString stored = Events()[code];
        MessageBoxRecorder boxes;
        CDlgEvent editor;
        LoadInto(editor, code);
        QCOMPARE(editor.m_nKind, 3);
        editor.show();
        // Index -1 means no entry is selected. The chooser stays enabled so that the operator can
        // pick a kind.
        QCOMPARE(editor.m_cboKind->currentIndex(), -1);
        QVERIFY(editor.m_cboKind->isEnabled());

        auto* title = Item<QLineEdit>(editor, CDlgEvent::IDC_TITLE);
        title->setText(QStringLiteral("구분을 모르는 광고"));
        Item<QPushButton>(editor, CDlgEvent::IDC_SAVE)->click();
        QCOMPARE(editor.m_nKind, 3);
        QCOMPARE(boxes.Texts(), QStringList{"등록 중 오류가 발생했습니다."});
        QVERIFY(editor.isVisible());
        // The whole row is compared, so a partly written save would show up too, for example a
        // changed title beside the old kind.
        QCOMPARE(Events()[code], stored);

        editor.m_cboKind->setCurrentIndex(1);
        Q_EMIT editor.m_cboKind->activated(1);
        // Emptied so that the check below sees the second save alone.
        boxes.Clear();
        // The same button is clicked twice in this test, so the double-click time is waited out in
        // between.
        WaitPastDoubleClick();
        Item<QPushButton>(editor, CDlgEvent::IDC_SAVE)->click();
        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const QStringList saved = Events()[code].split('|');
        QCOMPARE(saved[0], QStringLiteral("1"));
        // The title typed before the refused save survived in the dialog and is stored by the
        // second one.
        QCOMPARE(saved[5], QStringLiteral("구분을 모르는 광고"));
    }

    // A save the database refuses is told; everything typed stays.
    void failedSaveKeepsTheDialogOpen()
    {
        MessageBoxRecorder boxes;
        CDlgEvent editor;
        LoadInto(editor, 510);
        editor.show();
        // Deleted after the editor has loaded it, so the save addresses a row that is gone.
        QVERIFY(TestDatabase::Instance().Exec("DELETE FROM events WHERE event_code = 510"));
        Item<QLineEdit>(editor, CDlgEvent::IDC_TITLE)->setText(QStringLiteral("지켜야 할 제목"));
        Item<QPushButton>(editor, CDlgEvent::IDC_SAVE)->click();
        QCOMPARE(boxes.Texts(), QStringList{"등록 중 오류가 발생했습니다."});
        QVERIFY(editor.isVisible());
        QCOMPARE(Item<QLineEdit>(editor, CDlgEvent::IDC_TITLE)->text(),
                 QStringLiteral("지켜야 할 제목"));
    }
};

// Supplies main() with the application object. The .moc file is included below because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestDlgEvent)
#include "tst_dlgevent.moc"
