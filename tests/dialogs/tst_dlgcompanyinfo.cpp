// The shop editor against the reference database.
#include "app/Appearance.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"
#include "db/Statement.h"
#include "dialogs/DlgCompanyInfo.h"
#include "dialogs/DlgFindAddr.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "widgets/FileDialog.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A shop as bp_GetShopData returns it, every column as text.
QStringList StoredShop(int code)
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long, ColumnType::Text, ColumnType::Text, ColumnType::Text,
                           ColumnType::Text, ColumnType::Long, ColumnType::Long, ColumnType::Short,
                           ColumnType::Long, ColumnType::Long, ColumnType::Long, ColumnType::Text,
                           ColumnType::Text, ColumnType::Text, ColumnType::Text, ColumnType::Text,
                           ColumnType::Long, ColumnType::Long});
    QStringList shop;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall("bp_GetShopData", {code})))) {
        if (statement.Fetch()) {
            shop << statement.Text(2) << statement.Text(3) << statement.Text(4) << statement.Text(5)
                 << QString::number(statement.Long(6)) << QString::number(statement.Long(7))
                 << QString::number(statement.Short(8)) << QString::number(statement.Long(9))
                 << QString::number(statement.Long(10)) << QString::number(statement.Long(11))
                 << statement.Text(12) << statement.Text(13) << statement.Text(14)
                 << statement.Text(15) << QString::number(statement.Long(17))
                 << QString::number(statement.Long(18));
        }
        statement.Close();
    }
    return shop;
}

int LatestShopCode()
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long});
    int latest = 0;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall("bp_SelectShopData", {0})))) {
        while (statement.Fetch())
            latest = std::max(latest, statement.Long(1));
        statement.Close();
    }
    return latest;
}

// Looks up a control by id and type. A missing one ends the whole run with its id, which is easier
// to trace than a crash on a null pointer.
template <class T> T* Item(CDlgCompanyInfo& d, int id)
{
    T* control = d.GetDlgItem<T>(id);
    if (!control)
        qFatal("no control %d", id);
    return control;
}

// Replaces the content of a single-line or a multi-line field. The line edit is looked up directly
// because null is an expected answer here; the second lookup goes through Item and so must
// succeed. The text is set without key events.
void Type(CDlgCompanyInfo& d, int id, const QString& text)
{
    if (auto* edit = d.GetDlgItem<QLineEdit>(id))
        edit->setText(text);
    else
        Item<QPlainTextEdit>(d, id)->setPlainText(text);
}

} // namespace

class TestDlgCompanyInfo : public QObject
{
    Q_OBJECT

private:
    // Held from initTestCase to cleanupTestCase, so that the editors in between run with the
    // document loaded.
    std::unique_ptr<LoadedDocument> m_doc;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectApplication());
        // Comes after the connection check, which leaves this function on failure, so no document
        // is loaded without a connection.
        m_doc = std::make_unique<LoadedDocument>();
    }

    void cleanupTestCase() { m_doc.reset(); }

    void newAndEditRoundTrips()
    {
        MessageBoxRecorder boxes;
        ModalDriver driver;
        // Plays the operator in the address search: it sets the result members and accepts without
        // searching. X and Y get different values, so a mix-up of the two would show in the stored
        // shop.
        driver.handlers["CDlgFindAddr"] = [](QDialog* d) {
            auto* search = static_cast<CDlgFindAddr*>(d);
            search->m_strAddress = QStringLiteral("서울특별시 강남구 역삼동 123-4");
            search->m_strDetail = QStringLiteral("2층 O'Neil 빌딩");
            search->m_nMapX = 127036456;
            search->m_nMapY = 37500123;
            search->accept();
        };

        // With m_nShopCode left alone the editor is for a new shop, and its save button reads 등록;
        // with a code set it reads 수정.
        CDlgCompanyInfo editor;
        editor.show();
        QCOMPARE(Item<QPushButton>(editor, CDlgCompanyInfo::IDC_SAVE)->text(),
                 QStringLiteral("등록"));
        QCOMPARE(Item<QComboBox>(editor, CDlgCompanyInfo::IDC_CATEGORY)->currentText(),
                 QStringLiteral("선택"));
        // The apostrophes and the backslash would break or change the stored text if it went into
        // the SQL unescaped.
        Type(editor, CDlgCompanyInfo::IDC_SHOP_NAME, QStringLiteral("O'Neil's 치킨 \\ 본점"));
        Type(editor, CDlgCompanyInfo::IDC_OWNER, QStringLiteral("오닐"));
        Type(editor, CDlgCompanyInfo::IDC_PHONE, QStringLiteral("02-123-4567"));
        Type(editor, CDlgCompanyInfo::IDC_MOBILE, QStringLiteral("01012345678"));
        Type(editor, CDlgCompanyInfo::IDC_FEE, QStringLiteral("1500"));
        // Units are stored as the position in the box: index 1 here comes back as "1". The
        // category below is stored by its code instead, index 3 as "31".
        Item<QComboBox>(editor, CDlgCompanyInfo::IDC_FEE_UNIT)->setCurrentIndex(1);
        Type(editor, CDlgCompanyInfo::IDC_POINTS, QStringLiteral("3"));
        Type(editor, CDlgCompanyInfo::IDC_CONTENT_FEE, QStringLiteral("30000"));
        Item<QComboBox>(editor, CDlgCompanyInfo::IDC_CATEGORY)->setCurrentIndex(3); // 중식, 31
        Type(editor, CDlgCompanyInfo::IDC_MEMO, QStringLiteral("첫 줄\n둘째 줄 'quoted'"));
        Type(editor, CDlgCompanyInfo::IDC_HOMEPAGE, QStringLiteral("http://oneil.example"));
        Type(editor, CDlgCompanyInfo::IDC_AD_TEXT, QStringLiteral("반반 \"무많이\""));
        // The click returns once the handler has accepted the search, so the address can be
        // checked at once.
        Item<QPushButton>(editor, CDlgCompanyInfo::IDC_FIND_ADDRESS)->click();
        QCOMPARE(driver.seen, QStringList{"CDlgFindAddr"});
        // "%s %s": the address, a blank, the detail; other fields untouched.
        QCOMPARE(Item<QLineEdit>(editor, CDlgCompanyInfo::IDC_ADDRESS)->text(),
                 QStringLiteral("서울특별시 강남구 역삼동 123-4 2층 O'Neil 빌딩"));
        QCOMPARE(Item<QLineEdit>(editor, CDlgCompanyInfo::IDC_FEE)->text(), QStringLiteral("1500"));
        Item<QPushButton>(editor, CDlgCompanyInfo::IDC_SAVE)->click();
        // The cast gives both sides the type int, which QCOMPARE needs.
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QVERIFY(boxes.Boxes().empty());

        const int code = LatestShopCode();
        // In the order of StoredShop. The points unit was never set and is expected as "0", the
        // first entry; the last two are map Y and then map X.
        const QStringList expected{"O'Neil's 치킨 \\ 본점",
                                   "오닐",
                                   "02-123-4567",
                                   "01012345678",
                                   "31",
                                   "1500",
                                   "1",
                                   "3",
                                   "0",
                                   "30000",
                                   "서울특별시 강남구 역삼동 123-4 2층 O'Neil 빌딩",
                                   "첫 줄\n둘째 줄 'quoted'",
                                   "반반 \"무많이\"",
                                   "http://oneil.example",
                                   "37500123",
                                   "127036456"};
        QCOMPARE(StoredShop(code), expected);

        // Edit: the stored shop comes back in every field and saves again.
        CDlgCompanyInfo edit;
        // Set before show(), since the shop is read into the form as the editor opens.
        edit.m_nShopCode = code;
        edit.show();
        QCOMPARE(Item<QPushButton>(edit, CDlgCompanyInfo::IDC_SAVE)->text(),
                 QStringLiteral("수정"));
        QCOMPARE(Item<QLineEdit>(edit, CDlgCompanyInfo::IDC_SHOP_NAME)->text(), expected[0]);
        QCOMPARE(Item<QPlainTextEdit>(edit, CDlgCompanyInfo::IDC_MEMO)->toPlainText(),
                 expected[11]);
        // The stored code 31 is turned back into its entry in the box.
        QCOMPARE(Item<QComboBox>(edit, CDlgCompanyInfo::IDC_CATEGORY)->currentText(),
                 QStringLiteral("중식"));
        QCOMPARE(Item<QComboBox>(edit, CDlgCompanyInfo::IDC_FEE_UNIT)->currentIndex(), 1);
        QCOMPARE(Item<QComboBox>(edit, CDlgCompanyInfo::IDC_POINTS_UNIT)->currentIndex(), 0);
        // One field changes; the others must be saved as they were loaded, including the map
        // position, which no field checked here shows.
        Type(edit, CDlgCompanyInfo::IDC_OWNER, QStringLiteral("새 대표"));
        Item<QPushButton>(edit, CDlgCompanyInfo::IDC_SAVE)->click();
        QCOMPARE(edit.result(), int(QDialog::Accepted));
        QStringList edited = expected;
        edited[1] = QStringLiteral("새 대표");
        QCOMPARE(StoredShop(code), edited);
        // The highest code is still the same, so the save changed the shop and did not add one.
        QCOMPARE(LatestShopCode(), code);
    }

    void wholeNumbersOnly()
    {
        MessageBoxRecorder boxes;
        const int before = LatestShopCode();
        CDlgCompanyInfo editor;
        // focusWidget() is null while no window of the application is active, so the check below
        // needs the editor active and not merely shown.
        QVERIFY(ShowActive(&editor));
        Type(editor, CDlgCompanyInfo::IDC_SHOP_NAME, QStringLiteral("숫자 가게"));
        Type(editor, CDlgCompanyInfo::IDC_POINTS, QStringLiteral("3.5"));
        Item<QPushButton>(editor, CDlgCompanyInfo::IDC_SAVE)->click();
        QCOMPARE(boxes.Texts(), QStringList{"정수를 입력하십시오."});
        QVERIFY(editor.isVisible());
        // After the message the focus goes to the field that was refused.
        QCOMPARE(QApplication::focusWidget(),
                 editor.GetDlgItem<QWidget>(CDlgCompanyInfo::IDC_POINTS));
        // The points are checked before anything is stored: no shop was added.
        QCOMPARE(LatestShopCode(), before);
    }

    void failedSaveKeepsEverythingTyped()
    {
        MessageBoxRecorder boxes;
        CDlgCompanyInfo editor;
        editor.m_nShopCode = 20;
        editor.show();
        QCOMPARE(Item<QPushButton>(editor, CDlgCompanyInfo::IDC_SAVE)->text(),
                 QStringLiteral("수정"));
        // Another operator deletes the shop while this one edits it.
        QVERIFY(TestDatabase::Instance().Exec("SELECT bp_DelShop(20)"));
        Type(editor, CDlgCompanyInfo::IDC_SHOP_NAME, QStringLiteral("사라진 가게"));
        Type(editor, CDlgCompanyInfo::IDC_MEMO, QStringLiteral("지우면 안 되는 메모"));
        Item<QPushButton>(editor, CDlgCompanyInfo::IDC_SAVE)->click();
        QCOMPARE(boxes.Texts(), QStringList{"등록 중 오류가 발생했습니다."});
        QVERIFY(editor.isVisible());
        // Rejected is also the result of a dialog that has not finished, so the visibility check
        // above is what shows that the editor stayed open.
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(Item<QLineEdit>(editor, CDlgCompanyInfo::IDC_SHOP_NAME)->text(),
                 QStringLiteral("사라진 가게"));
        QCOMPARE(Item<QPlainTextEdit>(editor, CDlgCompanyInfo::IDC_MEMO)->toPlainText(),
                 QStringLiteral("지우면 안 되는 메모"));
    }

    // An existing shop that cannot be read must not be saved from the empty
    // form: the editor says so and closes, and the stored shop stays whole.
    void failedReadCannotOverwrite_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("dropConnection");
        // Two ways for the read to fail: shop 4 loses its connection, and 999999 has no row to
        // return over a working one.
        QTest::newRow("connection dropped") << 4 << true;
        QTest::newRow("shop gone") << 999999 << false;
    }

    void failedReadCannotOverwrite()
    {
        QFETCH(int, code);
        QFETCH(bool, dropConnection);
        const QStringList before = StoredShop(code);
        if (dropConnection)
            QVERIFY(TestDatabase::Instance().EndOtherConnections());

        MessageBoxRecorder boxes;
        CDlgCompanyInfo editor;
        editor.m_nShopCode = code;
        // What an operator would do with the empty form, if it stayed open.
        QTimer::singleShot(3000, &editor, [&editor] {
            Item<QPushButton>(editor, CDlgCompanyInfo::IDC_SAVE)->click();
            editor.reject();
        });
        QCOMPARE(editor.exec(), int(QDialog::Rejected));
        QCOMPARE(boxes.Texts().back(),
                 QStringLiteral("업체 정보를 읽지 못했습니다. 다시 시도해 주십시오."));
        QCOMPARE(boxes.Boxes().back().owner, &editor);
        if (dropConnection)
            QCOMPARE(boxes.Boxes().front().caption, QStringLiteral("진단 정보"));
        else
            QCOMPARE(boxes.Texts().size(), 1);
        QVERIFY(!Item<QPushButton>(editor, CDlgCompanyInfo::IDC_SAVE)->isEnabled());
        QVERIFY(ApplicationSession().IsConnected());
        QCOMPARE(StoredShop(code), before);
    }

    void unknownCategoryAndUnitsAndEmptyDetail()
    {
        QVERIFY(TestDatabase::Instance().Exec(
            "UPDATE shops SET category_code = 999, fee_unit = 7 WHERE shop_code = 3"));
        MessageBoxRecorder boxes;
        ModalDriver driver;
        driver.handlers["CDlgFindAddr"] = [](QDialog* d) {
            auto* search = static_cast<CDlgFindAddr*>(d);
            search->m_strAddress = QStringLiteral("경기도 성남시 분당구 정자동 10");
            search->m_strDetail.clear();
            search->accept();
        };
        CDlgCompanyInfo editor;
        editor.m_nShopCode = 3;
        editor.show();
        QCOMPARE(Item<QComboBox>(editor, CDlgCompanyInfo::IDC_CATEGORY)->currentText(),
                 QStringLiteral("선택"));
        QCOMPARE(Item<QComboBox>(editor, CDlgCompanyInfo::IDC_FEE_UNIT)->currentIndex(), -1);
        Item<QPushButton>(editor, CDlgCompanyInfo::IDC_FIND_ADDRESS)->click();
        // No customer app lists a category that is not one: the editor asks
        // for one and stores nothing before.
        boxes.Clear();
        Item<QPushButton>(editor, CDlgCompanyInfo::IDC_SAVE)->click();
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("카테고리를 선택하십시오.")});
        QCOMPARE(StoredShop(3).value(4), QStringLiteral("999"));
        QVERIFY(editor.isVisible());
        Item<QComboBox>(editor, CDlgCompanyInfo::IDC_CATEGORY)->setCurrentIndex(1); // 치킨, 12
        WaitPastDoubleClick();
        Item<QPushButton>(editor, CDlgCompanyInfo::IDC_SAVE)->click();
        const QStringList stored = StoredShop(3);
        QCOMPARE(stored.value(4), QStringLiteral("12"));
        QCOMPARE(stored.value(6), QStringLiteral("-1")); // no fee unit chosen
        QCOMPARE(stored.value(10), QStringLiteral("경기도 성남시 분당구 정자동 10 "));
        QCOMPARE(stored.value(14), QStringLiteral("0"));
    }

    // The address field is read-only: an address longer than the database
    // takes is refused whole when the search returns it, not cut.
    void tooLongAnAddressIsRefusedWhole()
    {
        MessageBoxRecorder boxes;
        ModalDriver driver;
        driver.handlers["CDlgFindAddr"] = [](QDialog* d) {
            auto* search = static_cast<CDlgFindAddr*>(d);
            search->m_strAddress = QStringLiteral("서울특별시 강남구 역삼동 123-4");
            search->m_strDetail = QString(290, QChar(0xAC00));
            search->accept();
        };
        CDlgCompanyInfo editor;
        editor.show();
        Type(editor, CDlgCompanyInfo::IDC_SHOP_NAME, QStringLiteral("긴 주소 가게"));
        Item<QPushButton>(editor, CDlgCompanyInfo::IDC_FIND_ADDRESS)->click();
        QCOMPARE(boxes.Texts(),
                 QStringList{QStringLiteral(
                     "주소는 300자까지 입력할 수 있습니다. 상세주소를 줄여 주십시오.")});
        QCOMPARE(Item<QLineEdit>(editor, CDlgCompanyInfo::IDC_ADDRESS)->text(), QString());
        QCOMPARE(Item<QLineEdit>(editor, CDlgCompanyInfo::IDC_SHOP_NAME)->text(),
                 QStringLiteral("긴 주소 가게"));
    }

    void enterMovesOnEvenInTheMemo()
    {
        MessageBoxRecorder boxes;
        CDlgCompanyInfo editor;
        // The focus checks below need an active window.
        QVERIFY(ShowActive(&editor));
        auto* memo = Item<QPlainTextEdit>(editor, CDlgCompanyInfo::IDC_MEMO);
        memo->setFocus();
        // A plain text edit would normally insert a line break here. The editor moves to the
        // homepage field instead, and the memo stays empty.
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->toPlainText(), QString());
        QCOMPARE(QApplication::focusWidget(),
                 editor.GetDlgItem<QWidget>(CDlgCompanyInfo::IDC_HOMEPAGE));
        auto* name = Item<QLineEdit>(editor, CDlgCompanyInfo::IDC_SHOP_NAME);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        // Enter in a line edit must not press the save button either, which would close the editor
        // or raise a message.
        QVERIFY(editor.isVisible());
        QVERIFY(boxes.Boxes().empty());
    }

    void picturePreview()
    {
        QTemporaryDir dir;
        QImage image(600, 300, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = dir.filePath("shop.jpg");
        QVERIFY(image.save(path, "PNG")); // any picture format under a .jpg name
        FileDialogRecorder files;
        // The answers are used in order: the first press of the file button gets the picture, the
        // second a file that does not exist.
        files.SetNextAnswer(path);
        files.SetNextAnswer(dir.filePath("missing.jpg"));
        CDlgCompanyInfo editor;
        editor.show();
        Item<QPushButton>(editor, CDlgCompanyInfo::IDC_FIND_FILE)->click();
        QVERIFY(editor.m_bImageLoaded);
        QCOMPARE(Item<QLineEdit>(editor, CDlgCompanyInfo::IDC_IMAGE_PATH)->text(), path);
        const QRect box = editor.PreviewBox();
        // grab() renders the dialog as it would appear, so the pixel is read at the preview box's
        // own coordinates, five pixels in from its corner.
        const QImage shown = editor.grab().toImage();
        QCOMPARE(QColor(shown.pixel(box.x() + 5, box.y() + 5)), QColor(Qt::blue));
        Item<QPushButton>(editor, CDlgCompanyInfo::IDC_FIND_FILE)->click();
        // A file that cannot be loaded drops the earlier picture, yet the path field still shows
        // the file chosen.
        QVERIFY(!editor.m_bImageLoaded);
        QCOMPARE(Item<QLineEdit>(editor, CDlgCompanyInfo::IDC_IMAGE_PATH)->text(),
                 dir.filePath("missing.jpg"));
    }
};

QTEST_MAIN(TestDlgCompanyInfo)
#include "tst_dlgcompanyinfo.moc"
