// The advertisement view on the reference database, inside a real main
// frame, with its picture pane against a real HTTP server.
#include "app/MainFrame.h"
#include "app/TolvaneApp.h"
#include "core/records/RecordEvent.h"
#include "core/report/ReportRecordItem.h"
#include "dialogs/DlgEvent.h"
#include "support/AppFixture.h"
#include "support/FileServer.h"
#include "support/ListWait.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "views/ViewAdbertising.h"
#include "widgets/CommandIds.h"
#include "widgets/MessageBox.h"
#include "widgets/PicturePane.h"
#include "widgets/ReportGrid.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Drives the advertisement view with commands, mouse clicks and keys, and compares its grid,
// message boxes and picture pane with what the database holds. One document, frame and view made
// in initTestCase serve every slot, and Qt Test runs the slots in the order they are declared, so
// a change to the view or the database carries over to the later ones. The helpers here turn the
// grid's shown rows back into advertisement records, which lets a test name a row by its code. The
// two picture tests each start an HTTP server, store its address in the database and take it out
// again at the end.
QList<CRecordEvent*> Events(const CReportGrid* grid)
{
    QList<CRecordEvent*> events;
    for (int row = 0; row < grid->GetRowCount(); ++row)
        events << static_cast<CRecordEvent*>(grid->GetRowRecord(row));
    return events;
}

// The row as it is shown now, so it has to be looked up again after each reload. A code that is
// not listed gives -1, which deletion uses as its proof that an advertisement is gone.
int RowOfCode(const CReportGrid* grid, int code)
{
    for (int row = 0; row < grid->GetRowCount(); ++row)
        if (static_cast<CRecordEvent*>(grid->GetRowRecord(row))->m_nEventCode == code)
            return row;
    return -1;
}

// Sends the click to the viewport, where an item view takes its mouse events. The row is scrolled
// into view first, because visualRect is in viewport coordinates and a row outside would give a
// point that no click reaches.
void ClickRow(CReportGrid* grid, int row, bool doubleClick = false)
{
    grid->scrollTo(grid->model()->index(row, 0));
    const QPoint point = grid->visualRect(grid->model()->index(row, 1)).center();
    if (doubleClick)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
}

} // namespace

class TestViewAdbertising : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LoadedDocument> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    // Belongs to the frame; it is valid only between initTestCase and the reset of m_frame.
    CViewAdbertising* m_view = nullptr;

    CReportGrid* Grid() const { return m_view->m_wndEventGrid; }
    void ChooseKind(int index)
    {
        m_frame->m_pComboAdKind->setCurrentIndex(index);
        m_view->OnCommand(ID_AD_KIND_CHOOSER);
        QVERIFY(WaitForLists());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectApplication());
        m_doc = std::make_unique<LoadedDocument>();
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1200, 800);
        m_frame->show();
        m_frame->SwitchView(ID_TAB_EVENT);
        m_view = static_cast<CViewAdbertising*>(m_frame->FindView(ID_TAB_EVENT));
        QVERIFY(m_view);
        QVERIFY(WaitForLists());
    }

    // The reverse of the order of creation, so that the frame and its views are gone before the
    // document.
    void cleanupTestCase()
    {
        m_frame.reset();
        m_doc.reset();
    }

    // The chooser's position is the procedure's argument: 0 every kind, k
    // the kind k - 1.
    void kindChooserPicksTheList()
    {
        QComboBox* chooser = m_frame->m_pComboAdKind;
        QCOMPARE(chooser->count(), 4);
        QCOMPARE(chooser->itemText(0), QStringLiteral("전체"));
        QCOMPARE(chooser->itemText(3), QStringLiteral("카테고리팝업"));
        // No kind has been chosen yet: the view opens on the full list.
        QCOMPARE(Grid()->GetRowCount(), 10);
        // The three kinds share out the whole list, 2 + 2 + 6 = 10. Index 0 comes last so that the
        // checks below find advertisement 505 whatever its kind; its rows are of mixed kinds,
        // hence no name to compare.
        const struct
        {
            int index;
            int rows;
            const char* kindName;
        } cases[] = {
            {1, 2, "메인광고"}, {2, 2, "메인팝업"}, {3, 6, "카테고리팝업"}, {0, 10, nullptr}};
        for (const auto& c : cases) {
            ChooseKind(c.index);
            QCOMPARE(Grid()->GetRowCount(), c.rows);
            if (c.kindName)
                for (CRecordEvent* event : Events(Grid()))
                    QCOMPARE(event->GetItem(2)->GetCaption(), QString::fromUtf8(c.kindName));
        }
        // A row shows the category and region by name, the period by day.
        const CRecordEvent* busan = Events(Grid()).at(RowOfCode(Grid(), 505));
        QCOMPARE(busan->GetItem(3)->GetCaption(), QStringLiteral("피자"));
        QCOMPARE(busan->GetItem(4)->GetCaption(), QStringLiteral("부산광역시"));
        // Ten characters are a date such as 2026-01-31; a time of day behind it would make the
        // text longer.
        QCOMPARE(busan->GetItem(5)->GetCaption().size(), 10);
        QCOMPARE(busan->GetItem(7)->GetCaption(), QStringLiteral("O"));
    }

    void deletion()
    {
        ChooseKind(0);
        Grid()->clearSelection();
        MessageBoxRecorder boxes;
        QVERIFY(m_view->OnCommand(ID_AD_DELETE));
        QCOMPARE(boxes.Texts(), QStringList{"선택된 회사가 없습니다."});

        Grid()->selectRow(RowOfCode(Grid(), 509));
        boxes.Clear();
        boxes.SetNextAnswer(QMessageBox::No);
        m_view->OnCommand(ID_AD_DELETE);
        QCOMPARE(boxes.Texts(), QStringList{"509번 광고를 삭제하시겠습니까?"});
        QCOMPARE(boxes.Boxes().front().caption, QStringLiteral("광고삭제"));
        QCOMPARE(boxes.Boxes().front().buttons, MsgButtons::YesNo);
        QCOMPARE(Grid()->GetRowCount(), 10);

        boxes.Clear();
        m_view->OnCommand(ID_AD_DELETE); // Yes
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts().back(), QStringLiteral("삭제처리 되었습니다."));
        QCOMPARE(RowOfCode(Grid(), 509), -1);

        // Gone meanwhile: said, and the list shows the truth again.
        Grid()->selectRow(RowOfCode(Grid(), 508));
        QVERIFY(TestDatabase::Instance().Exec("DELETE FROM events WHERE event_code = 508"));
        boxes.Clear();
        m_view->OnCommand(ID_AD_DELETE);
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts().back(),
                 QStringLiteral("삭제하지 못했습니다. 목록을 다시 불러옵니다."));
        QCOMPARE(RowOfCode(Grid(), 508), -1);
    }

    // A double-click on a row edits it with the row's values; below the
    // last row nothing opens. The list is read again after a save.
    void doubleClickEdits()
    {
        ChooseKind(0);
        const int row = RowOfCode(Grid(), 506);
        const CRecordEvent* event = Events(Grid()).at(row);
        ModalDriver driver;
        QStringList passed;
        driver.handlers["CDlgEvent"] = [&](QDialog* d) {
            auto* editor = static_cast<CDlgEvent*>(d);
            passed = QStringList{QString::number(editor->m_nEventCode),
                                 QString::number(editor->m_nKind),
                                 QString::number(editor->m_nCategoryCode),
                                 QString::number(editor->m_nAdvertise),
                                 editor->m_strTitle,
                                 editor->m_dtStart.toString(Qt::ISODate),
                                 editor->m_dtEnd.toString(Qt::ISODate),
                                 editor->m_strRegion,
                                 editor->m_strImageUrl};
            editor->findChild<QLineEdit*>("1024")->setText(QStringLiteral("중식 세트 (수정)"));
            QMetaObject::invokeMethod(editor->findChild<QWidget*>("1"), "click");
        };
        const QStringList expected{QString::number(event->m_nEventCode),
                                   QString::number(event->m_nKind),
                                   QString::number(event->m_nCategoryCode),
                                   QString::number(event->m_nAdvertise),
                                   event->m_strTitle,
                                   event->m_dtStart.toString(Qt::ISODate),
                                   event->m_dtEnd.toString(Qt::ISODate),
                                   event->m_strRegion,
                                   event->m_strUrl};
        ClickRow(Grid(), row, true);
        QVERIFY(WaitForLists());
        QCOMPARE(driver.seen, QStringList{"CDlgEvent"});
        QCOMPARE(passed, expected);
        QCOMPARE(Events(Grid()).at(RowOfCode(Grid(), 506))->m_strTitle,
                 QStringLiteral("중식 세트 (수정)"));

        driver.seen.clear();
        const QPoint below(10, Grid()->viewport()->height() - 2);
        QVERIFY(Grid()->rowAt(below.y()) < 0);
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, below);
        QTest::qWait(50);
        QVERIFY(driver.seen.isEmpty());
    }

    // List, a gap of one pixel and pane fill the width: 600 + 1 + 399 = 1000. At 150 the pane's
    // width is 0, not negative. The last check shows that a real resize applies the same figures.
    void layout()
    {
        const CViewAdbertising::Layout at1000 = CViewAdbertising::LayoutFor(1000, 700);
        QCOMPARE(at1000.eventList, QRect(0, 0, 600, 700));
        QCOMPARE(at1000.browser, QRect(601, 0, 399, 700));
        const CViewAdbertising::Layout narrow = CViewAdbertising::LayoutFor(150, 100);
        QCOMPARE(narrow.browser.width(), 0);
        m_view->resize(1000, 700);
        QCOMPARE(m_view->m_wndBrowser->geometry(), QRect(601, 0, 399, 700));
    }

    // A click shows the row's banner; a missing one and an empty address
    // are told apart; a newer click wins over an older load.
    void pictureOfTheClickedRow()
    {
        FileTestServer files;
        QString error;
        QVERIFY2(files.Start(&error), qPrintable(error));
        QImage banner(120, 40, QImage::Format_RGB32);
        banner.fill(Qt::magenta);
        QDir().mkpath(files.Root() + "/RavuROV");
        // PNG data under a .jpg name: the pane has to go by the content. PNG is also lossless, so
        // the magenta can be compared exactly below.
        QVERIFY(banner.save(files.Root() + "/RavuROV/MainEvent_501.jpg", "PNG"));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO console_settings VALUES ('image_base_url', '%1RavuROV/') "
                           "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
                .arg(files.HttpBase())));
        // Read after the base address is stored, so that the records' picture addresses lead to
        // this server.
        ChooseKind(0);
        CPicturePane* pane = m_view->m_wndBrowser;
        QSignalSpy finished(pane, &CPicturePane::Finished);

        ClickRow(Grid(), RowOfCode(Grid(), 501));
        QVERIFY(finished.wait(10000));
        QCOMPARE(pane->GetState(), CPicturePane::State::Shown);
        QCOMPARE(pane->GetPicture().size(), QSize(120, 40));
        const QImage shown = pane->grab().toImage();
        // The middle of the pane as painted, so the picture has to be drawn there and not merely
        // loaded.
        QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::magenta));

        finished.clear();
        ClickRow(Grid(), RowOfCode(Grid(), 502)); // no such file on the server
        QVERIFY(finished.wait(10000));
        QCOMPARE(pane->GetState(), CPicturePane::State::Failed);
        QCOMPARE(pane->GetText(), QStringLiteral("이미지를 불러오지 못했습니다. (HTTP 404)"));

        finished.clear();
        ClickRow(Grid(), RowOfCode(Grid(), 504)); // no picture at all
        // No wait here: without an address nothing is loaded, and the pane is already empty when
        // the click returns.
        QCOMPARE(pane->GetState(), CPicturePane::State::Empty);
        QCOMPARE(pane->GetText(), QString());

        // Two clicks in a row: only the second address is shown.
        finished.clear();
        pane->Navigate(files.HttpBase() + "RavuROV/MainEvent_501.jpg");
        pane->Navigate(files.HttpBase() + "RavuROV/none.jpg");
        QVERIFY(finished.wait(10000));
        // Gives the first, replaced load time to report as well. A single signal with the state
        // Failed can only come from none.jpg, since the first address has a picture.
        QTest::qWait(100);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(pane->GetState(), CPicturePane::State::Failed);

        // What is not a picture, is too big, or is no web or file address.
        QFile text(files.Root() + "/RavuROV/note.jpg");
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(4096, 'x'));
        text.close();
        // The same 4096 bytes of text fail in two ways: under a limit of 1 << 20 they are read and
        // turn out to be no picture, under 1000 they are refused for their size. The third address
        // fails by its scheme.
        const struct
        {
            QString url;
            qint64 limit;
            const char* text;
        } failures[] = {
            {files.HttpBase() + "RavuROV/note.jpg", 1 << 20, "이미지를 표시할 수 없습니다."},
            {files.HttpBase() + "RavuROV/note.jpg", 1000, "이미지가 너무 큽니다."},
            {QStringLiteral("ftp://127.0.0.1/RavuROV/x.jpg"), 1 << 20, "주소를 열 수 없습니다."},
        };
        for (const auto& f : failures) {
            finished.clear();
            pane->SetSizeLimit(f.limit);
            pane->Navigate(f.url);
            // Navigate may report a failure before it returns, and waiting for a second signal
            // would then time out.
            if (finished.isEmpty())
                QVERIFY(finished.wait(10000));
            QCOMPARE(pane->GetText(), QString::fromUtf8(f.text));
        }
        // The next test uses the same pane and should not inherit the last case's limit of 1 MiB.
        pane->SetSizeLimit(16 * 1024 * 1024);
        QVERIFY(TestDatabase::Instance().Exec(
            "DELETE FROM console_settings WHERE key = 'image_base_url'"));
    }

    // The pane shows the current row's banner wherever the current row goes:
    // moved with the keyboard, read again after a save (a replaced banner
    // keeps its address), gone with a deleted advertisement.
    void paneFollowsTheCurrentRow()
    {
        FileTestServer files;
        QString error;
        QVERIFY2(files.Start(&error), qPrintable(error));
        QDir().mkpath(files.Root() + "/RavuROV");
        auto banner = [&](const QString& name, Qt::GlobalColor colour) {
            QImage image(60, 20, QImage::Format_RGB32);
            image.fill(colour);
            return image.save(files.Root() + "/RavuROV/" + name, "PNG");
        };
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO console_settings VALUES ('image_base_url', '%1RavuROV/') "
                           "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
                .arg(files.HttpBase())));
        QVERIFY(TestDatabase::Instance().Exec(
            "UPDATE events SET image_file = 'Banner_' || event_code || '.jpg'"));
        ChooseKind(0);
        for (int row = 0; row < Grid()->GetRowCount(); ++row)
            QVERIFY(
                banner(QStringLiteral("Banner_%1.jpg").arg(Events(Grid()).at(row)->m_nEventCode),
                       row % 2 ? Qt::blue : Qt::yellow));
        CPicturePane* pane = m_view->m_wndBrowser;
        QSignalSpy finished(pane, &CPicturePane::Finished);
        auto shownColour = [&] {
            if (pane->GetState() == CPicturePane::State::Loading)
                finished.wait(10000);
            return pane->GetPicture().isNull() ? QColor() : QColor(pane->GetPicture().pixel(5, 5));
        };

        ClickRow(Grid(), 0);
        QCOMPARE(shownColour(), QColor(Qt::yellow));
        Grid()->setFocus();
        QTest::keyClick(Grid(), Qt::Key_Down);
        const CRecordEvent* second = Events(Grid()).at(1);
        QCOMPARE(pane->GetUrl(), second->m_strUrl);
        QCOMPARE(shownColour(), QColor(Qt::blue));

        // Saved with a new banner under the same name: the list is read
        // again and so is the picture.
        const int code = second->m_nEventCode;
        QVERIFY(banner(QStringLiteral("Banner_%1.jpg").arg(code), Qt::green));
        m_view->LoadEventList();
        QVERIFY(WaitForLists());
        QVERIFY(Grid()->currentIndex().isValid());
        QCOMPARE(Events(Grid()).at(Grid()->currentIndex().row())->m_nEventCode, code);
        QCOMPARE(shownColour(), QColor(Qt::green));

        MessageBoxRecorder boxes;
        QVERIFY(m_view->OnCommand(ID_AD_DELETE)); // Yes
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts().back(), QStringLiteral("삭제처리 되었습니다."));
        QCOMPARE(RowOfCode(Grid(), code), -1);
        // The row that took its place is current, and so is its banner.
        const CRecordEvent* next = Events(Grid()).at(Grid()->currentIndex().row());
        QCOMPARE(Grid()->currentIndex().row(), 1);
        QCOMPARE(pane->GetUrl(), next->m_strUrl);
        QCOMPARE(shownColour(), QColor(Qt::yellow));

        QVERIFY(TestDatabase::Instance().Exec(
            "DELETE FROM console_settings WHERE key = 'image_base_url'"));
    }
};

// Provides the main function with a QApplication, which widgets need. The .moc file is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestViewAdbertising)
#include "tst_viewadbertising.moc"
