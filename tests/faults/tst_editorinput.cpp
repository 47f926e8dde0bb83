// What an operator may type into the editors, against the reference
// database: every text an editor saves comes back from the database byte
// for byte; an integer field that does not hold one, and a record that
// should not exist (a shop without a name or a category, a menu item
// without a name, an advertisement that ends before it starts), refuse the
// save with a message, keep the dialog open with everything typed and store
// nothing, and the database refuses such records too; a text field stops at
// the length the database takes.
#include "app/TolvaneApp.h"
#include "core/records/RecordFindBadCustomer.h"
#include "db/Statement.h"
#include "dialogs/DlgBadCustomerList.h"
#include "dialogs/DlgCompanyCashList.h"
#include "dialogs/DlgCompanyInfo.h"
#include "dialogs/DlgCustomerCashList.h"
#include "dialogs/DlgEvent.h"
#include "dialogs/DlgGroupName.h"
#include "dialogs/DlgMenu.h"
#include "dialogs/DlgSetPowerLink.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/ListWait.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"
#include "widgets/TextLimit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The editors whose typed texts go to the database.
enum class Editor
{
    // The order is part of the data: each value indexes kEditorNames and travels through the test
    // tables as an int, and the loop that builds the text rows stops at PowerLink. A new editor
    // with a text field has to go before PowerLink.
    MenuName,     // CDlgMenu 1030, bp_RegMenu
    GroupName,    // CDlgGroupName 1041, bp_SetGroupMenu
    EventTitle,   // CDlgEvent 1024, bp_SetEvent
    ShopCashMemo, // CDlgCompanyCashList 1027, bp_SetCompanyCash
    PointsMemo,   // CDlgCustomerCashList 1027, bp_SetCustomerCash
    BadCustomer,  // CDlgBadCustomerList 1038, bp_RegBadCustomer
    PowerLink,    // CDlgSetPowerLink: integers only
};

// Indexed by Editor, so both lists must stay in step. The names are also the p_what keys of the
// SQL functions below: a name changed only here makes test_stored_text return no row and
// test_latest return 0.
const char* const kEditorNames[] = {"menu",   "group",        "event",     "shop cash",
                                    "points", "bad customer", "power link"};

// The text test's cleanup SQL repeats this code as a literal 12, so the two change together.
const int kShop = 12;        // has the groups 대표메뉴, 사이드, 음료
const int kCustomer = 10001; // the first demo customer
const int kEvent = 503;      // an existing advertisement: no picture needed
// Compared as a whole with the recorded box, so it has to match the data exchange's wording
// exactly.
const QString kNotInteger = QStringLiteral("정수를 입력하십시오.");

// The stored text's UTF-8 bytes, as hex, and the newest record's code, read
// with SQL of the test's own: what the column holds, whatever a driver
// would make of it on the way back.
const char kReadBackSql[] = R"sql(
CREATE FUNCTION test_stored_text(p_what text, p_code integer) RETURNS TABLE (hex text)
LANGUAGE sql AS $$
    SELECT encode(convert_to(t, 'UTF8'), 'hex') FROM (
        SELECT menu_name AS t FROM menus WHERE p_what = 'menu' AND menu_code = p_code
        UNION ALL SELECT group_name FROM menu_groups
                   WHERE p_what = 'group' AND group_code = p_code
        UNION ALL SELECT title FROM events WHERE p_what = 'event' AND event_code = p_code
        UNION ALL SELECT memo FROM cash_movements
                   WHERE p_what = 'shop cash' AND movement_code = p_code
        UNION ALL SELECT memo FROM point_movements
                   WHERE p_what = 'points' AND movement_code = p_code
        UNION ALL SELECT reason FROM bad_customers
                   WHERE p_what = 'bad customer' AND registration_code = p_code) s
$$;
CREATE FUNCTION test_latest(p_what text) RETURNS TABLE (code integer)
LANGUAGE sql AS $$
    SELECT coalesce(CASE p_what
        WHEN 'menu' THEN (SELECT max(menu_code) FROM menus)
        WHEN 'group' THEN (SELECT max(group_code) FROM menu_groups)
        WHEN 'event' THEN (SELECT max(event_code) FROM events)
        WHEN 'shop cash' THEN (SELECT max(movement_code) FROM cash_movements)
        WHEN 'points' THEN (SELECT max(movement_code) FROM point_movements)
        WHEN 'bad customer' THEN (SELECT max(registration_code) FROM bad_customers)
        WHEN 'power link' THEN (SELECT max(power_link_code) FROM power_links) END, 0)
$$;
)sql";

QString What(Editor editor)
{
    return QString::fromLatin1(kEditorNames[int(editor)]);
}

// nullopt when no such record.
std::optional<QByteArray> StoredText(Editor editor, int code)
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Text});
    std::optional<QByteArray> bytes;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("test_stored_text"), {What(editor), code})))) {
        if (statement.Fetch())
            bytes = QByteArray::fromHex(statement.Text(1).toLatin1());
        statement.Close();
    }
    return bytes;
}

int Latest(Editor editor)
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long});
    int code = -1;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("test_latest"), {What(editor)})))) {
        if (statement.Fetch())
            code = statement.Long(1);
        statement.Close();
    }
    return code;
}

void Click(const QWidget& dialog, int id)
{
    // click() runs directly connected slots before it returns, so callers can check boxes, dialog
    // and database on the next line. On a disabled button it does nothing.
    Item<QPushButton>(dialog, id)->click();
}

// Types into a one-line or a multi-line edit and returns what the control
// then holds: what the operator sees is what must be stored.
QString Type(const QWidget& dialog, int id, const QString& text)
{
    // Controls are found by object name, which is the decimal control id. When no QLineEdit has
    // that name, the control is taken to be a QPlainTextEdit.
    if (auto* line = dialog.findChild<QLineEdit*>(QString::number(id))) {
        line->setText(text);
        return line->text();
    }
    auto* edit = Item<QPlainTextEdit>(dialog, id);
    edit->setPlainText(text);
    return edit->toPlainText();
}

// One row's first column, as another client reads it.
QString Scalar(const QString& sql)
{
    QString rows;
    if (!TestDatabase::Instance().Query(sql, &rows))
        return QStringLiteral("error: ") + rows;
    return rows.section(QLatin1Char('\n'), 0, 0);
}

// One of kShop's menu groups.
int ShopGroup()
{
    return Scalar(QStringLiteral("SELECT min(group_code) FROM menu_groups WHERE shop_code = %1")
                      .arg(kShop))
        .toInt();
}

// Looks the control up the way Type does, but leaves its content alone, so it can show whether a
// save or a refusal changed the field.
QString TypedText(const QWidget& dialog, int id)
{
    if (auto* line = dialog.findChild<QLineEdit*>(QString::number(id)))
        return line->text();
    return Item<QPlainTextEdit>(dialog, id)->toPlainText();
}

// One editor on screen with every field filled with something valid, the
// way each is opened by its view.
std::unique_ptr<QDialog> OpenEditor(Editor editor)
{
    // In each case the record keys are set before show() and the fields are typed after it, so
    // nothing a dialog fills in while it is being shown can overwrite the typed values. The caller
    // then replaces just the one field under test.
    std::unique_ptr<QDialog> dialog;
    switch (editor) {
    case Editor::MenuName: {
        auto menu = std::make_unique<CDlgMenu>();
        menu->m_nShopCode = kShop;
        menu->show();
        Type(*menu, CDlgMenu::IDC_ORDER, QStringLiteral("1"));
        Type(*menu, CDlgMenu::IDC_MENU_NAME, QStringLiteral("메뉴"));
        Type(*menu, CDlgMenu::IDC_PRICE, QStringLiteral("1000"));
        // Index 1 is the second entry of the group list.
        Item<QComboBox>(*menu, CDlgMenu::IDC_GROUP)->setCurrentIndex(1);
        dialog = std::move(menu);
        break;
    }
    case Editor::GroupName: {
        auto groups = std::make_unique<CDlgGroupName>();
        groups->m_nShopCode = kShop;
        groups->show();
        // Order 9 is the slot the text test empties in menu_groups before each row. The group name
        // stays blank here, so a caller has to type one before adding.
        Type(*groups, CDlgGroupName::IDC_ORDER, QStringLiteral("9"));
        dialog = std::move(groups);
        break;
    }
    case Editor::EventTitle: {
        auto event = std::make_unique<CDlgEvent>();
        // With the code of an existing event the editor changes that record instead of adding one,
        // which is why SavedCode treats this editor apart.
        event->m_nEventCode = kEvent;
        event->m_nKind = 2;
        event->m_strRegion = QStringLiteral("전체");
        event->show();
        dialog = std::move(event);
        break;
    }
    case Editor::ShopCashMemo: {
        auto cash = std::make_unique<CDlgCompanyCashList>();
        cash->m_nShopCode = kShop;
        cash->show();
        Type(*cash, CCashListDialog::IDC_AMOUNT, QStringLiteral("100"));
        dialog = std::move(cash);
        break;
    }
    case Editor::PointsMemo: {
        auto points = std::make_unique<CDlgCustomerCashList>();
        points->m_nCustomerCode = kCustomer;
        points->show();
        Type(*points, CCashListDialog::IDC_AMOUNT, QStringLiteral("100"));
        dialog = std::move(points);
        break;
    }
    case Editor::BadCustomer: {
        auto bad = std::make_unique<CDlgBadCustomerList>();
        bad->m_nShopCode = kShop;
        bad->m_nCustomerCode = kCustomer;
        bad->show();
        dialog = std::move(bad);
        break;
    }
    case Editor::PowerLink: {
        auto link = std::make_unique<CDlgSetPowerLink>();
        link->m_nShopCode = kShop;
        link->show();
        dialog = std::move(link);
        break;
    }
    }
    return dialog;
}

// Control ids of the field under test and of the button that saves it. An id of 0 means the editor
// has no text field.
struct Field
{
    int id;
    int saveButton;
};

Field TextField(Editor editor)
{
    switch (editor) {
    case Editor::MenuName:
        return {CDlgMenu::IDC_MENU_NAME, CDlgMenu::IDC_SAVE};
    case Editor::GroupName:
        return {CDlgGroupName::IDC_GROUP_NAME, CDlgGroupName::IDC_ADD};
    case Editor::EventTitle:
        return {CDlgEvent::IDC_TITLE, CDlgEvent::IDC_SAVE};
    // Both cash dialogs take their memo and charge ids from CCashListDialog, so one answer serves
    // the two.
    case Editor::ShopCashMemo:
    case Editor::PointsMemo:
        return {CCashListDialog::IDC_MEMO, CCashListDialog::IDC_CHARGE};
    case Editor::BadCustomer:
        return {CDlgBadCustomerList::IDC_REASON, CDlgBadCustomerList::IDC_REGISTER};
    case Editor::PowerLink:
        break;
    }
    return {0, 0};
}

// What the editor shows on a good save, in order.
QStringList SavedBoxes(Editor editor)
{
    // The test compares the whole list, so a missing, extra or reordered box fails it. The menu's
    // box is a question about going on without a picture, so the save depends on the answer given
    // while the recorder is in place. Editors under default save without any box.
    switch (editor) {
    case Editor::MenuName:
        return {QStringLiteral("메뉴의 이미지파일을 등록하지 않고 진행하시겠습니까?")};
    case Editor::GroupName:
        return {QStringLiteral("적용되었습니다!")};
    case Editor::BadCustomer:
        return {QStringLiteral("불량고객 등록 성공!")};
    default:
        return {};
    }
}

// The code of the record the save wrote, or 0.
int SavedCode(Editor editor, int latestBefore)
{
    // An event is updated in place, so the highest code does not rise. This returns 503 whether or
    // not the save worked, and the byte comparison that follows has to tell.
    if (editor == Editor::EventTitle)
        return kEvent;
    const int latest = Latest(editor);
    // A new record shows as a higher maximum: with 40 before, 41 afterwards gives 41, while 40
    // again gives 0, which the caller reports as nothing saved.
    return latest > latestBefore ? latest : 0;
}

} // namespace

class TestEditorInput : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LoadedDocument> m_doc;

private Q_SLOTS:
    void initTestCase()
    {
        // The connection comes first because everything after it uses the database. A failed
        // QVERIFY here makes Qt Test skip all the test functions.
        QVERIFY(ConnectApplication());
        m_doc = std::make_unique<LoadedDocument>();
        // Plain CREATE FUNCTION fails if the functions already exist, so this needs a database
        // that does not have them yet.
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kReadBackSql)));
        // Proves the helper functions, the hex path and event 503 in one call, before any test
        // relies on them.
        QVERIFY(StoredText(Editor::EventTitle, kEvent).has_value());
    }

    void cleanupTestCase() { m_doc.reset(); }

    void textsComeBackByteForByte_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<QString>("input");

        // The longest text each editor's field takes (the database refuses
        // longer ones).
        const int longest[] = {100, 100, 200, 500, 500, 500};
        const struct
        {
            const char* name;
            QString text;
        } inputs[] = {
            {"quotes", QStringLiteral("O'Neil's \"반반\" '' \"\" `x`")},
            {"sql", QStringLiteral("'); DELETE FROM menus; --")},
            {"backslashes", QStringLiteral("C:\\사진\\ \\' \\\\ end\\")},
            {"hangul", QStringLiteral("뷁 똠방각하 ㄱㄴㄷ ᄀᄂ 가̈")},
            {"emoji", QStringLiteral("🍗🍕 치킨 👍🏽 👨‍👩‍👧 🇰🇷")},
            {"percent and format", QStringLiteral("100% %d %s %n {0} %1")},
            {"longest hangul", QString()},
            {"longest mixed", QString()},
            {"empty", QString()},
            {"blanks", QStringLiteral("   ")},
            {"blanks around", QStringLiteral("  앞뒤 공백  ")},
        };
        for (int editor = 0; editor < int(Editor::PowerLink); ++editor) {
            // Counted in characters, as the database does: an emoji is one.
            const QList<uint> unit = QStringLiteral("가'\\\"a🍗 ").toUcs4();
            QList<uint> points;
            while (points.size() < longest[editor])
                points.append(unit.at(points.size() % unit.size()));
            const QString longMixed = QString::fromUcs4(
                reinterpret_cast<const char32_t*>(points.constData()), points.size());
            for (const auto& input : inputs) {
                QString text = input.text;
                if (qstrcmp(input.name, "longest hangul") == 0)
                    text = QString(longest[editor], QChar(0xAC00));
                else if (qstrcmp(input.name, "longest mixed") == 0)
                    text = longMixed;
                // A group and a menu item need a name: their editors refuse
                // these themselves.
                if ((Editor(editor) == Editor::GroupName || Editor(editor) == Editor::MenuName) &&
                    text.trimmed().isEmpty())
                    continue;
                QTest::addRow("%s: %s", kEditorNames[editor], input.name) << editor << text;
            }
            // Only a multi-line memo can hold more than one line.
            if (Editor(editor) == Editor::ShopCashMemo || Editor(editor) == Editor::PointsMemo)
                QTest::addRow("%s: lines", kEditorNames[editor])
                    << editor << QStringLiteral("첫 줄\n\t둘째 줄 '\n");
        }
    }

    void textsComeBackByteForByte()
    {
        QFETCH(int, editor);
        QFETCH(QString, input);
        const Editor which = Editor(editor);
        const Field field = TextField(which);
        // A group name must be new to the shop, and a customer registered
        // once at a time.
        QVERIFY(TestDatabase::Instance().Exec(QStringLiteral(
            "DELETE FROM menu_groups WHERE shop_code = 12 AND group_order = 9;"
            "UPDATE bad_customers SET released_at = localtimestamp(0) WHERE released_at IS NULL")));

        // Read after the cleanup, since deleting groups can lower the highest code, and before the
        // editor opens, so that only this row's save can raise it.
        const int before = Latest(which);
        MessageBoxRecorder boxes;
        std::unique_ptr<QDialog> dialog = OpenEditor(which);
        // The comparison uses what the control holds, not the input, because an edit control may
        // itself alter a text it is given.
        const QString typed = Type(*dialog, field.id, input);
        // Drops the boxes shown while opening and typing, so the check below sees only those of
        // the save.
        boxes.Clear();
        Click(*dialog, field.saveButton);

        // Checked before the database, so a refused save fails with the message the operator would
        // have seen.
        QCOMPARE(boxes.Texts(), SavedBoxes(which));
        const int code = SavedCode(which, before);
        QVERIFY2(code > 0, "nothing was saved");
        const std::optional<QByteArray> stored = StoredText(which, code);
        QVERIFY(stored.has_value());
        // The failure message gives both sizes and just the first 60 bytes, as the stored text can
        // be 30000 bytes long. Sixty bytes hold 20 Hangul syllables; a mixed text may be cut
        // inside a character.
        if (*stored != typed.toUtf8())
            QFAIL(qPrintable(QStringLiteral("stored %1 bytes, typed %2: %3")
                                 .arg(stored->size())
                                 .arg(typed.toUtf8().size())
                                 .arg(QString::fromUtf8(stored->left(60)))));
        // The field still shows what was typed, wherever the dialog stays.
        if (dialog->isVisible())
            QCOMPARE(TypedText(*dialog, field.id), typed);
    }

    void integersRefuseWhatIsNotOne_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("saveButton");
        QTest::addColumn<QString>("input");

        // Six fields with eight inputs make 48 rows. The menu editor appears twice, so the row
        // name carries the control id to keep the two apart.
        const struct
        {
            Editor editor;
            int field;
            int save;
        } fields[] = {
            {Editor::MenuName, CDlgMenu::IDC_ORDER, CDlgMenu::IDC_SAVE},
            {Editor::MenuName, CDlgMenu::IDC_PRICE, CDlgMenu::IDC_SAVE},
            {Editor::GroupName, CDlgGroupName::IDC_ORDER, CDlgGroupName::IDC_ADD},
            {Editor::PowerLink, CDlgSetPowerLink::IDC_AD_ORDER, CDlgSetPowerLink::IDC_SAVE},
            {Editor::ShopCashMemo, CCashListDialog::IDC_AMOUNT, CCashListDialog::IDC_CHARGE},
            {Editor::PointsMemo, CCashListDialog::IDC_AMOUNT, CCashListDialog::IDC_CHARGE},
        };
        // "99999999999" consists of digits only but exceeds 2147483647, so it is refused for its
        // size; the others are refused for their form. A lone blank is refused, although blanks
        // around a number are accepted, as integerLimits shows.
        const char* const inputs[] = {"1,000", "-", "99999999999", "", " ", "3.5", "12원", "0x10"};
        for (const auto& f : fields)
            for (const char* input : inputs)
                QTest::addRow("%s %d: \"%s\"", kEditorNames[int(f.editor)], f.field, input)
                    << int(f.editor) << f.field << f.save << QString::fromUtf8(input);
    }

    void integersRefuseWhatIsNotOne()
    {
        QFETCH(int, editor);
        QFETCH(int, field);
        QFETCH(int, saveButton);
        QFETCH(QString, input);
        const Editor which = Editor(editor);

        const int before = Latest(which);
        MessageBoxRecorder boxes;
        std::unique_ptr<QDialog> dialog = OpenEditor(which);
        // OpenEditor has already shown the dialog, but QApplication::focusWidget() reports a
        // widget only while the application has an active window, and the focus check below
        // depends on that.
        QVERIFY(ShowActive(dialog.get()));
        // A text typed beside it must survive the refusal.
        const int textField = TextField(which).id;
        const QString text = QStringLiteral("그대로 O'Neil \\ 🍗");
        if (textField)
            Type(*dialog, textField, text);
        Type(*dialog, field, input);
        boxes.Clear();
        Click(*dialog, saveButton);

        // Exactly one box is expected. QCOMPARE leaves the function on a mismatch, so front() on
        // the next line cannot meet an empty list.
        QCOMPARE(boxes.Texts(), QStringList{kNotInteger});
        QCOMPARE(boxes.Boxes().front().owner, dialog.get());
        QVERIFY(dialog->isVisible());
        // Rejected is also the result a QDialog starts with, so this shows that the refusal did
        // not accept the dialog; the visibility check shows that it did not close it.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // The refusal puts the focus on the field at fault, so the operator can correct it at
        // once.
        QCOMPARE(QApplication::focusWidget(), dialog->findChild<QWidget*>(QString::number(field)));
        QCOMPARE(TypedText(*dialog, field), input);
        if (textField)
            QCOMPARE(TypedText(*dialog, textField), text);
        QCOMPARE(Latest(which), before);
    }

    // The records no customer would ever find or see are refused by the
    // editor with the field named, the focus on it and everything typed
    // kept; nothing is stored.
    void editorsRefuseRecordsThatShouldNotExist_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("shopCode"); // the shop edited; 0: a new one
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("category"); // the chooser's index; 0: "선택"
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");
        const QString noName = QStringLiteral("상호를 입력하십시오.");
        const int name = CDlgCompanyInfo::IDC_SHOP_NAME;
        QTest::newRow("new shop, no name") << "shop" << 0 << QString() << 1 << name << noName;
        QTest::newRow("new shop, blanks")
            << "shop" << 0 << QStringLiteral(" \u3000\t ") << 1 << name << noName;
        QTest::newRow("new shop, 선택")
            << "shop" << 0 << QStringLiteral("새 가게") << 0 << int(CDlgCompanyInfo::IDC_CATEGORY)
            << QStringLiteral("카테고리를 선택하십시오.");
        QTest::newRow("shop's name cleared") << "shop" << kShop << QString() << 1 << name << noName;
        const QString noMenuName = QStringLiteral("메뉴명을 입력하십시오.");
        QTest::newRow("menu, no name")
            << "menu" << 0 << QString() << 0 << int(CDlgMenu::IDC_MENU_NAME) << noMenuName;
        QTest::newRow("menu, blanks") << "menu" << 0 << QStringLiteral("   ") << 0
                                      << int(CDlgMenu::IDC_MENU_NAME) << noMenuName;
        QTest::newRow("event ends before it starts")
            << "event" << 0 << QString() << 0 << int(CDlgEvent::IDC_END)
            << QStringLiteral("종료일은 시작일보다 앞설 수 없습니다.");
    }

    void editorsRefuseRecordsThatShouldNotExist()
    {
        QFETCH(QString, editor);
        QFETCH(int, shopCode);
        QFETCH(QString, name);
        QFETCH(int, category);
        QFETCH(int, field);
        QFETCH(QString, message);
        const QString stored =
            QStringLiteral(
                "SELECT (SELECT count(*) FROM shops) || '/' || (SELECT count(*) FROM menus) || '/' "
                "|| "
                "(SELECT string_agg(shop_name || category_code, ',' ORDER BY shop_code) FROM "
                "shops) || "
                "'/' || (SELECT start_at || ' ' || end_at FROM events WHERE event_code = %1)")
                .arg(kEvent);
        const QString before = Scalar(stored);

        MessageBoxRecorder boxes;
        std::unique_ptr<QDialog> dialog;
        // Beside the refused field, a text that must survive the refusal.
        int otherField = 0;
        const QString other = QStringLiteral("그대로 O'Neil \\ 🍗");
        if (editor == QLatin1String("shop")) {
            auto shop = std::make_unique<CDlgCompanyInfo>();
            shop->m_nShopCode = shopCode;
            shop->show();
            Type(*shop, CDlgCompanyInfo::IDC_SHOP_NAME, name);
            otherField = CDlgCompanyInfo::IDC_MEMO;
            Item<QComboBox>(*shop, CDlgCompanyInfo::IDC_CATEGORY)->setCurrentIndex(category);
            dialog = std::move(shop);
        } else if (editor == QLatin1String("menu")) {
            dialog = OpenEditor(Editor::MenuName);
            Type(*dialog, CDlgMenu::IDC_MENU_NAME, name);
            otherField = CDlgMenu::IDC_PRICE;
        } else {
            dialog = OpenEditor(Editor::EventTitle);
            Item<QDateTimeEdit>(*dialog, CDlgEvent::IDC_START)->setDate(QDate(2027, 1, 1));
            Item<QDateTimeEdit>(*dialog, CDlgEvent::IDC_END)->setDate(QDate(2026, 3, 1));
            otherField = CDlgEvent::IDC_TITLE;
        }
        QVERIFY(ShowActive(dialog.get()));
        const QString otherText =
            otherField == CDlgMenu::IDC_PRICE && editor == "menu" ? QStringLiteral("1500") : other;
        Type(*dialog, otherField, otherText);
        boxes.Clear();
        Click(*dialog, editor == QLatin1String("shop")   ? int(CDlgCompanyInfo::IDC_SAVE)
                       : editor == QLatin1String("menu") ? int(CDlgMenu::IDC_SAVE)
                                                         : int(CDlgEvent::IDC_SAVE));

        QCOMPARE(boxes.Texts(), QStringList{message});
        QCOMPARE(boxes.Boxes().front().owner, dialog.get());
        QVERIFY(dialog->isVisible());
        QCOMPARE(QApplication::focusWidget(), dialog->findChild<QWidget*>(QString::number(field)));
        QCOMPARE(TypedText(*dialog, otherField), otherText);
        if (editor == QLatin1String("shop"))
            QCOMPARE(TypedText(*dialog, CDlgCompanyInfo::IDC_SHOP_NAME), name);
        if (editor == QLatin1String("event")) {
            QCOMPARE(Item<QDateTimeEdit>(*dialog, CDlgEvent::IDC_START)->date(), QDate(2027, 1, 1));
            QCOMPARE(Item<QDateTimeEdit>(*dialog, CDlgEvent::IDC_END)->date(), QDate(2026, 3, 1));
        }
        QCOMPARE(Scalar(stored), before);
    }

    // The same records sent by any client: the procedures refuse them after
    // the gate and the length checks; the rest of what was never checked (an
    // empty address, memo or title, a one-day period) is still taken.
    void databaseRefusesThemToo_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<int>("result"); // 1: a new record's code (above 0)
        const auto shop = [](int code, const QString& name, int category) {
            return QVariantList{code,
                                name,
                                QStringLiteral("한사장"),
                                QStringLiteral("0212345678"),
                                QString(),
                                category,
                                0,
                                0,
                                0,
                                0,
                                0,
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                0,
                                0};
        };
        const QString save = QStringLiteral("bp_SaveShopInfo");
        const QString named = QStringLiteral("새 가게");
        QTest::newRow("shop, no name") << save << shop(0, QString(), 12) << -2;
        QTest::newRow("shop, blanks") << save << shop(0, QStringLiteral(" \u3000\t "), 12) << -2;
        QTest::newRow("shop, 선택") << save << shop(0, named, 0) << -3;
        QTest::newRow("shop, no such category") << save << shop(0, named, 99) << -3;
        QTest::newRow("shop's name cleared") << save << shop(kShop, QString(), 12) << -2;
        QTest::newRow("shop's category 선택") << save << shop(kShop, named, 0) << -3;
        // The length checks come first: the call is refused outright.
        QTest::newRow("too long a name, 선택") << save << shop(0, QString(101, u'가'), 0) << 0;
        QTest::newRow("shop, empty address and memo")
            << save << shop(0, QStringLiteral("주소 없는 가게"), 12) << 1;
        const auto menu = [](const QString& name) {
            return QVariantList{0, kShop, 1, name, 1000, ShopGroup()};
        };
        const QString reg = QStringLiteral("bp_RegMenu");
        QTest::newRow("menu, no name") << reg << menu(QString()) << -2;
        QTest::newRow("menu, blanks") << reg << menu(QStringLiteral("  ")) << -2;
        QTest::newRow("menu, named") << reg << menu(QStringLiteral("새 메뉴")) << 1;
        const auto event = [](int code, const char* start, const char* end) {
            return QVariantList{code,
                                2,
                                12,
                                1,
                                QString::fromLatin1(start),
                                QString::fromLatin1(end),
                                QString(),
                                QStringLiteral("전체")};
        };
        const QString set = QStringLiteral("bp_SetEvent");
        QTest::newRow("event ends before it starts")
            << set << event(0, "2027-01-01", "2026-03-01") << -2;
        QTest::newRow("event's end moved before its start")
            << set << event(kEvent, "2027-01-01", "2026-12-31") << -2;
        QTest::newRow("event of one day, no title")
            << set << event(0, "2027-01-01", "2027-01-01") << 1;
    }

    void databaseRefusesThemToo()
    {
        QFETCH(QString, procedure);
        QFETCH(QVariantList, arguments);
        QFETCH(int, result);
        const int code = ApplicationSession().ExecuteProcedureReturn(
            ProcedureCall(procedure, std::vector<QVariant>(arguments.begin(), arguments.end())));
        if (result == 1)
            QVERIFY2(code > 0, qPrintable(QString::number(code)));
        else
            QCOMPARE(code, result);
    }

    // Each text field stops at the length its procedure takes: typing and
    // pasting stop there, and a record stored longer (by another client,
    // before the limit) is shown whole.
    void fieldsStopAtTheDatabasesLengths()
    {
        MessageBoxRecorder boxes;
        CDlgCompanyInfo shop;
        shop.show();
        std::unique_ptr<QDialog> menu = OpenEditor(Editor::MenuName);
        std::unique_ptr<QDialog> event = OpenEditor(Editor::EventTitle);
        std::unique_ptr<QDialog> group = OpenEditor(Editor::GroupName);
        std::unique_ptr<QDialog> cash = OpenEditor(Editor::ShopCashMemo);
        std::unique_ptr<QDialog> points = OpenEditor(Editor::PointsMemo);
        std::unique_ptr<QDialog> bad = OpenEditor(Editor::BadCustomer);
        const struct
        {
            const QWidget* dialog;
            int id;
            int length;
        } fields[] = {
            {&shop, CDlgCompanyInfo::IDC_SHOP_NAME, 100},
            {&shop, CDlgCompanyInfo::IDC_OWNER, 50},
            {&shop, CDlgCompanyInfo::IDC_PHONE, 40},
            {&shop, CDlgCompanyInfo::IDC_MOBILE, 40},
            {&shop, CDlgCompanyInfo::IDC_MEMO, 2000},
            {&shop, CDlgCompanyInfo::IDC_AD_TEXT, 500},
            {&shop, CDlgCompanyInfo::IDC_HOMEPAGE, 500},
            {menu.get(), CDlgMenu::IDC_MENU_NAME, 100},
            {group.get(), CDlgGroupName::IDC_GROUP_NAME, 100},
            {event.get(), CDlgEvent::IDC_TITLE, 200},
            {cash.get(), CCashListDialog::IDC_MEMO, 500},
            {points.get(), CCashListDialog::IDC_MEMO, 500},
            {bad.get(), CDlgBadCustomerList::IDC_REASON, 500},
        };
        for (const auto& f : fields) {
            QWidget* edit = f.dialog->findChild<QWidget*>(QString::number(f.id));
            QVERIFY(edit);
            QCOMPARE(LengthLimit(edit), f.length);
            // Typed and pasted where the operator's cursor is.
            const QString longer(f.length + 7, QChar(0xAC00));
            if (auto* line = qobject_cast<QLineEdit*>(edit)) {
                line->clear();
                line->insert(longer);
                QCOMPARE(line->text().size(), f.length);
            } else {
                auto* text = qobject_cast<QPlainTextEdit*>(edit);
                text->clear();
                text->insertPlainText(QStringLiteral("끝"));
                text->moveCursor(QTextCursor::Start);
                text->insertPlainText(longer);
                // The paste is cut, not what was there after it.
                QCOMPARE(text->toPlainText().size(), f.length);
                QVERIFY(text->toPlainText().endsWith(QStringLiteral("가끝")));
            }
        }
        // A name stored longer than the field takes is shown whole.
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral(
                "CREATE TABLE test_kept_shop AS SELECT shop_name, memo FROM shops WHERE shop_code "
                "= %1;"
                "UPDATE shops SET shop_name = repeat('긴', 120), memo = repeat('m', 2100) "
                "WHERE shop_code = %1")
                .arg(kShop)));
        CDlgCompanyInfo stored;
        stored.m_nShopCode = kShop;
        stored.show();
        QCOMPARE(TypedText(stored, CDlgCompanyInfo::IDC_SHOP_NAME), QString(120, QChar(0xAE34)));
        QCOMPARE(TypedText(stored, CDlgCompanyInfo::IDC_MEMO).size(), 2100);
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral(
                "UPDATE shops s SET shop_name = k.shop_name, memo = k.memo FROM test_kept_shop k "
                "WHERE s.shop_code = %1; DROP TABLE test_kept_shop")
                .arg(kShop)));
    }

    // The bad-customer registry's search words are taken literally: no
    // wildcard, quote or length changes what is found, and an empty one
    // finds no one.
    void searchWordsAreLiteral_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("found");
        const QStringList odd{QStringLiteral("O'Neil \\ 100% 🍗_")};
        QTest::newRow("quote and backslash") << 1 << QStringLiteral("'Neil \\") << odd;
        QTest::newRow("percent") << 1 << QStringLiteral("0%") << odd;
        QTest::newRow("underscore") << 1 << QStringLiteral("🍗_") << odd;
        QTest::newRow("emoji") << 1 << QStringLiteral(" 🍗") << odd;
        QTest::newRow("like pattern") << 1 << QStringLiteral("O%N") << QStringList();
        QTest::newRow("sql") << 1 << QStringLiteral("' OR '1'='1") << QStringList();
        QTest::newRow("10000 characters") << 1 << QString(10000, QChar(0xAC00)) << QStringList();
        QTest::newRow("empty name") << 1 << QString() << QStringList();
        QTest::newRow("blank name") << 1 << QStringLiteral("   ") << QStringList();
        QTest::newRow("dashes only") << 0 << QStringLiteral(" - - ") << QStringList();
        QTest::newRow("phone with dashes") << 0 << QStringLiteral("0-9-9-9-8") << odd;
        QTest::newRow("phone with hangul") << 0 << QStringLiteral("전화 09998") << QStringList();
    }

    void searchWordsAreLiteral()
    {
        QFETCH(int, kind);
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        static const bool created = TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO customers (customer_name, mobile) "
                           "VALUES (E'O''Neil \\\\ 100% 🍗_', '010-0999-8777')"));
        QVERIFY(created);
        MessageBoxRecorder boxes;
        CDlgBadCustomerList dialog;
        dialog.m_nShopCode = kShop;
        dialog.show();
        QVERIFY(WaitForLists());
        dialog.m_cboSearchKind->setCurrentIndex(kind);
        Type(dialog, CDlgBadCustomerList::IDC_KEYWORD, keyword);
        Click(dialog, CDlgBadCustomerList::IDC_SEARCH);
        QVERIFY(WaitForLists());
        QStringList names;
        for (int row = 0; row < dialog.m_wndCustomerList->GetRowCount(); ++row)
            names << static_cast<CRecordFindBadCustomer*>(
                         dialog.m_wndCustomerList->GetRowRecord(row))
                         ->m_strCustomerName;
        QCOMPARE(names, found);
        QCOMPARE(TypedText(dialog, CDlgBadCustomerList::IDC_KEYWORD), keyword);
        QCOMPARE(boxes.Texts(), QStringList());
    }

    // The largest and smallest whole numbers go through as they are; one
    // past them is refused rather than wrapped.
    void integerLimits_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("largest") << QStringLiteral("2147483647") << true;
        QTest::newRow("smallest") << QStringLiteral("-2147483648") << true;
        QTest::newRow("blanks around") << QStringLiteral(" 42 ") << true;
        // Wrapped to 32 bits, 2147483648 would become -2147483648, which the smallest row shows to
        // be an accepted price. The refusal is therefore the only sign that the value did not fit.
        QTest::newRow("past largest") << QStringLiteral("2147483648") << false;
        QTest::newRow("past smallest") << QStringLiteral("-2147483649") << false;
    }

    void integerLimits()
    {
        QFETCH(QString, input);
        QFETCH(bool, accepted);
        const int before = Latest(Editor::MenuName);
        MessageBoxRecorder boxes;
        std::unique_ptr<QDialog> dialog = OpenEditor(Editor::MenuName);
        Type(*dialog, CDlgMenu::IDC_PRICE, input);
        boxes.Clear();
        Click(*dialog, CDlgMenu::IDC_SAVE);
        if (!accepted) {
            QCOMPARE(boxes.Texts(), QStringList{kNotInteger});
            QCOMPARE(Latest(Editor::MenuName), before);
            return;
        }
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        const int code = Latest(Editor::MenuName);
        QVERIFY(code > before);
        CStatement statement(ApplicationSession());
        statement.BindColumns({ColumnType::Long, ColumnType::Long, ColumnType::Long,
                               ColumnType::Text, ColumnType::Long});
        int price = 0;
        bool found = false;
        QVERIFY(SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall("bp_SelectMenu", {kShop}))));
        while (statement.Fetch())
            if (statement.Long(1) == code) {
                price = statement.Long(5);
                found = true;
            }
        statement.Close();
        QVERIFY(found);
        QCOMPARE(price, input.trimmed().toInt());
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output has to be included here, after the
// class definition.
QTEST_MAIN(TestEditorInput)
#include "tst_editorinput.moc"
