// The shop view on the reference database, inside a real main frame.
#include "app/Appearance.h"
#include "app/MainFrame.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"
#include "core/PictureLoader.h"
#include "core/records/RecordMenu.h"
#include "core/records/RecordPowerLink.h"
#include "core/records/RecordShopInfo.h"
#include "core/report/ReportRecordItem.h"
#include "dialogs/DlgBadCustomerList.h"
#include "dialogs/DlgChangeHistory.h"
#include "dialogs/DlgCompanyCallList.h"
#include "dialogs/DlgCompanyCashList.h"
#include "dialogs/DlgCompanyInfo.h"
#include "dialogs/DlgGroupName.h"
#include "dialogs/DlgMenu.h"
#include "dialogs/DlgPicture.h"
#include "dialogs/DlgSetPowerLink.h"
#include "support/AppFixture.h"
#include "support/FileServer.h"
#include "support/ListWait.h"
#include "support/ModalDriver.h"
#include "support/RecordingPlatform.h"
#include "support/TestDatabase.h"
#include "views/ViewShop.h"
#include "widgets/CommandIds.h"
#include "widgets/MessageBox.h"
#include "widgets/PicturePane.h"
#include "widgets/ReportGrid.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

// The shown texts of a grid's rows, one list of cells per row.
QList<QStringList> Rows(const CReportGrid* grid)
{
    QList<QStringList> rows;
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        QStringList cells;
        const CReportRecord* record = grid->GetRowRecord(row);
        for (int item = 0; item < record->GetItemCount(); ++item)
            cells << record->GetItem(item)->GetCaption();
        rows << cells;
    }
    return rows;
}

// Reduces a column to its set of values, so one comparison with a one-element set says that each
// row holds that value. An empty column gives an empty set and fails such a comparison too.
QSet<QString> Distinct(const QStringList& cells)
{
    return QSet<QString>(cells.begin(), cells.end());
}

// Takes the record's item position, which does not change when the operator moves a column in the
// header. A row with too few items yields an empty string through value() rather than an
// assertion.
QStringList Column(const CReportGrid* grid, int item)
{
    QStringList cells;
    for (const QStringList& row : Rows(grid))
        cells << row.value(item);
    return cells;
}

// The result points into the list passed in, so the caller must keep that list in a variable for
// as long as it uses the pointer; a temporary from Rows() would leave it dangling. Item 1 is
// compared, the first match wins, and null means there is no such row.
const QStringList* RowNamed(const QList<QStringList>& rows, const QString& name)
{
    for (const QStringList& row : rows)
        if (row.value(1) == name)
            return &row;
    return nullptr;
}

// Any cell may match, because a menu row does not have its name in column 1. The match is exact
// and the first displayed row with it is selected. Without a match the running test is marked as
// failed and the selection stays as it was.
void Select(CReportGrid* grid, const QString& name)
{
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        const CReportRecord* record = grid->GetRowRecord(row);
        for (int item = 0; item < record->GetItemCount(); ++item) {
            if (record->GetItem(item)->GetCaption() == name) {
                grid->selectRow(row);
                return;
            }
        }
    }
    QFAIL(qPrintable("no row " + name));
}

// Clicks the middle of a displayed row's first cell.
void ClickRow(CReportGrid* grid, int row, bool doubleClick = false)
{
    // visualRect() answers in viewport coordinates, so the mouse events go to the viewport and not
    // to the grid itself. The row has to be scrolled into view beforehand, or the point lies
    // outside the visible area.
    const QModelIndex index = grid->model()->index(row, 0);
    const QPoint point = grid->visualRect(index).center();
    if (doubleClick)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
}

// The displayed row of the record with this name in column 1 (or any column
// of a menu row), -1 when there is none.
int RowOf(const CReportGrid* grid, const QString& name)
{
    // The number found is good only until the list is read again, since rows can go or move then.
    // Tests that reload look the row up anew before each click.
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        const CReportRecord* record = grid->GetRowRecord(row);
        for (int item = 0; item < record->GetItemCount(); ++item)
            if (record->GetItem(item)->GetCaption() == name)
                return row;
    }
    return -1;
}

void ShowRow(CReportGrid* grid, int row)
{
    grid->scrollTo(grid->model()->index(row, 0));
}

} // namespace

class TestViewShop : public QObject
{
    Q_OBJECT

private:
    // Declared before the frame so that implicit destruction, which goes in reverse order, also
    // ends the frame before the document.
    std::unique_ptr<LoadedDocument> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    // Borrowed from the frame, not owned here; it must not be used once the frame is reset.
    CViewShop* m_view = nullptr;

    QComboBox* Chooser() const { return m_frame->m_pComboCategory; }

private Q_SLOTS:
    void initTestCase()
    {
        // The profile this test writes is the test's own, never the user's.
        const QString profile =
            QSettings(QStringLiteral("Brisvale"), QStringLiteral("Tolvane")).fileName();
        QVERIFY2(profile.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + '/') &&
                     !profile.startsWith(QDir::homePath()),
                 qPrintable(profile));
        QVERIFY(ConnectApplication());
        m_doc = std::make_unique<LoadedDocument>();
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1200, 800);
        m_frame->show();
        m_view = m_frame->GetShopView();
        QVERIFY(m_view);
        QVERIFY(WaitForLists());
    }

    void cleanupTestCase()
    {
        // Reverse order of creation: the frame goes while the document still exists.
        m_frame.reset();
        m_doc.reset();
    }

    void initialUpdateFillsChooserAndLists()
    {
        // Entry 0 stands for all categories, so twelve entries mean eleven categories. That shift
        // by one is why position 3 is the third category in the next test.
        QCOMPARE(Chooser()->count(), 12);
        QCOMPARE(Chooser()->itemText(0), QStringLiteral("전체"));
        QCOMPARE(Chooser()->currentIndex(), 0);
        QCOMPARE(m_view->m_wndShopList->GetRowCount(), 36);
        QCOMPARE(m_view->m_wndPowerLinkList->GetRowCount(), 12);
        // No shop has been clicked yet, so there is no menu to show.
        QCOMPARE(m_view->m_wndMenuList->GetRowCount(), 0);
    }

    void categoryArgumentIsChooserPosition()
    {
        // The third category is 중식 (code 31): its position is sent, not its code.
        Chooser()->setCurrentIndex(3);
        QVERIFY(m_view->OnCommand(ID_CATEGORY_CHOOSER));
        QVERIFY(WaitForLists());
        const QStringList categories = Column(m_view->m_wndShopList, 5);
        QCOMPARE(categories.size(), 4);
        QCOMPARE(Distinct(categories), QSet<QString>{QStringLiteral("중식")});
        // Only the shop list follows the chooser; power links wait for "검색".
        QCOMPARE(m_view->m_wndPowerLinkList->GetRowCount(), 12);

        Chooser()->setCurrentIndex(1); // 치킨
        QVERIFY(m_view->OnCommand(ID_SHOP_SEARCH));
        QVERIFY(WaitForLists());
        QCOMPARE(Distinct(Column(m_view->m_wndShopList, 5)), QSet<QString>{QStringLiteral("치킨")});
        QCOMPARE(Distinct(Column(m_view->m_wndPowerLinkList, 3)),
                 QSet<QString>{QStringLiteral("치킨")});
        QCOMPARE(m_view->m_wndPowerLinkList->GetRowCount(), 3);

        Chooser()->setCurrentIndex(0);
        QVERIFY(m_view->OnCommand(ID_SHOP_SEARCH));
        QVERIFY(WaitForLists());
        QCOMPARE(m_view->m_wndShopList->GetRowCount(), 36);
    }

    // The operator's choice goes through the frame, which hands the view the
    // chosen position before the choice's command reaches it.
    void choiceInTheRibbonReadsItsCategory()
    {
        QTest::keyClick(Chooser(), Qt::Key_Down);
        QCOMPARE(Chooser()->currentIndex(), 1);
        QVERIFY(WaitForLists());
        QCOMPARE(Distinct(Column(m_view->m_wndShopList, 5)), QSet<QString>{QStringLiteral("치킨")});
        QTest::keyClick(Chooser(), Qt::Key_Up);
        QVERIFY(WaitForLists());
        QCOMPARE(m_view->m_wndShopList->GetRowCount(), 36);
    }

    void feesFlagsAndPhones()
    {
        // The rows are kept in a variable because the two pointers below point into it.
        const QList<QStringList> shops = Rows(m_view->m_wndShopList);
        const QStringList* won = RowNamed(shops, QStringLiteral("바삭바삭 후라이드"));
        QVERIFY(won);
        // A fee is shown either as an amount, with a thousands separator and the currency, or as a
        // percentage; the second shop covers the percentage form.
        QCOMPARE(won->at(6), QStringLiteral("1,500원"));
        QCOMPARE(won->at(7), QStringLiteral("500원"));
        // Nine digits behind the area code 02 split as 02-123-4567 and ten as 02-3456-7890: the
        // middle group takes three or four digits while the last keeps four. The mobile number
        // splits 3-4-4.
        QCOMPARE(won->at(3), QStringLiteral("02-123-4567"));
        const QStringList* percent = RowNamed(shops, QStringLiteral("황금올리브치킨 역삼점"));
        QVERIFY(percent);
        QCOMPARE(percent->at(6), QStringLiteral("5%"));
        QCOMPARE(percent->at(3), QStringLiteral("02-3456-7890"));
        QCOMPARE(percent->at(4), QStringLiteral("010-1234-5678"));

        const QList<QStringList> links = Rows(m_view->m_wndPowerLinkList);
        QVERIFY(links.size() > 2);
        QSet<QString> flags;
        for (const QStringList& link : links)
            flags << link.at(6);
        // Equality of the sets checks two things at once: both flags occur in the data, and no
        // link shows some third text.
        QCOMPARE(flags, (QSet<QString>{"O", "X"}));
    }

    void clickLoadsMenu()
    {
        CReportGrid* shops = m_view->m_wndShopList;
        int row = 0;
        while (row < shops->GetRowCount() &&
               static_cast<CRecordShopInfo*>(shops->GetRowRecord(row))->m_nShopCode != 2)
            ++row;
        QVERIFY(row < shops->GetRowCount());
        shops->scrollTo(shops->model()->index(row, 0));
        ClickRow(shops, row);
        QVERIFY(WaitForLists());
        CReportGrid* menu = m_view->m_wndMenuList;
        QCOMPARE(menu->GetRowCount(), 9);
        for (int i = 0; i < menu->GetRowCount(); ++i) {
            auto* item = static_cast<CRecordMenu*>(menu->GetRowRecord(i));
            QCOMPARE(item->m_nShopCode, 2);
            QCOMPARE(item->GetItem(0)->GetIconIndex(),
                     item->m_strImageUrl.contains("http") ? 1 : 0);
        }
        // A reload of the shop list keeps the menu of the clicked shop.
        m_view->LoadShopList();
        QVERIFY(WaitForLists());
        QCOMPARE(menu->GetRowCount(), 9);
    }

    void failedListShowsDiagnosticsAndStaysEmpty()
    {
        m_view->LoadMenuList(2);
        QVERIFY(WaitForLists());
        QVERIFY(m_view->m_wndMenuList->GetRowCount() > 0);
        QVERIFY(
            TestDatabase::Instance().Exec("ALTER FUNCTION bp_SelectMenu(integer) RENAME TO away"));
        MessageBoxRecorder boxes;
        m_view->LoadMenuList(2);
        QVERIFY(WaitForLists());
        QVERIFY(
            TestDatabase::Instance().Exec("ALTER FUNCTION away(integer) RENAME TO bp_SelectMenu"));
        QCOMPARE(boxes.Boxes().size(), size_t(1));
        QCOMPARE(boxes.Boxes().front().caption, QStringLiteral("진단 정보"));
        QVERIFY(boxes.Texts().front().startsWith(QStringLiteral("SQLSTATE:42883")));
        QCOMPARE(m_view->m_wndMenuList->GetRowCount(), 0);
        QVERIFY(ApplicationSession().IsConnected());
        m_view->LoadMenuList(2);
        QVERIFY(WaitForLists());
        QVERIFY(m_view->m_wndMenuList->GetRowCount() > 0);
    }

    void deletions_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("noSelection");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("done");
        // Qt Test compares the type of each value with its column at run time, so the command
        // identifier is converted to the int the column was declared with.
        QTest::newRow("shop") << int(ID_SHOP_DELETE) << "선택된 회사가 없습니다."
                              << "빙수공장 회사를 삭제하시겠습니까?"
                              << "회사삭제"
                              << "삭제처리 되었습니다.";
        QTest::newRow("power link") << int(ID_POWERLINK_DELETE) << "선택된 회사가 없습니다."
                                    << "황금올리브치킨 역삼점회사의 파워링크를 삭제하시겠습니까?"
                                    << "파워링크 삭제"
                                    << "삭제되었습니다.";
        QTest::newRow("menu") << int(ID_MENU_DELETE) << "선택된 메뉴가 없습니다."
                              << "감자튀김 메뉴를 삭제하시겠습니까?"
                              << "메뉴 삭제"
                              << "삭제되었습니다.";
    }

    void deletions()
    {
        QFETCH(int, command);
        QFETCH(QString, noSelection);
        QFETCH(QString, question);
        QFETCH(QString, caption);
        QFETCH(QString, done);

        m_view->LoadShopList();
        m_view->LoadPowerLinkList();
        m_view->LoadMenuList(2);
        QVERIFY(WaitForLists());
        CReportGrid* grid = command == ID_SHOP_DELETE        ? m_view->m_wndShopList
                            : command == ID_POWERLINK_DELETE ? m_view->m_wndPowerLinkList
                                                             : m_view->m_wndMenuList;
        const QString name = command == ID_SHOP_DELETE        ? "빙수공장"
                             : command == ID_POWERLINK_DELETE ? "황금올리브치킨 역삼점"
                                                              : "감자튀김";
        grid->clearSelection();
        const int before = grid->GetRowCount();

        MessageBoxRecorder boxes;
        QVERIFY(m_view->OnCommand(command));
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts(), QStringList{noSelection});

        boxes.Clear();
        Select(grid, name);
        boxes.SetNextAnswer(QMessageBox::No);
        m_view->OnCommand(command);
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts(), QStringList{question});
        QCOMPARE(boxes.Boxes().front().caption, caption);
        QCOMPARE(boxes.Boxes().front().buttons, MsgButtons::YesNo);
        QCOMPARE(grid->GetRowCount(), before);

        // The Delete key on the row asks the same.
        boxes.Clear();
        Select(grid, name);
        boxes.SetNextAnswer(QMessageBox::No);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Delete);
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts(), QStringList{question});
        QCOMPARE(grid->GetRowCount(), before);

        boxes.Clear();
        Select(grid, name);
        boxes.SetNextAnswer(QMessageBox::Yes);
        m_view->OnCommand(command);
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts(), (QStringList{question, done}));
        QCOMPARE(boxes.Boxes().back().owner, m_view);
        QCOMPARE(grid->GetRowCount(), before - 1);
    }

    // Enter on the current row opens its editor, as a double-click does.
    void enterOpensTheCurrentRow_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("editor");
        QTest::newRow("shop") << 0 << "빙수공장"
                              << "CDlgCompanyInfo";
        QTest::newRow("power link") << 1 << "황금올리브치킨 역삼점"
                                    << "CDlgSetPowerLink";
        QTest::newRow("menu") << 2 << "감자튀김"
                              << "CDlgMenu";
    }

    void enterOpensTheCurrentRow()
    {
        QFETCH(int, list);
        QFETCH(QString, editor);
        m_view->LoadShopList();
        m_view->LoadPowerLinkList();
        m_view->LoadMenuList(2);
        QVERIFY(WaitForLists());
        CReportGrid* grid = list == 0   ? m_view->m_wndShopList
                            : list == 1 ? m_view->m_wndPowerLinkList
                                        : m_view->m_wndMenuList;
        grid->selectRow(0);
        grid->setFocus();
        ModalDriver driver;
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(WaitForLists());
        QCOMPARE(driver.seen, QStringList{editor});
    }

    // A row that another operator removed first: the deletion says it failed
    // and the list shows the truth again.
    void failedDeletions_data()
    {
        // The names differ from those in deletions_data(), whose rows are already gone from the
        // database by now.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("removeElsewhere");
        QTest::newRow("shop")
            << int(ID_SHOP_DELETE) << "할매순대국"
            << "SELECT bp_DelShop(shop_code) FROM shops WHERE shop_name = '할매순대국'";
        QTest::newRow("power link")
            << int(ID_POWERLINK_DELETE) << "양념반 후라이드반"
            << "DELETE FROM power_links WHERE shop_code = "
               "(SELECT shop_code FROM shops WHERE shop_name = '양념반 후라이드반')";
        QTest::newRow("menu") << int(ID_MENU_DELETE) << "치즈볼"
                              << "DELETE FROM menus WHERE shop_code = 2 AND menu_name = '치즈볼'";
    }

    void failedDeletions()
    {
        QFETCH(int, command);
        QFETCH(QString, name);
        QFETCH(QString, removeElsewhere);

        m_view->LoadShopList();
        m_view->LoadPowerLinkList();
        m_view->LoadMenuList(2);
        QVERIFY(WaitForLists());
        CReportGrid* grid = command == ID_SHOP_DELETE        ? m_view->m_wndShopList
                            : command == ID_POWERLINK_DELETE ? m_view->m_wndPowerLinkList
                                                             : m_view->m_wndMenuList;
        const int before = grid->GetRowCount();
        Select(grid, name);
        QVERIFY(TestDatabase::Instance().Exec(removeElsewhere));

        MessageBoxRecorder boxes;
        boxes.SetNextAnswer(QMessageBox::Yes);
        m_view->OnCommand(command);
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts().size(), 2);
        QCOMPARE(boxes.Texts().back(),
                 QStringLiteral("삭제하지 못했습니다. 목록을 다시 불러옵니다."));
        QCOMPARE(boxes.Boxes().back().owner, m_view);
        QCOMPARE(grid->GetRowCount(), before - 1);
        QCOMPARE(RowOf(grid, name), -1);
    }

    // A shop goes with its power links and its menu: no list keeps showing
    // rows that no longer exist.
    void shopDeletionReloadsItsLinksAndMenu()
    {
        m_view->LoadShopList();
        m_view->LoadPowerLinkList();
        QVERIFY(WaitForLists());
        const QString shop = QStringLiteral("북경");
        const int row = RowOf(m_view->m_wndShopList, shop);
        QVERIFY(row >= 0);
        ShowRow(m_view->m_wndShopList, row);
        ClickRow(m_view->m_wndShopList, row);
        QVERIFY(WaitForLists());
        QVERIFY(m_view->m_wndMenuList->GetRowCount() > 0);
        QVERIFY(RowOf(m_view->m_wndPowerLinkList, shop) >= 0);

        MessageBoxRecorder boxes;
        boxes.SetNextAnswer(QMessageBox::Yes);
        m_view->OnCommand(ID_SHOP_DELETE);
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts().back(), QStringLiteral("삭제처리 되었습니다."));
        QCOMPARE(RowOf(m_view->m_wndShopList, shop), -1);
        QCOMPARE(RowOf(m_view->m_wndPowerLinkList, shop), -1);
        QCOMPARE(m_view->m_wndMenuList->GetRowCount(), 0);
    }

    // A double-click in "No" opens the picture's window, if its address is a
    // web one; the window's "브라우저로 열기" hands it to the desktop.
    void menuPictureOpensOnlyWebAddresses()
    {
        const struct
        {
            const char* base;
            bool opens;
        } cases[] = {
            {"http://files.tolvane.example/RavuROV/", true},
            {"HTTPS://files.tolvane.example/RavuROV/", true},
            {"file:///etc/", false},
            {"/home/operator/", false},
            {"smb://files/RavuROV/", false},
            {"javascript:alert(1)//", false},
            {"http:///no-host/", false},
        };
        for (const auto& c : cases) {
            QVERIFY(TestDatabase::Instance().Exec(
                QStringLiteral("INSERT INTO console_settings VALUES ('image_base_url', '%1') "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
                    .arg(QString::fromUtf8(c.base))));
            m_view->LoadMenuList(2);
            QVERIFY(WaitForLists());
            CReportGrid* menu = m_view->m_wndMenuList;
            int row = 0;
            while (row < menu->GetRowCount() &&
                   static_cast<CRecordMenu*>(menu->GetRowRecord(row))->m_strImageUrl.isEmpty())
                ++row;
            QVERIFY(row < menu->GetRowCount());
            const QString address =
                static_cast<CRecordMenu*>(menu->GetRowRecord(row))->m_strImageUrl;

            RecordingPlatform platform;
            ModalDriver driver;
            QString shown;
            driver.handlers["CDlgPicture"] = [&](QDialog* d) {
                auto* picture = static_cast<CDlgPicture*>(d);
                shown = picture->m_strUrl;
                picture->findChild<QPushButton*>(QString::number(CDlgPicture::IDC_OPEN))->click();
                picture->reject();
            };
            ShowRow(menu, row);
            // On the number, right of the camera.
            const QRect cell = menu->visualRect(menu->model()->index(row, 0));
            QTest::mouseDClick(menu->viewport(), Qt::LeftButton, {},
                               QPoint(cell.right() - 3, cell.center().y()));
            QVERIFY(WaitForLists());
            QVERIFY2(driver.seen.size() == (c.opens ? 1 : 0), c.base);
            QVERIFY2(platform.opened.size() == (c.opens ? 1 : 0), c.base);
            if (c.opens) {
                QCOMPARE(shown, address);
                QCOMPARE(platform.opened.front(), QUrl(address));
            }
        }
        QVERIFY(TestDatabase::Instance().Exec(
            "DELETE FROM console_settings WHERE key = 'image_base_url'"));
    }

    // A click on the camera of an item with a picture shows it in a window,
    // read from the file server; a click beside the camera, or on a faded
    // one, opens nothing.
    void cameraOpensThePicture()
    {
        FileTestServer files;
        QString error;
        QVERIFY2(files.Start(&error), qPrintable(error));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO console_settings VALUES ('image_base_url', '%1RavuROV/') "
                           "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
                .arg(files.HttpBase())));
        m_view->LoadMenuList(2);
        QVERIFY(WaitForLists());
        CReportGrid* menu = m_view->m_wndMenuList;
        int withPicture = -1, without = -1;
        for (int row = 0; row < menu->GetRowCount(); ++row) {
            const auto* item = static_cast<CRecordMenu*>(menu->GetRowRecord(row));
            (item->m_strImageUrl.isEmpty() ? without : withPicture) = row;
        }
        QVERIFY(withPicture >= 0 && without >= 0);
        const QString address =
            static_cast<CRecordMenu*>(menu->GetRowRecord(withPicture))->m_strImageUrl;
        QVERIFY(QDir().mkpath(files.PictureFolder()));
        QImage picture(80, 60, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        QVERIFY(picture.save(files.PictureFolder() + '/' + address.section('/', -1), "PNG"));

        ModalDriver driver;
        CPictureLoader::State state = CPictureLoader::State::Empty;
        QSize size;
        driver.handlers["CDlgPicture"] = [&](QDialog* d) {
            auto* window = static_cast<CDlgPicture*>(d);
            const bool ended = QTest::qWaitFor(
                [window] {
                    return window->m_wndPicture->GetState() != CPictureLoader::State::Loading;
                },
                5000);
            state = ended ? window->m_wndPicture->GetState() : CPictureLoader::State::Loading;
            size = window->m_wndPicture->GetPicture().size();
            window->reject();
        };
        const auto click = [menu](int row, bool onCamera) {
            ShowRow(menu, row);
            const QRect cell = menu->visualRect(menu->model()->index(row, 0));
            QTest::mouseClick(
                menu->viewport(), Qt::LeftButton, {},
                QPoint(onCamera ? cell.left() + 8 : cell.right() - 3, cell.center().y()));
            QVERIFY(WaitForLists());
        };
        click(withPicture, true);
        QCOMPARE(driver.seen, QStringList{"CDlgPicture"});
        QCOMPARE(state, CPictureLoader::State::Shown);
        QCOMPARE(size, QSize(80, 60));
        click(withPicture, false);
        click(without, true);
        QTest::qWait(50);
        QCOMPARE(driver.seen, QStringList{"CDlgPicture"});
        QVERIFY(TestDatabase::Instance().Exec(
            "DELETE FROM console_settings WHERE key = 'image_base_url'"));
    }

    void menuListKeepsItsColumnWidths()
    {
        CReportGrid* menu = m_view->m_wndMenuList;
        QVERIFY(!menu->IsAutoColumnSizing());
        QVERIFY(m_view->m_wndShopList->IsAutoColumnSizing());
        const int numberWidth = menu->columnWidth(0);
        QVERIFY(numberWidth >= menu->ScaledWidth(40));
        for (int width : {245, 600, 120}) {
            menu->resize(width, 300);
            QCoreApplication::processEvents();
            QList<int> widths;
            for (int column = 1; column < menu->GetColumnCount(); ++column)
                widths << menu->columnWidth(column);
            // The widths given, in this font.
            QCOMPARE(widths, (QList<int>{menu->ScaledWidth(60), menu->ScaledWidth(100),
                                         menu->ScaledWidth(100)}));
            // "No" starts at 40 and grows with the numbers listed, not the list.
            QCOMPARE(menu->columnWidth(0), numberWidth);
        }
        m_view->resize(m_view->size() + QSize(1, 0)); // the view's layout again
    }

    // A double-click on a shop opens its editor; only a save reloads the list.
    void shopDoubleClickEditsAndReloadsAfterSave()
    {
        m_view->LoadShopList();
        QVERIFY(WaitForLists());
        CReportGrid* shops = m_view->m_wndShopList;
        const QString name = QStringLiteral("치킨공방");
        const auto* shop = static_cast<CRecordShopInfo*>(shops->GetRowRecord(RowOf(shops, name)));
        const int code = shop->m_nShopCode;
        // Changed behind the view's back: the list shows it only once reloaded.
        QVERIFY(TestDatabase::Instance().Exec(
            "UPDATE shops SET owner = '다른 사람' WHERE shop_name = '치킨공방'"));

        for (const bool save : {false, true}) {
            ModalDriver driver;
            int editedCode = -1;
            driver.handlers["CDlgCompanyInfo"] = [&](QDialog* d) {
                editedCode = static_cast<CDlgCompanyInfo*>(d)->m_nShopCode;
                if (save)
                    QMetaObject::invokeMethod(d->findChild<QWidget*>("1"), "click");
                else
                    d->reject();
            };
            ShowRow(shops, RowOf(shops, name));
            ClickRow(shops, RowOf(shops, name), true);
            QVERIFY(WaitForLists());
            QCOMPARE(driver.seen, QStringList{"CDlgCompanyInfo"});
            QCOMPARE(editedCode, code);
            const QList<QStringList> rows = Rows(shops);
            const QStringList* shown = RowNamed(rows, name);
            QVERIFY(shown);
            QCOMPARE(shown->at(2), save ? QStringLiteral("다른 사람") : QStringLiteral("박철수"));
            // The list read again still has the shop selected and in view.
            const auto* selected = shops->GetFirstSelected<CRecordShopInfo>();
            QCOMPARE(selected ? selected->m_nShopCode : -1, code);
            QVERIFY(shops->viewport()->rect().intersects(shops->visualRect(shops->currentIndex())));
        }
    }

    // A double-click on a power link hands its values to the editor.
    void powerLinkDoubleClickPassesItsValues()
    {
        m_view->LoadPowerLinkList();
        QVERIFY(WaitForLists());
        CReportGrid* links = m_view->m_wndPowerLinkList;
        const int row = RowOf(links, QStringLiteral("도우장인"));
        QVERIFY(row >= 0);
        const auto* link = static_cast<CRecordPowerLink*>(links->GetRowRecord(row));
        ModalDriver driver;
        QStringList shown;
        driver.handlers["CDlgSetPowerLink"] = [&](QDialog* d) {
            const auto* editor = static_cast<CDlgSetPowerLink*>(d);
            shown << QString::number(editor->m_nPowerLinkCode)
                  << QString::number(editor->m_nShopCode);
            for (const char* id : {"1000", "1021", "1022", "1023", "1024"}) {
                QWidget* control = d->findChild<QWidget*>(id);
                shown << (control->inherits("QDateTimeEdit")
                              ? control->property("date").toDate().toString(Qt::ISODate)
                          : control->inherits("QAbstractButton")
                              ? QString::number(control->property("checked").toBool())
                              : control->property("text").toString());
            }
            d->reject();
        };
        ShowRow(links, row);
        ClickRow(links, row, true);
        QVERIFY(WaitForLists());
        QCOMPARE(driver.seen, QStringList{"CDlgSetPowerLink"});
        QCOMPARE(shown, (QStringList{QString::number(link->m_nPowerLinkCode),
                                     QString::number(link->m_nShopCode), link->m_strShopName,
                                     link->m_dtStart.date().toString(Qt::ISODate),
                                     link->m_dtEnd.date().toString(Qt::ISODate),
                                     QString::number(link->m_nAdvertise != 0),
                                     QString::number(link->m_nAdOrder)}));
    }

    // "메뉴 등록" opens the menu editor for the selected shop and a
    // double-click outside "No" for the clicked item; the menu is read again
    // only after a save.
    void menuEditorFromTheView()
    {
        m_view->LoadShopList();
        QVERIFY(WaitForLists());
        Select(m_view->m_wndShopList, QStringLiteral("도우장인"));
        const int shopCode =
            m_view->m_wndShopList->GetFirstSelected<CRecordShopInfo>()->m_nShopCode;
        m_view->LoadMenuList(2);
        QVERIFY(WaitForLists());
        {
            ModalDriver driver;
            int seenShop = -1;
            driver.handlers["CDlgMenu"] = [&](QDialog* d) {
                seenShop = static_cast<CDlgMenu*>(d)->m_nShopCode;
                d->reject();
            };
            m_view->OnCommand(ID_MENU_ADD);
            QVERIFY(WaitForLists());
            QCOMPARE(driver.seen, QStringList{"CDlgMenu"});
            QCOMPARE(seenShop, shopCode);
            QCOMPARE(m_view->m_nMenuShopCode, 2); // cancelled: nothing read again
        }

        m_view->LoadMenuList(shopCode);
        QVERIFY(WaitForLists());
        CReportGrid* menu = m_view->m_wndMenuList;
        const int row = RowOf(menu, QStringLiteral("치즈볼"));
        QVERIFY(row >= 0);
        const auto* item = static_cast<CRecordMenu*>(menu->GetRowRecord(row));
        const QStringList expected{
            QString::number(item->m_nMenuCode),  QString::number(item->m_nShopCode),
            QString::number(item->m_nGroupCode), item->m_strMenuName,
            QString::number(item->m_nPrice),     item->m_strImageUrl,
            QString::number(item->m_nMenuNumber)};
        ModalDriver driver;
        QStringList passed;
        driver.handlers["CDlgMenu"] = [&](QDialog* d) {
            auto* editor = static_cast<CDlgMenu*>(d);
            passed = QStringList{
                QString::number(editor->m_nMenuCode),  QString::number(editor->m_nShopCode),
                QString::number(editor->m_nGroupCode), editor->m_strMenuName,
                QString::number(editor->m_nPrice),     editor->m_strImageUrl,
                QString::number(editor->m_nOrder)};
            editor->findChild<QLineEdit*>("1030")->setText(QStringLiteral("치즈볼 곱빼기"));
            QMetaObject::invokeMethod(editor->findChild<QWidget*>("1"), "click");
        };
        MessageBoxRecorder boxes;
        ShowRow(menu, row);
        const QPoint point = menu->visualRect(menu->model()->index(row, 2)).center();
        QTest::mouseDClick(menu->viewport(), Qt::LeftButton, {}, point);
        QVERIFY(WaitForLists());
        QCOMPARE(driver.seen, QStringList{"CDlgMenu"});
        QCOMPARE(passed, expected);
        QVERIFY(RowOf(menu, QStringLiteral("치즈볼 곱빼기")) >= 0);
    }

    // A menu number of any length shows whole beside its camera: each cell
    // looks as it does in a column wide enough for anything.
    void menuNumbersShowWhole()
    {
        QVERIFY(TestDatabase::Instance().Exec(
            "INSERT INTO menus (shop_code, menu_number, group_code, menu_name, price, image_file)"
            " SELECT 6, v.n, (SELECT min(group_code) FROM menu_groups WHERE shop_code = 6),"
            "        '번호 ' || v.n, 1000, v.file"
            "   FROM (VALUES (10, ''), (99, 'Menu_6_99.jpg'), (1234, '')) AS v(n, file)"));
        m_view->LoadMenuList(6);
        QVERIFY(WaitForLists());
        CReportGrid* menu = m_view->m_wndMenuList;
        menu->setCurrentIndex(QModelIndex());
        menu->clearSelection();
        const int width = menu->columnWidth(0);
        auto cell = [menu, width](int row) {
            const QModelIndex index = menu->model()->index(row, 0);
            menu->scrollTo(index);
            QRect rect = menu->visualRect(index);
            rect.setWidth(width - 1); // without the grid line
            return menu->viewport()->grab(rect).toImage();
        };
        QList<QImage> shown;
        for (int row = 0; row < menu->GetRowCount(); ++row)
            shown << cell(row);
        QCOMPARE(shown.size(), 12);

        menu->setColumnWidth(0, 300);
        for (int row = 0; row < menu->GetRowCount(); ++row)
            QVERIFY2(cell(row) == shown.at(row),
                     qPrintable(menu->GetRowRecord(row)->GetItem(0)->GetCaption()));
        menu->setColumnWidth(0, width);
    }

    // The group editor, opened from the menu editor, deletes a group and
    // the menu editor is then cancelled: the menu lists none of the
    // group's items, which are gone with it.
    void groupChangesReloadTheMenu()
    {
        const int shop = 8; // groups 대표메뉴, 사이드, 음료
        m_view->LoadMenuList(shop);
        QVERIFY(WaitForLists());
        CReportGrid* menu = m_view->m_wndMenuList;
        const int water = RowOf(menu, QStringLiteral("생수"));
        QVERIFY(water >= 0 && RowOf(menu, QStringLiteral("감자튀김")) >= 0);
        const int drinks = static_cast<CRecordMenu*>(menu->GetRowRecord(water))->m_nGroupCode;
        const int before = menu->GetRowCount();

        // The menu editor opens the group editor, then is cancelled.
        auto menuEditor = [](QDialog* d) {
            // Out of the driver's own call, so that it sees the group editor.
            QTimer::singleShot(0, d, [d] {
                d->findChild<QPushButton*>(QString::number(CDlgMenu::IDC_ADD_GROUP))->click();
                d->reject();
            });
        };
        auto editFries = [menu] {
            const int row = RowOf(menu, QStringLiteral("감자튀김"));
            ShowRow(menu, row);
            QTest::mouseDClick(menu->viewport(), Qt::LeftButton, {},
                               menu->visualRect(menu->model()->index(row, 2)).center());
            QVERIFY(WaitForLists());
        };
        {
            ModalDriver driver;
            MessageBoxRecorder boxes;
            driver.handlers["CDlgMenu"] = menuEditor;
            driver.handlers["CDlgGroupName"] = [drinks](QDialog* d) {
                static_cast<CDlgGroupName*>(d)->m_nGroupCode = drinks;
                d->findChild<QPushButton*>(QString::number(CDlgGroupName::IDC_DELETE))->click();
                d->reject();
            };
            editFries();
            QCOMPARE(driver.seen, (QStringList{"CDlgMenu", "CDlgGroupName"}));
            QCOMPARE(boxes.Texts().back(), QStringLiteral("적용되었습니다!"));
        }
        QCOMPARE(menu->GetRowCount(), before - 3);
        QCOMPARE(RowOf(menu, QStringLiteral("생수")), -1);
        QVERIFY(RowOf(menu, QStringLiteral("감자튀김")) >= 0);

        // Nothing applied in the group editor: the cancelled menu editor
        // reads nothing again.
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("UPDATE menus SET menu_name = '감자튀김 L' WHERE shop_code = %1 AND "
                           "menu_name = '감자튀김'")
                .arg(shop)));
        ModalDriver driver; // closes the group editor untouched
        driver.handlers["CDlgMenu"] = menuEditor;
        editFries();
        QCOMPARE(driver.seen, (QStringList{"CDlgMenu", "CDlgGroupName"}));
        QVERIFY(RowOf(menu, QStringLiteral("감자튀김")) >= 0);
    }

    void commandsNeedASelectedShop()
    {
        m_view->m_wndShopList->clearSelection();
        for (int command : {ID_POWERLINK_ADD, ID_MENU_ADD, ID_SHOP_CALLS, ID_SHOP_BALANCE,
                            ID_BAD_CUSTOMERS, ID_SHOP_CHANGES}) {
            MessageBoxRecorder boxes;
            ModalDriver driver;
            // The command counts as handled even though it only shows a message. The empty driver
            // list below shows that no dialog was opened first.
            QVERIFY(m_view->OnCommand(command));
            QVERIFY2(boxes.Texts() == QStringList{"선택된 회사가 없습니다."},
                     qPrintable(QString::number(command)));
            QVERIFY(driver.seen.isEmpty());
        }
    }

    // The histories and the bad-customer register open for the selected
    // shop, its code in the dialog and its name on show.
    void historiesForSelectedShop_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("calls") << int(ID_SHOP_CALLS) << "CDlgCompanyCallList";
        QTest::newRow("balance") << int(ID_SHOP_BALANCE) << "CDlgCompanyCashList";
        QTest::newRow("bad customers") << int(ID_BAD_CUSTOMERS) << "CDlgBadCustomerList";
        QTest::newRow("changes") << int(ID_SHOP_CHANGES) << "CDlgChangeHistory";
    }

    void historiesForSelectedShop()
    {
        QFETCH(int, command);
        QFETCH(QString, dialog);

        m_view->LoadShopList();
        QVERIFY(WaitForLists());
        Select(m_view->m_wndShopList, QStringLiteral("도우장인"));
        const int shopCode =
            m_view->m_wndShopList->GetFirstSelected<CRecordShopInfo>()->m_nShopCode;
        MessageBoxRecorder boxes;
        ModalDriver driver;
        int code = -1;
        QString shown;
        driver.handlers[dialog] = [&](QDialog* d) {
            if (auto* calls = qobject_cast<CDlgCompanyCallList*>(d))
                code = calls->m_nShopCode;
            else if (auto* balance = qobject_cast<CDlgCompanyCashList*>(d))
                code = balance->m_nShopCode;
            else if (auto* registry = qobject_cast<CDlgBadCustomerList*>(d))
                code = registry->m_nShopCode;
            else if (auto* changes = qobject_cast<CDlgChangeHistory*>(d))
                code = changes->m_nCode;
            shown = d->findChild<QLineEdit*>("1024")->text();
            d->reject();
        };
        QVERIFY(m_view->OnCommand(command));
        QVERIFY(WaitForLists());
        QCOMPARE(driver.seen, QStringList{dialog});
        QCOMPARE(code, shopCode);
        QCOMPARE(shown, QStringLiteral("도우장인"));
        QCOMPARE(boxes.Texts(), QStringList());
    }

    void powerLinkForSelectedShop()
    {
        Select(m_view->m_wndShopList, QStringLiteral("도우장인"));
        const int before = m_view->m_wndPowerLinkList->GetRowCount();
        MessageBoxRecorder boxes;
        ModalDriver driver;
        QString shown;
        driver.handlers["CDlgSetPowerLink"] = [&](QDialog* d) {
            shown = d->findChild<QWidget*>("1000")->property("text").toString();
            QMetaObject::invokeMethod(d->findChild<QWidget*>("1"), "click");
        };
        m_view->OnCommand(ID_POWERLINK_ADD);
        QVERIFY(WaitForLists());
        QCOMPARE(shown, QStringLiteral("도우장인"));
        QCOMPARE(boxes.Texts(), QStringList{"저장되었습니다."});
        QCOMPARE(m_view->m_wndPowerLinkList->GetRowCount(), before + 1);
    }

    void layoutHasNoNegativeSizes()
    {
        const struct
        {
            int cx, cy;
            QRect shop, link, menu;
        } cases[] = {
            {1000, 800, {0, 0, 750, 600}, {0, 605, 750, 195}, {755, 0, 245, 800}},
            {1000, 400, {0, 0, 750, 400}, {0, 405, 750, 0}, {755, 0, 245, 400}},
            {200, 300, {0, 0, 0, 350}, {0, 355, 0, 0}, {-45, 0, 245, 300}},
        };
        for (const auto& c : cases) {
            const CViewShop::Layout layout = CViewShop::LayoutFor(c.cx, c.cy);
            const QString name = QStringLiteral("%1x%2").arg(c.cx).arg(c.cy);
            QVERIFY2(layout.shopList == c.shop, qPrintable(name));
            QVERIFY2(layout.powerLinkList == c.link, qPrintable(name));
            QVERIFY2(layout.menuList == c.menu, qPrintable(name));
        }
        // The same numbers on the real view, to show that its lists are placed by the computed
        // layout.
        m_view->resize(1000, 400);
        QCOMPARE(m_view->m_wndPowerLinkList->height(), 0);
        QCOMPARE(m_view->m_wndMenuList->geometry(), QRect(755, 0, 245, 400));
    }

    void storedColumnLayoutIsRestored()
    {
        CReportGrid* shops = m_view->m_wndShopList;
        shops->horizontalHeader()->moveSection(1, 3);
        const QByteArray state = shops->SaveColumnLayout();
        // The column is moved back after the state is saved; otherwise it would already be at
        // position 3 and the restore would prove nothing.
        shops->horizontalHeader()->moveSection(3, 1);
        QSettings profile(QStringLiteral("Brisvale"), QStringLiteral("Tolvane"));
        profile.setValue(QStringLiteral("TabViewShop/State"), state);
        // Writes the value out before the view reads the profile through its own access.
        profile.sync();
        m_view->RestoreShopListState();
        QCOMPARE(shops->horizontalHeader()->visualIndex(1), 3);

        // A state that cannot be read must leave the header alone: the column stays at 3, where
        // the valid state put it, and does not fall back to 1.
        profile.setValue(QStringLiteral("TabViewShop/State"), QByteArray("garbage"));
        profile.sync();
        m_view->RestoreShopListState(); // no message, layout kept
        QCOMPARE(shops->horizontalHeader()->visualIndex(1), 3);
        profile.remove(QStringLiteral("TabViewShop"));
    }

    // The ribbon's find (검색조건, Ctrl+F) shows the shops whose name,
    // representative or telephones hold every word typed, following the
    // syllable being composed; a list read again keeps it; Enter goes on to
    // the first shop found.
    void findShowsTheShopsTyped()
    {
        QVERIFY(ShowActive(m_frame.get()));
        CReportGrid* shops = m_view->m_wndShopList;
        QLineEdit* find = m_frame->m_pEditShop;
        QVERIFY(find && find->isVisible());
        QCOMPARE(find->objectName(), QString::number(ID_SHOP_FIND_EDIT));
        const auto* group = find->parentWidget();
        while (group && group->objectName() != QStringLiteral("106"))
            group = group->parentWidget();
        QVERIFY2(group, "the find is in the 검색조건 group");
        QCOMPARE(find->accessibleName(), QStringLiteral("업체 찾기"));
        QCOMPARE(shops->GetRowCount(), shops->GetRecordCount());

        shops->setFocus();
        QTest::keyClick(m_frame.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(WaitForLists());
        QVERIFY(find->hasFocus());

        // The codes of the shops whose searched columns hold every word.
        const auto expected = [shops](const QStringList& words) {
            QList<int> codes;
            for (int i = 0; i < shops->GetRecordCount(); ++i) {
                const CReportRecord* record = shops->GetRecord(i);
                QString searched;
                for (int item : {1, 2, 3, 4})
                    searched += record->GetItem(item)->GetCaption() + QLatin1Char('\n');
                if (std::all_of(words.begin(), words.end(),
                                [&](const QString& word) { return searched.contains(word); }))
                    codes << static_cast<const CRecordShopInfo*>(record)->m_nShopCode;
            }
            std::sort(codes.begin(), codes.end());
            return codes;
        };
        const auto shown = [shops] {
            QList<int> codes;
            for (int row = 0; row < shops->GetRowCount(); ++row)
                codes << static_cast<CRecordShopInfo*>(shops->GetRowRecord(row))->m_nShopCode;
            std::sort(codes.begin(), codes.end());
            return codes;
        };
        const auto compose = [find](const QString& commit, const QString& composing) {
            QInputMethodEvent event(composing, {});
            event.setCommitString(commit);
            QApplication::sendEvent(find, &event);
        };

        compose(QString(), QStringLiteral("치"));
        QCOMPARE(shown(), expected({QStringLiteral("치")}));
        QVERIFY(shown().size() > 1);
        compose(QStringLiteral("치"), QStringLiteral("킨"));
        QCOMPARE(find->text(), QStringLiteral("치"));
        QCOMPARE(shown(), expected({QStringLiteral("치킨")}));
        compose(QStringLiteral("킨 역삼"), QString());
        QCOMPARE(shown(), QList<int>{1});

        const struct
        {
            const char* typed;
            QList<int> codes;
        } cases[] = {
            {"김민수", {1}},          // the representative
            {"1234-5678", {1}},       // a telephone
            {"9876", {2}},            // part of a mobile number
            {"강남구", {}},           // the address is not searched
            {"후라이드 이영희", {2}}, // every word, in any searched column
        };
        for (const auto& c : cases) {
            find->selectAll();
            compose(QString::fromUtf8(c.typed), QString());
            QVERIFY2(shown() == c.codes, c.typed);
        }

        // Read again, the list still shows what the find names.
        m_view->OnCommand(ID_SHOP_SEARCH);
        QVERIFY(WaitForLists());
        QCOMPARE(shown(), QList<int>{2});
        // Enter: on to the shop found, its menu shown.
        shops->clearSelection();
        QTest::keyClick(find, Qt::Key_Return);
        QVERIFY(WaitForLists());
        QVERIFY(shops->hasFocus());
        auto* chosen = shops->GetFirstSelected<CRecordShopInfo>();
        QVERIFY(chosen);
        QCOMPARE(chosen->m_nShopCode, 2);
        QCOMPARE(m_view->m_nMenuShopCode, 2);

        find->clear();
        QCOMPARE(shops->GetRowCount(), shops->GetRecordCount());
    }
};

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestViewShop)
#include "tst_viewshop.moc"
