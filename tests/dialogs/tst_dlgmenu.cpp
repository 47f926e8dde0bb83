// The menu group editor and the menu item editor against the reference
// database.
#include "app/TolvaneApp.h"
#include "core/PictureLoader.h"
#include "core/report/ReportRecordItem.h"
#include "db/Statement.h"
#include "dialogs/DlgGroupName.h"
#include "dialogs/DlgMenu.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/FileServer.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "widgets/FileDialog.h"
#include "widgets/ImageUpload.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One stored group. Equality covers all three fields, so comparing two lists also catches a
// changed code or order, not just a changed name.
struct Group
{
    int code;
    QString name;
    int order;
    bool operator==(const Group& o) const
    {
        return code == o.code && name == o.name && order == o.order;
    }
};

QList<Group> Groups(int shopCode)
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long, ColumnType::Text, ColumnType::Long});
    QList<Group> groups;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall("bp_SelectMenuGroup", {shopCode})))) {
        while (statement.Fetch())
            groups.append({statement.Long(1), statement.Text(2), statement.Long(3)});
        statement.Close();
    }
    return groups;
}

// Returns the code of the first group with this name, or 0 when there is none. 0 is also what the
// editors use for "no group", so a test that needs a real group checks for a value above 0.
int GroupCode(int shopCode, const QString& name)
{
    for (const Group& group : Groups(shopCode))
        if (group.name == name)
            return group.code;
    return 0;
}

// A shop's menu items as "number|group code|name|price|picture address",
// keyed by item code.
QMap<int, QString> Menus(int shopCode)
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long, ColumnType::Long, ColumnType::Long, ColumnType::Text,
                           ColumnType::Long, ColumnType::Text, ColumnType::Long, ColumnType::Text});
    QMap<int, QString> menus;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall("bp_SelectMenu", {shopCode})))) {
        while (statement.Fetch())
            menus[statement.Long(1)] =
                QStringList{QString::number(statement.Long(3)), QString::number(statement.Long(7)),
                            statement.Text(4), QString::number(statement.Long(5)),
                            statement.Text(6)}
                    .join('|');
        statement.Close();
    }
    return menus;
}

// Replaces the whole text at once. setText() does not pass through key events or a validator, so
// it can put text into a field that typing could not.
void Type(const QWidget& dialog, int id, const QString& text)
{
    Item<QLineEdit>(dialog, id)->setText(text);
}

// Gives the grid as displayed, one "order name" string per row, such as "1 대표메뉴". It shows whether
// the list was read again after a change, which Groups() alone cannot tell.
QStringList GridTexts(const CReportGrid* grid)
{
    QStringList rows;
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        const CReportRecord* record = grid->GetRowRecord(row);
        rows << record->GetItem(0)->GetCaption() + ' ' + record->GetItem(1)->GetCaption();
    }
    return rows;
}

void ClickRow(CReportGrid* grid, int row)
{
    WaitPastDroppedPresses();
    const QPoint point = grid->visualRect(grid->model()->index(row, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
}

int RowOf(const CReportGrid* grid, const QString& name)
{
    for (int row = 0; row < grid->GetRowCount(); ++row)
        if (grid->GetRowRecord(row)->GetItem(1)->GetCaption() == name)
            return row;
    return -1;
}

// Includes the "선택" entry at index 0, so the first real group stands at index 1.
QStringList ChooserItems(const CDlgMenu& editor)
{
    auto* chooser = Item<QComboBox>(editor, CDlgMenu::IDC_GROUP);
    QStringList items;
    for (int i = 0; i < chooser->count(); ++i)
        items << chooser->itemText(i);
    return items;
}

const QString kApplied = QStringLiteral("적용되었습니다!");

} // namespace

class TestDlgMenu : public QObject
{
    Q_OBJECT

private:
    // Created once the application is connected, kept for all the tests and released in
    // cleanupTestCase().
    std::unique_ptr<LoadedDocument> m_doc;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectApplication());
        m_doc = std::make_unique<LoadedDocument>();
    }

    void cleanupTestCase() { m_doc.reset(); }

    // Add, click, change, delete: each stored at once, the list read again.
    void groupEditorAppliesEachMode()
    {
        const int shop = 2;
        MessageBoxRecorder boxes;
        CDlgGroupName editor;
        editor.m_nShopCode = shop;
        QVERIFY(ShowActive(&editor));
        CReportGrid* grid = editor.m_wndGroupGrid;
        // The exact starting list matters: the same three rows must be back at the end, and the
        // row counts in between build on them.
        QCOMPARE(GridTexts(grid), (QStringList{"1 대표메뉴", "2 사이드", "3 음료"}));

        // The apostrophe would end an SQL string literal if it were not escaped, so reading the
        // name back unchanged shows that it reached the database as data.
        Type(editor, CDlgGroupName::IDC_GROUP_NAME, QStringLiteral("O'Neil 세트"));
        Type(editor, CDlgGroupName::IDC_ORDER, QStringLiteral("4"));
        // Enter in an edit adds: "추가" is the default button.
        QTest::keyClick(Item<QLineEdit>(editor, CDlgGroupName::IDC_ORDER), Qt::Key_Return);
        QCOMPARE(boxes.Texts(), QStringList{kApplied});
        QCOMPARE(boxes.Boxes().front().caption, QStringLiteral("Tolvane"));
        QCOMPARE(GridTexts(grid).last(), QStringLiteral("4 O'Neil 세트"));
        const int added = GroupCode(shop, QStringLiteral("O'Neil 세트"));
        QVERIFY(added > 0);

        ClickRow(grid, RowOf(grid, QStringLiteral("O'Neil 세트")));
        // The click must load the row into the editor: its code becomes the target of the change
        // and the delete, and its order fills the field.
        QCOMPARE(editor.m_nGroupCode, added);
        QCOMPARE(Item<QLineEdit>(editor, CDlgGroupName::IDC_ORDER)->text(), QStringLiteral("4"));
        Type(editor, CDlgGroupName::IDC_GROUP_NAME, QStringLiteral("세트 메뉴"));
        // Order 0 sorts before 1, so the changed group has to move from the last row to the first.
        // That shows the list is sorted again, not just edited in place.
        Type(editor, CDlgGroupName::IDC_ORDER, QStringLiteral("0"));
        boxes.Clear();
        Item<QPushButton>(editor, CDlgGroupName::IDC_CHANGE)->click();
        QCOMPARE(boxes.Texts(), QStringList{kApplied});
        QCOMPARE(GridTexts(grid).first(), QStringLiteral("0 세트 메뉴"));

        // Deleting asks first and takes the group's menu items with it.
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("SELECT bp_RegMenu(0, 2, 9, '세트 A', 9000, %1)").arg(added)));
        // Counted after the insert, so one less at the end means that just this item went with its
        // group.
        const int menusBefore = Menus(shop).size();
        boxes.Clear();
        boxes.SetNextAnswer(QMessageBox::No);
        Item<QPushButton>(editor, CDlgGroupName::IDC_DELETE)->click();
        QCOMPARE(boxes.Texts(),
                 QStringList{"삭제하시면 그룹에 해당하는 메뉴가 삭제가 됩니다. 진행하시겠습니까?"});
        QCOMPARE(boxes.Boxes().front().caption, QString(""));
        QCOMPARE(boxes.Boxes().front().icon, MsgIcon::Exclamation);
        // "No" leaves everything: the three original groups and the added one.
        QCOMPARE(grid->GetRowCount(), 4);
        boxes.Clear();
        boxes.SetNextAnswer(QMessageBox::Yes);
        WaitPastDoubleClick(); // as long as any operator takes to answer
        Item<QPushButton>(editor, CDlgGroupName::IDC_DELETE)->click();
        // The confirmation comes first, so only the last text tells whether the deletion was
        // applied.
        QCOMPARE(boxes.Texts().back(), kApplied);
        QCOMPARE(GridTexts(grid), (QStringList{"1 대표메뉴", "2 사이드", "3 음료"}));
        QCOMPARE(Menus(shop).size(), menusBefore - 1);
        QVERIFY(editor.isVisible()); // the editor stays open after every apply
    }

    // Has to run after groupEditorAppliesEachMode(), which expects "음료" in the same shop; this
    // test renames that group for good. Qt Test runs the slots in the order they are declared.
    void groupEditorRefusals()
    {
        const int shop = 2;
        const QList<Group> before = Groups(shop);
        MessageBoxRecorder boxes;
        CDlgGroupName editor;
        editor.m_nShopCode = shop;
        // Names the target without a click, as an opener would. The refused change below then
        // tries to give "음료" a name that "사이드" already holds.
        editor.m_nGroupCode = GroupCode(shop, QStringLiteral("음료"));
        editor.show();

        // Each case is wrong in one respect only: a name already taken with a usable order, or a
        // free name with an order that is empty or no number. The one expected message therefore
        // points to one rule.
        const struct
        {
            int button;
            const char* name;
            const char* order;
            const char* message;
        } cases[] = {
            {CDlgGroupName::IDC_ADD, "사이드", "7", "등록된 그룹명이 있습니다."},
            {CDlgGroupName::IDC_CHANGE, "사이드", "3", "등록된 그룹명이 있습니다."},
            {CDlgGroupName::IDC_ADD, "빈 순서", "", "정수를 입력하십시오."},
            {CDlgGroupName::IDC_ADD, "글자 순서", "x", "정수를 입력하십시오."},
        };
        for (const auto& c : cases) {
            boxes.Clear();
            Type(editor, CDlgGroupName::IDC_GROUP_NAME, QString::fromUtf8(c.name));
            Type(editor, CDlgGroupName::IDC_ORDER, QString::fromUtf8(c.order));
            WaitPastDoubleClick();
            Item<QPushButton>(editor, c.button)->click();
            QVERIFY2(boxes.Texts() == QStringList{QString::fromUtf8(c.message)}, c.name);
            // 0xEB is the first UTF-8 byte of "등", while "정" starts with 0xEC, so the caption is
            // checked for the two duplicate-name cases only.
            if (c.message[0] == '\xeb') // "등록된…" is the database's answer, shown as an error
                QCOMPARE(boxes.Boxes().front().caption, QStringLiteral("오류"));
            // Compared inside the loop, so a refusal that still stored something fails at its own
            // case.
            QCOMPARE(Groups(shop), before);
        }
        // The order field takes digits only.
        auto* order = Item<QLineEdit>(editor, CDlgGroupName::IDC_ORDER);
        order->clear();
        // Real key presses this time, because setText() gets around the field's filter, as the "x"
        // case above did. Of "1", "a", "-", "2" only the digits arrive, which leaves "12".
        QTest::keyClicks(order, "1a-2");
        QCOMPARE(order->text(), QStringLiteral("12"));

        // Without a clicked row, 수정 acts on the group the opener named.
        boxes.Clear();
        Type(editor, CDlgGroupName::IDC_GROUP_NAME, QStringLiteral("음료수"));
        Type(editor, CDlgGroupName::IDC_ORDER, QStringLiteral("3"));
        Item<QPushButton>(editor, CDlgGroupName::IDC_CHANGE)->click();
        QCOMPARE(boxes.Texts(), QStringList{kApplied});
        // "음료수" is still the last group because its order stays 3, the highest in the shop.
        QCOMPARE(Groups(shop).last().name, QStringLiteral("음료수"));
        // …and on group 0, which is nobody's, for a new menu item.
        CDlgGroupName fresh;
        fresh.m_nShopCode = shop;
        fresh.show();
        boxes.Clear();
        Type(fresh, CDlgGroupName::IDC_GROUP_NAME, QStringLiteral("없는 그룹"));
        Type(fresh, CDlgGroupName::IDC_ORDER, QStringLiteral("1"));
        // No answer is set, and the recorder then lets the confirmation pass. The deletion reaches
        // the database with group 0, and the last text is the refusal.
        Item<QPushButton>(fresh, CDlgGroupName::IDC_DELETE)->click();
        QCOMPARE(boxes.Texts().back(),
                 QStringLiteral("해당사항이 없습니다. 처음부터 다시시도하세요."));

        CDlgGroupName noShop;
        boxes.Clear();
        // Showing the editor is enough to get the message, so the recorder is cleared before
        // show() and not after it.
        noShop.show();
        QCOMPARE(boxes.Texts(), QStringList{"선택된 업체가 없습니다."});
        QCOMPARE(boxes.Boxes().front().caption, QStringLiteral("오류"));
        QCOMPARE(boxes.Boxes().front().icon, MsgIcon::Error);
        QCOMPARE(noShop.m_wndGroupGrid->GetRowCount(), 0);
    }

    // A new item: the photo question, the group rule, whole numbers; nothing
    // is stored until everything holds.
    void newMenuItem()
    {
        const int shop = 5;
        const QMap<int, QString> before = Menus(shop);
        MessageBoxRecorder boxes;
        CDlgMenu editor;
        editor.m_nShopCode = shop;
        // The window has to be active for the focus check on the price further down.
        QVERIFY(ShowActive(&editor));
        QCOMPARE(Item<QPushButton>(editor, CDlgMenu::IDC_SAVE)->text(), QStringLiteral("등록"));
        QCOMPARE(ChooserItems(editor), (QStringList{"선택", "대표메뉴", "사이드"}));
        // Closed, the chooser is one line high and leaves the buttons free.
        const QRect chooser = Item<QComboBox>(editor, CDlgMenu::IDC_GROUP)->geometry();
        QCOMPARE(chooser.height(), Item<QLineEdit>(editor, CDlgMenu::IDC_MENU_NAME)->height());
        QVERIFY(!chooser.intersects(Item<QPushButton>(editor, CDlgMenu::IDC_SAVE)->geometry()));
        // A shop that has groups opens without any message, unlike the one in
        // shopWithoutGroupsOpensTheGroupEditor().
        QVERIFY(boxes.Boxes().empty());

        Type(editor, CDlgMenu::IDC_ORDER, QStringLiteral("12"));
        // Both kinds of quotes have to survive the way into the database and back; the last
        // comparison of this test reads them again.
        Type(editor, CDlgMenu::IDC_MENU_NAME, QStringLiteral("O'Neil \"특\" 세트"));
        // A thousands separator makes this no whole number. Photo and group are missing as well,
        // so the single message shows that the numbers are checked before either of those.
        Type(editor, CDlgMenu::IDC_PRICE, QStringLiteral("1,000"));
        auto* save = Item<QPushButton>(editor, CDlgMenu::IDC_SAVE);
        save->click();
        QCOMPARE(boxes.Texts(), QStringList{"정수를 입력하십시오."});
        QCOMPARE(QApplication::focusWidget(), Item<QWidget>(editor, CDlgMenu::IDC_PRICE));

        Type(editor, CDlgMenu::IDC_PRICE, QStringLiteral("12000"));
        const QString question =
            QStringLiteral("메뉴의 이미지파일을 등록하지 않고 진행하시겠습니까?");
        boxes.Clear();
        // "No" ends the save at the photo question: the missing group is not mentioned yet.
        boxes.SetNextAnswer(QMessageBox::No);
        WaitPastDoubleClick();
        save->click();
        QCOMPARE(boxes.Texts(), QStringList{question});
        QCOMPARE(boxes.Boxes().front().caption, QStringLiteral("경고"));
        QCOMPARE(boxes.Boxes().front().buttons, MsgButtons::YesNo);

        boxes.Clear();
        WaitPastDoubleClick();
        save->click();
        // With no answer set the question counts as accepted, and the save moves on to the group
        // rule. Together with the steps above this fixes the order: numbers, photo, group.
        QCOMPARE(boxes.Texts(), (QStringList{question, "그룹명을 선택하세요!"}));
        QVERIFY(editor.isVisible());
        QCOMPARE(Menus(shop), before);

        // Index 0 is "선택" and 1 is "대표메뉴", so 2 picks "사이드", the group expected in the stored row.
        Item<QComboBox>(editor, CDlgMenu::IDC_GROUP)->setCurrentIndex(2);
        boxes.Clear();
        WaitPastDoubleClick();
        save->click();
        QCOMPARE(boxes.Texts(), QStringList{question});
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const QMap<int, QString> after = Menus(shop);
        QCOMPARE(after.size(), before.size() + 1);
        // The new item is taken to have the highest code, which is the last key of the sorted map.
        const int code = after.lastKey();
        // The empty part after the last bar is the picture address: an item saved without a photo
        // has none.
        QCOMPARE(after[code], QStringLiteral("12|%1|O'Neil \"특\" 세트|12000|")
                                  .arg(GroupCode(shop, QStringLiteral("사이드"))));
    }

    // An existing item opens with its values and saves without the photo
    // question; a group that is gone leaves the chooser on "선택".
    void existingMenuItem()
    {
        const int shop = 5;
        const QMap<int, QString> menus = Menus(shop);
        // The lowest code in the shop, so not the item that newMenuItem() added. The parts of its
        // stored text are number, group code, name, price and picture address, at indices 0 to 4.
        const int code = menus.firstKey();
        const QStringList stored = menus[code].split('|');
        MessageBoxRecorder boxes;
        CDlgMenu editor;
        // The opener hands the item over through these fields, and they have to be set before
        // show() for the controls to start with them.
        editor.m_nMenuCode = code;
        editor.m_nShopCode = shop;
        editor.m_nOrder = stored[0].toInt();
        editor.m_nGroupCode = stored[1].toInt();
        editor.m_strMenuName = stored[2];
        editor.m_nPrice = stored[3].toInt();
        editor.m_strImageUrl = stored[4];
        editor.show();
        QCOMPARE(Item<QComboBox>(editor, CDlgMenu::IDC_GROUP)->currentData().toInt(),
                 stored[1].toInt());
        QCOMPARE(Item<QLineEdit>(editor, CDlgMenu::IDC_MENU_NAME)->text(), stored[2]);
        QCOMPARE(Item<QPlainTextEdit>(editor, CDlgMenu::IDC_IMAGE_URL)->toPlainText(), stored[4]);
        Type(editor, CDlgMenu::IDC_PRICE, QStringLiteral("777"));
        Item<QPushButton>(editor, CDlgMenu::IDC_SAVE)->click();
        QVERIFY(boxes.Boxes().empty());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // Index 3 is the price, the one value changed here.
        QCOMPARE(Menus(shop)[code].split('|')[3], QStringLiteral("777"));

        CDlgMenu orphan;
        orphan.m_nMenuCode = code;
        orphan.m_nShopCode = shop;
        // A code that no entry of the chooser carries. The choice has to fall back to index 0 and
        // not to -1, which would leave the box blank.
        orphan.m_nGroupCode = 999999;
        orphan.show();
        QCOMPARE(Item<QComboBox>(orphan, CDlgMenu::IDC_GROUP)->currentIndex(), 0);
    }

    // After "그룹명 추가" the chooser holds the new group and stands on
    // "선택" again; the group editor gets the shop and the item's group.
    void addGroupRefillsTheChooser()
    {
        const int shop = 7;
        MessageBoxRecorder boxes;
        ModalDriver driver;
        // -1 is neither a shop nor a group code used here, so the later comparisons also prove
        // that the handler ran.
        int shopSeen = -1, groupSeen = -1;
        // Handlers are found by the dialog's class name, which is what makes the static_cast
        // valid. This one runs while the click on "그룹명 추가" is still waiting for the modal dialog.
        driver.handlers["CDlgGroupName"] = [&](QDialog* d) {
            auto* groups = static_cast<CDlgGroupName*>(d);
            shopSeen = groups->m_nShopCode;
            groupSeen = groups->m_nGroupCode;
            Type(*groups, CDlgGroupName::IDC_GROUP_NAME, QStringLiteral("계절 메뉴"));
            Type(*groups, CDlgGroupName::IDC_ORDER, QStringLiteral("9"));
            Item<QPushButton>(*groups, CDlgGroupName::IDC_ADD)->click();
            // The group editor stays open after adding, so the handler must close it itself;
            // otherwise the click that opened it would not return.
            groups->reject();
        };
        CDlgMenu editor;
        editor.m_nShopCode = shop;
        editor.m_nGroupCode = GroupCode(shop, QStringLiteral("사이드"));
        editor.show();
        auto* chooser = Item<QComboBox>(editor, CDlgMenu::IDC_GROUP);
        QCOMPARE(chooser->currentText(), QStringLiteral("사이드"));
        Item<QPushButton>(editor, CDlgMenu::IDC_ADD_GROUP)->click();
        QCOMPARE(driver.seen, QStringList{"CDlgGroupName"});
        QCOMPARE(shopSeen, shop);
        QCOMPARE(groupSeen, GroupCode(shop, QStringLiteral("사이드")));
        // Order 9 puts the new group at the end of the chooser.
        QCOMPARE(ChooserItems(editor).last(), QStringLiteral("계절 메뉴"));
        // The chooser stood on "사이드" before the click. Refilling it drops that choice, so the user
        // has to pick a group again.
        QCOMPARE(chooser->currentIndex(), 0);
    }

    // A shop without groups: the editor says so and opens the group editor
    // by itself once it is on screen.
    void shopWithoutGroupsOpensTheGroupEditor()
    {
        // Has to happen before show(), because the editor fills its chooser and notices the
        // missing groups when it opens.
        QVERIFY(TestDatabase::Instance().Exec("DELETE FROM menu_groups WHERE shop_code = 8"));
        MessageBoxRecorder boxes;
        ModalDriver driver;
        driver.handlers["CDlgGroupName"] = [](QDialog* d) {
            Type(*d, CDlgGroupName::IDC_GROUP_NAME, QStringLiteral("첫 그룹"));
            Type(*d, CDlgGroupName::IDC_ORDER, QStringLiteral("1"));
            Item<QPushButton>(*d, CDlgGroupName::IDC_ADD)->click();
            d->reject();
        };
        CDlgMenu editor;
        editor.m_nShopCode = 8;
        editor.show();
        // The group editor opens from the event loop after show() has returned, so the check has
        // to keep processing events until the dialog has been seen.
        QTRY_COMPARE(driver.seen, QStringList{"CDlgGroupName"});
        // The order tells the sequence: first the notice about missing groups, then the
        // confirmation from the group editor that the handler operated.
        QCOMPARE(boxes.Texts(), (QStringList{"등록된 그룹명이 없습니다. 그룹명 등록 후 이용하세요",
                                             "적용되었습니다!"}));
        QCOMPARE(ChooserItems(editor), (QStringList{"선택", "첫 그룹"}));
        QVERIFY(editor.isVisible());
    }

    // A new item with a photo: saved, then the picture goes to the file
    // server under the item's name and the name is recorded; the stored
    // address opens on the web server. A second photo replaces the first.
    void photoGoesToTheFileServer()
    {
        FileTestServer files;
        QString error;
        QVERIFY2(files.Start(&error), qPrintable(error));
        SetFileServer(files.Settings());
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO console_settings VALUES ('image_base_url', '%1RavuROV/') "
                           "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
                .arg(files.HttpBase())));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("사진 photo.png"));
        auto writePicture = [&path](Qt::GlobalColor colour) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(colour);
            picture.save(path, "PNG");
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };

        const int shop = 11;
        int code = 0;
        for (const Qt::GlobalColor colour : {Qt::darkGreen, Qt::red}) {
            const QByteArray bytes = writePicture(colour);
            MessageBoxRecorder boxes;
            FileDialogRecorder chooser;
            chooser.SetNextAnswer(path);
            CDlgMenu editor;
            editor.m_nShopCode = shop;
            editor.m_nMenuCode = code; // the second round changes the first's item
            editor.m_nOrder = 1;
            editor.m_strMenuName = QStringLiteral("사진 메뉴");
            editor.m_nGroupCode = Groups(shop).front().code;
            editor.show();
            Item<QPushButton>(editor, CDlgMenu::IDC_PHOTO)->click();
            QVERIFY(editor.m_bImageLoaded);
            QCOMPARE(Item<QPlainTextEdit>(editor, CDlgMenu::IDC_IMAGE_PATH)->toPlainText(), path);
            Item<QPushButton>(editor, CDlgMenu::IDC_SAVE)->click();
            QTRY_VERIFY_WITH_TIMEOUT(!ImageUploadRunning(), 60000);
            QCOMPARE(boxes.Texts(), QStringList());
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            if (code == 0)
                code = Menus(shop).lastKey();
            const QString name = QStringLiteral("Menu_%1_%2.jpg").arg(shop).arg(code);
            QCOMPARE(files.StoredFile(name), bytes);
            const QString address = Menus(shop)[code].split('|')[4];
            QCOMPARE(address, files.HttpBase() + QStringLiteral("RavuROV/") + name);
            QCOMPARE(files.HttpGet(QStringLiteral("RavuROV/") + name), bytes);
        }
        QCOMPARE(files.Connections(), 2);

        // Without a photo there is no connection at all.
        {
            MessageBoxRecorder boxes;
            CDlgMenu editor;
            editor.m_nShopCode = shop;
            editor.m_nMenuCode = code;
            editor.m_strMenuName = QStringLiteral("사진 없는 변경");
            editor.m_nGroupCode = Groups(shop).front().code;
            editor.show();
            Item<QPushButton>(editor, CDlgMenu::IDC_SAVE)->click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            QCOMPARE(files.Connections(), 2);
            QVERIFY(!Menus(shop)[code].split('|')[4].isEmpty()); // the picture stays recorded
        }

        // A file that is no picture shows no preview but still goes up.
        {
            const QString text = dir.filePath(QStringLiteral("menu.txt"));
            QFile notPicture(text);
            QVERIFY(notPicture.open(QIODevice::WriteOnly));
            notPicture.write("not a picture\n");
            notPicture.close();
            MessageBoxRecorder boxes;
            FileDialogRecorder chooser;
            chooser.SetNextAnswer(text);
            CDlgMenu editor;
            editor.m_nShopCode = shop;
            editor.m_strMenuName = QStringLiteral("글자 사진");
            editor.m_nGroupCode = Groups(shop).front().code;
            editor.show();
            Item<QPushButton>(editor, CDlgMenu::IDC_PHOTO)->click();
            QVERIFY(!editor.m_bImageLoaded);
            QCOMPARE(Item<QPlainTextEdit>(editor, CDlgMenu::IDC_IMAGE_PATH)->toPlainText(), text);
            Item<QPushButton>(editor, CDlgMenu::IDC_SAVE)->click();
            QTRY_VERIFY_WITH_TIMEOUT(!ImageUploadRunning(), 60000);
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            const int item = Menus(shop).lastKey();
            QCOMPARE(files.StoredFile(QStringLiteral("Menu_%1_%2.jpg").arg(shop).arg(item)),
                     QByteArray("not a picture\n"));
        }

        // The file server down: the item is saved, and after "No" it stays
        // without a picture.
        files.Stop();
        {
            MessageBoxRecorder boxes;
            boxes.SetNextAnswer(QMessageBox::No);
            FileDialogRecorder chooser;
            chooser.SetNextAnswer(path);
            CDlgMenu editor;
            editor.m_nShopCode = shop;
            editor.m_strMenuName = QStringLiteral("서버가 꺼진 날");
            editor.m_nGroupCode = Groups(shop).front().code;
            editor.show();
            Item<QPushButton>(editor, CDlgMenu::IDC_PHOTO)->click();
            Item<QPushButton>(editor, CDlgMenu::IDC_SAVE)->click();
            QTRY_VERIFY_WITH_TIMEOUT(!ImageUploadRunning(), 60000);
            QCOMPARE(boxes.Texts(),
                     QStringList{"이미지등록 중 오류가 발생했습니다. 다시시도 하시겠습니까?"});
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            const QStringList saved = Menus(shop).last().split('|');
            QCOMPARE(saved[2], QStringLiteral("서버가 꺼진 날"));
            QCOMPARE(saved[4], QString());
        }
        QVERIFY(TestDatabase::Instance().Exec(
            "DELETE FROM console_settings WHERE key = 'image_base_url'"));
    }

    // An item that has a picture shows it, read from its address on the file
    // server while the editor already takes input, until a file chosen
    // replaces it; one that cannot be read says why in the preview.
    void storedPictureIsShownUntilReplaced()
    {
        FileTestServer files;
        QString error;
        QVERIFY2(files.Start(&error), qPrintable(error));
        QVERIFY(QDir().mkpath(files.PictureFolder()));
        QImage stored(64, 48, QImage::Format_RGB32);
        stored.fill(Qt::blue);
        QVERIFY(stored.save(files.PictureFolder() + QStringLiteral("/Menu_11_900.jpg"), "PNG"));
        QFile text(files.PictureFolder() + QStringLiteral("/Menu_11_901.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
        text.close();
        const QString base = files.HttpBase() + QStringLiteral("RavuROV/");

        const struct
        {
            const char* name;
            CPictureLoader::State state;
            const char* text;
        } cases[] = {
            {"Menu_11_900.jpg", CPictureLoader::State::Shown, ""},
            {"Menu_11_999.jpg", CPictureLoader::State::Failed,
             "이미지를 불러오지 못했습니다. (HTTP 404)"},
            {"Menu_11_901.jpg", CPictureLoader::State::Failed, "이미지를 표시할 수 없습니다."},
        };
        for (const auto& c : cases) {
            MessageBoxRecorder boxes;
            CDlgMenu editor;
            editor.m_nShopCode = 11;
            editor.m_nMenuCode = 900;
            editor.m_strMenuName = QStringLiteral("사진 있는 메뉴");
            editor.m_strImageUrl = base + QLatin1String(c.name);
            editor.show();
            // Shown at once: the picture comes later.
            const CPictureLoader* picture = editor.StoredPicture();
            QVERIFY(picture);
            QCOMPARE(picture->GetState(), CPictureLoader::State::Loading);
            QCOMPARE(picture->GetText(), QStringLiteral("이미지를 불러오는 중입니다…"));
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            QTRY_COMPARE(picture->GetState(), c.state);
            QCOMPARE(picture->GetText(), QString::fromUtf8(c.text));
            QVERIFY(!editor.m_bImageLoaded);
            if (c.state != CPictureLoader::State::Shown)
                continue;
            QCOMPARE(picture->GetPicture().size(), QSize(64, 48));
            const QPoint inside = editor.PreviewBox().topLeft() + QPoint(4, 4);
            QCOMPARE(editor.grab().toImage().pixelColor(inside), QColor(Qt::blue));

            // A file chosen replaces it.
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("새 사진.png"));
            QImage chosen(64, 48, QImage::Format_RGB32);
            chosen.fill(Qt::red);
            QVERIFY(chosen.save(path, "PNG"));
            FileDialogRecorder chooser;
            chooser.SetNextAnswer(path);
            Item<QPushButton>(editor, CDlgMenu::IDC_PHOTO)->click();
            QVERIFY(editor.m_bImageLoaded);
            QCOMPARE(picture->GetState(), CPictureLoader::State::Empty);
            QCOMPARE(editor.grab().toImage().pixelColor(inside), QColor(Qt::red));
        }
        // No address, no picture and no load.
        CDlgMenu editor;
        editor.m_nShopCode = 11;
        editor.show();
        QVERIFY(!editor.StoredPicture());
    }

    // A save the database refuses (here: the group went away meanwhile) is
    // told, and everything typed stays for another try.
    void failedSaveKeepsTheDialogOpen()
    {
        const int shop = 10;
        const QMap<int, QString> before = Menus(shop);
        MessageBoxRecorder boxes;
        CDlgMenu editor;
        editor.m_nShopCode = shop;
        editor.show();
        Type(editor, CDlgMenu::IDC_ORDER, QStringLiteral("1"));
        Type(editor, CDlgMenu::IDC_MENU_NAME, QStringLiteral("사라질 그룹의 메뉴"));
        Type(editor, CDlgMenu::IDC_PRICE, QStringLiteral("5000"));
        // Index 1 is the first real group. Its code is kept as the entry's data, which the
        // deletion below uses.
        Item<QComboBox>(editor, CDlgMenu::IDC_GROUP)->setCurrentIndex(1);
        // Deleted behind the editor's back, after the chooser was filled. The editor still offers
        // the group, its own checks pass, and only the database can refuse.
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("DELETE FROM menu_groups WHERE group_code = %1")
                .arg(Item<QComboBox>(editor, CDlgMenu::IDC_GROUP)->currentData().toInt())));
        Item<QPushButton>(editor, CDlgMenu::IDC_SAVE)->click();
        // The photo question comes before the save, so the refusal is the last text and not the
        // only one.
        QCOMPARE(boxes.Texts().back(), QStringLiteral("등록 중 오류가 발생했습니다."));
        QVERIFY(editor.isVisible());
        // Rejected is also the initial result of a QDialog, so it is the visible window that
        // proves the dialog was not closed.
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(Item<QLineEdit>(editor, CDlgMenu::IDC_MENU_NAME)->text(),
                 QStringLiteral("사라질 그룹의 메뉴"));
        QCOMPARE(Menus(shop).size(), before.size());
    }
};

QTEST_MAIN(TestDlgMenu)
#include "tst_dlgmenu.moc"
