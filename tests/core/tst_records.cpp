// The row classes: the cells each constructor makes, the values it keeps,
// the menu icon and the drawing rule shared by every row.
#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"
#include "core/records/RecordCallList.h"
#include "core/records/RecordCashList.h"
#include "core/records/RecordChangeHistory.h"
#include "core/records/RecordCustomerInfo.h"
#include "core/records/RecordEvent.h"
#include "core/records/RecordFindBadCustomer.h"
#include "core/records/RecordGroupMenu.h"
#include "core/records/RecordMenu.h"
#include "core/records/RecordPowerLink.h"
#include "core/records/RecordReportAddrList.h"
#include "core/records/RecordReportCall.h"
#include "core/records/RecordReportCash.h"
#include "core/records/RecordShopInfo.h"
#include "core/report/ReportRecordItem.h"
#include "core/report/ReportRecordItemDateTime.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Without a time the result is midnight, local time.
QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Captions are what a cell shows, collected in item order, so a swapped pair of cells fails as
// surely as a wrong text.
QStringList CaptionsOf(const CReportRecord& record)
{
    QStringList captions;
    for (int i = 0; i < record.GetItemCount(); ++i)
        captions << record.GetItem(i)->GetCaption();
    return captions;
}

// One letter per item: N number, T text, D date-time.
QString KindsOf(const CReportRecord& record)
{
    // A kind without a case adds no letter. The string then comes out too short and fails the
    // comparison instead of passing unseen.
    QString kinds;
    for (int i = 0; i < record.GetItemCount(); ++i) {
        switch (record.GetItem(i)->GetKind()) {
        case CReportRecordItem::Kind::Number:
            kinds += QLatin1Char('N');
            break;
        case CReportRecordItem::Kind::Text:
            kinds += QLatin1Char('T');
            break;
        case CReportRecordItem::Kind::DateTime:
            kinds += QLatin1Char('D');
            break;
        }
    }
    return kinds;
}

// Reaches the members of the concrete row class through the base reference the table works with. A
// record of another class gives false and the check is not called. T has to be named by the
// caller, as it cannot be deduced from a lambda.
template <class T>
bool Kept(const CReportRecord& record, const std::function<bool(const T&)>& check)
{
    const T* typed = dynamic_cast<const T*>(&record);
    return typed && check(*typed);
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private:
    // Held as a member so that the document outlives every test that reaches it through theApp.
    CTolvaneDoc m_doc;

private Q_SLOTS:
    void initTestCase()
    {
        // The rows look up category names through theApp's document. Code 12 shows as 치킨 and 7 as
        // 피자; 999 is left out on purpose, so that the cases can use it as an unknown code.
        m_doc.m_arrCategory = {{12, QStringLiteral("치킨")}, {7, QStringLiteral("피자")}};
        theApp.m_pDoc = &m_doc;
    }

    // Clears the pointer while the document still exists, so theApp is not left pointing at a
    // destroyed member.
    void cleanupTestCase() { theApp.m_pDoc = nullptr; }

    // Runs each constructor through one table and compares three things: the captions, the item
    // kinds and, where a check is given, the values kept as members. A new row class needs one
    // more entry here.
    void constructorsMakeTheirItems()
    {
        const QDateTime start = At(2024, 3, 1, 10, 30);
        // The last second of the day shows whether a record keeps the full end time although its
        // cell shows only the date.
        const QDateTime end = At(2024, 3, 31, 23, 59, 59);
        const QDateTime call = At(2024, 5, 6, 7, 8, 9);
        const struct
        {
            const char* name;
            // A function instead of a finished record, so that one table can hold different
            // classes and each record lives only for its own pass of the loop.
            std::function<std::unique_ptr<CReportRecord>()> make;
            QStringList captions;
            QString kinds;
            // Checks members that the cells may not show. It may be null when the captions and
            // kinds say enough.
            std::function<bool(const CReportRecord&)> kept;
        } cases[] = {
            {"shop",
             [] {
                 // Phone numbers come as digits and get their dashes in the cell, with a two-digit
                 // area code for 02 and three digits for 010. The flag after each amount picks the
                 // unit: 1500 with 1 reads 1,500원, and 10 with 0 reads 10%.
                 return std::make_unique<CRecordShopInfo>(
                     101, u"맛있는 치킨", u"김대표", u"0212345678", u"01012345678", 12, 1500, 1, 10,
                     0, u"서울 중구", u"메모", u"광고", u"http://shop");
             },
             {"101", "맛있는 치킨", "김대표", "02-1234-5678", "010-1234-5678", "치킨", "1,500원",
              "10%", "서울 중구", "메모", "광고", "http://shop"},
             "NTTTTTTTTTTT",
             [](const CReportRecord& r) {
                 return Kept<CRecordShopInfo>(r, [](const CRecordShopInfo& s) {
                     return s.m_nShopCode == 101 && s.m_strShopName == "맛있는 치킨";
                 });
             }},
            {"shop, unknown category, odd unit flags",
             [] {
                 // Category 999 is not in the document and leaves its cell blank. A unit flag of
                 // -1 counts as won just like 1, and the minus sign stands before the grouped
                 // digits.
                 return std::make_unique<CRecordShopInfo>(1, u"", u"", u"", u"", 999, -2000, -1, 0,
                                                          0, u"", u"", u"", u"");
             },
             {"1", "", "", "", "", "", "-2,000원", "0%", "", "", "", ""},
             "NTTTTTTTTTTT",
             nullptr},
            {"power link",
             [=] {
                 return std::make_unique<CRecordPowerLink>(5, 101, "가게", "대표", 7, start, end, 1,
                                                           3);
             },
             {"101", "가게", "대표", "피자", "2024-03-01", "2024-03-31", "O", "3"},
             "NTTTTTTN",
             [=](const CReportRecord& r) {
                 return Kept<CRecordPowerLink>(r, [=](const CRecordPowerLink& p) {
                     // The power link code 5 appears in no cell, so this is the one place where it
                     // is checked. The end must still carry 23:59:59, though the cell shows only
                     // 2024-03-31.
                     return p.m_nPowerLinkCode == 5 && p.m_nShopCode == 101 &&
                            p.m_strShopName == "가게" && p.m_strOwner == "대표" &&
                            p.m_dtStart == start && p.m_dtEnd == end && p.m_nAdvertise == 1 &&
                            p.m_nAdOrder == 3;
                 });
             }},
            {"address",
             [] {
                 return std::make_unique<CRecordReportAddrList>("서울특별시 중구 태평로1가 31",
                                                                126978388, 37566610,
                                                                "서울특별시 중구 세종대로 110");
             },
             {"서울특별시 중구 태평로1가 31", "서울특별시 중구 세종대로 110"},
             "TT",
             [](const CReportRecord& r) {
                 return Kept<CRecordReportAddrList>(r, [](const CRecordReportAddrList& a) {
                     // The coordinates have no cell of their own; the row merely carries them for
                     // whoever picks the address.
                     return a.m_strOldAddress == "서울특별시 중구 태평로1가 31" &&
                            a.m_nMapX == 126978388 && a.m_nMapY == 37566610 &&
                            a.m_strNewAddress == "서울특별시 중구 세종대로 110";
                 });
             }},
            {"customer",
             [=] {
                 // Unlike in the shop row, the phone number stays as plain digits and 1500 gets no
                 // thousands separator. The two dates are text items, not date-time items.
                 return std::make_unique<CRecordCustomerInfo>(7, u"홍길동", u"01012345678", 0, 3,
                                                              1500, start.date(), call.date(),
                                                              u"주소", u"메모", u"a@b.kr");
             },
             {"7", "홍길동", "01012345678", "0", "3", "1500", "2024-03-01", "2024-05-06", "주소",
              "메모", "a@b.kr"},
             "NTTNNNTTTTT",
             [](const CReportRecord& r) {
                 return Kept<CRecordCustomerInfo>(r, [](const CRecordCustomerInfo& c) {
                     return c.m_nCustomerCode == 7 && c.m_strCustomerName == "홍길동";
                 });
             }},
            {"event",
             [=] {
                 // The fourth argument and the 99 must show up in no cell. Kind 2 gives 카테고리팝업,
                 // and category 12 is shown by its name.
                 return std::make_unique<CRecordEvent>(35, "여름 행사", "http://img/35.jpg",
                                                       "unused", start, end, 1, 12, 2, 99,
                                                       "부산광역시");
             },
             {"35", "여름 행사", "카테고리팝업", "치킨", "부산광역시", "2024-03-01", "2024-03-31",
              "O", "http://img/35.jpg"},
             "NTTTTTTTT",
             [=](const CReportRecord& r) {
                 return Kept<CRecordEvent>(r, [=](const CRecordEvent& e) {
                     return e.m_nEventCode == 35 && e.m_strTitle == "여름 행사" &&
                            e.m_strUrl == "http://img/35.jpg" && e.m_dtStart == start &&
                            e.m_dtEnd == end && e.m_nAdvertise == 1 && e.m_nCategoryCode == 12 &&
                            e.m_nKind == 2 && e.m_strRegion == "부산광역시";
                 });
             }},
            {"event of an unknown kind",
             [=] {
                 // Kind 3 and category 999 have no words, so their cells stay blank while the
                 // cells after them keep their places. An advertise value of 2 shows X, as only 1
                 // counts as on.
                 return std::make_unique<CRecordEvent>(36, "", "", "", start, end, 2, 999, 3, 0,
                                                       "");
             },
             {"36", "", "", "", "", "2024-03-01", "2024-03-31", "X", ""},
             "NTTTTTTTT",
             nullptr},
            {"menu",
             [] {
                 // The first cell is the menu number 3, not the menu code 1. The code, the shop
                 // and the group code are kept as members only, and the price is a plain number
                 // without separators.
                 return std::make_unique<CRecordMenu>(1, 101, 3, 9, "세트", "치킨세트", 18000,
                                                      "http://files/Menu_101_1.jpg");
             },
             {"3", "세트", "치킨세트", "18000"},
             "NTTN",
             [](const CReportRecord& r) {
                 return Kept<CRecordMenu>(r, [](const CRecordMenu& m) {
                     return m.m_nMenuCode == 1 && m.m_nShopCode == 101 && m.m_nMenuNumber == 3 &&
                            m.m_nGroupCode == 9 && m.m_strMenuName == "치킨세트" &&
                            m.m_nPrice == 18000 && m.m_strImageUrl == "http://files/Menu_101_1.jpg";
                 });
             }},
            {"call",
             [=] {
                 // The time of the call is a real date-time item, unlike the dates of the
                 // customer, event and power link rows, which are text.
                 return std::make_unique<CRecordCallList>(7, call, "홍길동", "01012345678",
                                                          "0212345678");
             },
             {"2024-05-06 07:08:09", "홍길동", "010-1234-5678", "02-1234-5678"},
             "DTTT",
             [](const CReportRecord& r) {
                 return Kept<CRecordCallList>(r, [](const CRecordCallList& c) {
                     // The member keeps the bare digits, while the cell shows 010-1234-5678. Code
                     // that searches by this number must not expect dashes.
                     return c.m_nCustomerCode == 7 && c.m_strName == "홍길동" &&
                            c.m_strCustomerPhone == "01012345678";
                 });
             }},
            {"cash",
             [=] { return std::make_unique<CRecordCashList>(call, -1500, 1234567, "충전"); },
             {"2024-05-06 07:08:09", "-1,500", "1,234,567", "충전"},
             "DTTT",
             nullptr},
            {"bad customer",
             [=] {
                 // The number already has its dashes and comes through unchanged, in the cell and
                 // in the member.
                 return std::make_unique<CRecordFindBadCustomer>(8, call, "김철수", "010-9876-5432",
                                                                 "장난전화");
             },
             {"2024-05-06 07:08:09", "김철수", "010-9876-5432", "장난전화"},
             "DTTT",
             [](const CReportRecord& r) {
                 return Kept<CRecordFindBadCustomer>(r, [](const CRecordFindBadCustomer& b) {
                     return b.m_nCustomerCode == 8 && b.m_strCustomerName == "김철수" &&
                            b.m_strCustomerPhone == "010-9876-5432";
                 });
             }},
            {"menu group",
             [] { return std::make_unique<CRecordGroupMenu>(9, "세트", 2); },
             {"2", "세트"},
             "NT",
             [](const CReportRecord& r) {
                 return Kept<CRecordGroupMenu>(r, [](const CRecordGroupMenu& g) {
                     // The order 2 fills the first cell; the group code 9 is only kept, so mixing
                     // up the two would show here.
                     return g.m_nGroupCode == 9 && g.m_strGroupName == "세트" && g.m_nOrder == 2;
                 });
             }},
            {"call statistics",
             [] { return std::make_unique<CRecordReportCall>(3, "치킨", 42); },
             {"치킨", "42"},
             "TN",
             [](const CReportRecord& r) {
                 return Kept<CRecordReportCall>(
                     r, [](const CRecordReportCall& c) { return c.m_nCode == 3; });
             }},
            {"payment statistics",
             [] { return std::make_unique<CRecordReportCash>(4, "피자", 1234, 5678900); },
             {"피자", "1,234", "5,678,900"},
             "TNN",
             [](const CReportRecord& r) {
                 // These cells are number items although their captions are grouped, as in 1,234.
                 // The cash list makes text items for its amounts.
                 return Kept<CRecordReportCash>(
                     r, [](const CRecordReportCash& c) { return c.m_nCode == 4; });
             }},
            // Recorded changes: the values in the forms' words and order.
            {"change: a shop's name and memo",
             [=] {
                 // The JSON names memo first, but the cells follow the form's order with the shop
                 // name first. An empty value is written as (없음), so a cleared field stays
                 // visible.
                 return std::make_unique<CRecordChangeHistory>(
                     call, "kim", "tolvane", "shops", 101, "update",
                     R"({"memo": "", "shop_name": "가"})",
                     R"({"memo": "메모", "shop_name": "나"})");
             },
             {"2024-05-06 07:08:09", "kim", "업체 101", "수정", "상호: 가, 메모: (없음)",
              "상호: 나, 메모: 메모"},
             "DTTTTT",
             nullptr},
            {"change: a shop marked deleted",
             [=] {
                 // The operation is an update, yet the row says 삭제, because deleted_at went from
                 // null to a time. The T in the time becomes a blank.
                 return std::make_unique<CRecordChangeHistory>(
                     call, "kim", "tolvane", "shops", 101, "update", R"({"deleted_at": null})",
                     R"({"deleted_at": "2024-05-06T07:08:09"})");
             },
             {"2024-05-06 07:08:09", "kim", "업체 101", "삭제", "삭제일: (없음)",
              "삭제일: 2024-05-06 07:08:09"},
             "DTTTTT",
             nullptr},
            {"change: a balance movement with no operator named",
             [=] {
                 // With no operator the cell falls back to the database user. The movement code is
                 // already named in 충전금 7 and is not repeated among the values. An insert into
                 // this table reads 변동, not 등록.
                 return std::make_unique<CRecordChangeHistory>(
                     call, "", "tolvane", "cash_movements", 7, "insert", "",
                     R"({"memo": "환불", "amount": -50000, "balance": 1000, "moved_at": )"
                     R"("2024-05-06T07:08:09", "shop_code": 101, "movement_code": 7})");
             },
             {"2024-05-06 07:08:09", "알 수 없음 (DB tolvane)", "충전금 7", "변동", "",
              "금액: -50,000, 잔액: 1,000, 메모: 환불, 일시: 2024-05-06 07:08:09, 업체코드: 101"},
             "DTTTTT",
             nullptr},
            {"change: a bad customer released",
             [=] {
                 // Setting released_at turns an update into 해제, the same way deleted_at turns one
                 // into 삭제.
                 return std::make_unique<CRecordChangeHistory>(
                     call, "lee", "tolvane", "bad_customers", 5, "update",
                     R"({"released_at": null})", R"({"released_at": "2024-05-06T07:08:09"})");
             },
             {"2024-05-06 07:08:09", "lee", "불량고객 5", "해제", "해제일: (없음)",
              "해제일: 2024-05-06 07:08:09"},
             "DTTTTT",
             nullptr},
            {"change: a menu item deleted",
             [=] {
                 // A deletion has only old values, so the last cell is blank. The key menu_code is
                 // left out, as the target cell 메뉴 3 already shows it.
                 return std::make_unique<CRecordChangeHistory>(
                     call, "lee", "tolvane", "menus", 3, "delete",
                     R"({"price": 2000, "menu_code": 3, "menu_name": "콜라", "image_file": ""})",
                     "");
             },
             {"2024-05-06 07:08:09", "lee", "메뉴 3", "삭제",
              "메뉴명: 콜라, 금액: 2,000, 사진: (없음)", ""},
             "DTTTTT",
             nullptr},
            {"change: a table and columns the console has no words for",
             [=] {
                 // The table name and the column names are shown as they are, with the columns in
                 // alphabetical order: alpha comes before zeta although the JSON has them the
                 // other way round.
                 return std::make_unique<CRecordChangeHistory>(call, "lee", "tolvane", "coupons", 9,
                                                               "insert", "",
                                                               R"({"zeta": 1, "alpha": "a"})");
             },
             {"2024-05-06 07:08:09", "lee", "coupons 9", "등록", "", "alpha: a, zeta: 1"},
             "DTTTTT",
             nullptr},
            {"payment statistics beyond the 32-bit range",
             [] {
                 // 6,000,000,000 is beyond the largest 32-bit value, 2,147,483,647, so a narrowing
                 // anywhere between the constructor and the cell would change the caption.
                 return std::make_unique<CRecordReportCash>(5, "치킨", 3, Q_INT64_C(6000000000));
             },
             {"치킨", "3", "6,000,000,000"},
             "TNN",
             [](const CReportRecord& r) {
                 return Kept<CRecordReportCash>(r, [](const CRecordReportCash& c) {
                     // Looks at the member and at the number inside the item, since either one
                     // could lose the high bits by itself. 6e9 has an exact double form, so the
                     // equality is sound.
                     return c.m_nAmount == Q_INT64_C(6000000000) &&
                            c.GetItem(2)->GetNumber() == 6e9;
                 });
             }},
        };
        for (const auto& c : cases) {
            const std::unique_ptr<CReportRecord> record = c.make();
            // The message lists the captions actually made, joined by bars, because the comparison
            // alone would only say that something differs.
            QVERIFY2(CaptionsOf(*record) == c.captions,
                     qPrintable(QStringLiteral("%1: %2").arg(
                         c.name, CaptionsOf(*record).join(QLatin1Char('|')))));
            QVERIFY2(KindsOf(*record) == c.kinds,
                     qPrintable(QStringLiteral("%1: kinds %2").arg(c.name, KindsOf(*record))));
            // The null test has to come first: calling an empty std::function throws.
            QVERIFY2(!c.kept || c.kept(*record), c.name);
        }
    }

    // A record keeps its items' texts in blocks that never move: texts
    // added without a reservation, an item copied from the record itself and
    // an item made on its own (gone before it is read) all read back whole.
    void itemTextsOutliveGrowth()
    {
        CReportRecord record;
        // Deliberately far too small for what follows, so the record has to grow many times after
        // the reservation is used up.
        record.ReserveItems(2);
        record.ReserveTexts(3);
        record.AddText(QStringLiteral("가나다"));
        QStringList expected{QStringLiteral("가나다")};
        for (int i = 0; i < 300; ++i) {
            // Lengths vary with up to six leading x, and two of three texts end in an emoji, which
            // takes two UTF-16 units. Text 0 is just "0", text 1 is "x1" with the emoji. Wrong
            // offsets or a split pair would show in the comparison.
            const QString text = QString(i % 7, QChar(u'x')) + QString::number(i) +
                                 (i % 3 ? QStringLiteral("😀") : QString());
            record.AddText(text);
            expected << text;
            if (i % 50 == 0) {
                // The argument refers to an item inside the record that is being extended. This
                // happens for i = 0, 50 and so on up to 250, six times in all, at different stages
                // of growth.
                record.AddItem(*record.GetItem(0));
                expected << expected.front();
            }
        }
        {
            // The inner block ends the item's life before any caption is read, so the record must
            // hold the formatted text itself.
            const CReportRecordItemDateTime when(QDateTime({2024, 2, 29}, {13, 5, 9}),
                                                 QStringLiteral("yyyy.MM.dd"));
            record.AddItem(when);
        }
        expected << QStringLiteral("2024.02.29");
        record.AddNumber(-1500);
        expected << QStringLiteral("-1500");
        // Expects 309 items: the first text, 300 from the loop, six copies, the date and the
        // number. The comparison comes ahead of the loop so that the index into expected stays in
        // range.
        QCOMPARE(record.GetItemCount(), expected.size());
        for (int i = 0; i < record.GetItemCount(); ++i)
            QCOMPARE(record.GetItem(i)->GetCaption(), expected[i]);
        // The last item is the number. Its caption is made from its value, while its text stays
        // empty.
        QCOMPARE(record.GetItem(record.GetItemCount() - 1)->GetText(), QStringView());
        // An index below zero gives null instead of reading outside the items.
        QCOMPARE(record.GetItem(-1), nullptr);
    }

    // Item 6 of a power link row is the advertising cell. Only 1 shows O; other values, negative
    // ones included, show X.
    void advertisingFlag()
    {
        const struct
        {
            int flag;
            const char* shown;
        } cases[] = {{1, "O"}, {0, "X"}, {2, "X"}, {-1, "X"}};
        for (const auto& c : cases) {
            const CRecordPowerLink record(1, 2, "", "", 0, QDateTime(), QDateTime(), c.flag, 0);
            QVERIFY2(record.GetItem(6)->GetCaption() == QLatin1String(c.shown),
                     qPrintable(QString::number(c.flag)));
        }
    }

    // The icon depends on whether the image address contains http in small letters, not on whether
    // an image name is present at all.
    void menuIcon()
    {
        const struct
        {
            const char* url;
            int icon;
        } cases[] = {
            {"http://files/Menu_7_12.jpg", 1},
            {"see https://x", 1}, // anywhere in the address
            {"", 0},
            {"Menu_7_12.jpg", 0},
            {"HTTP://files/a.jpg", 0}, // the test is case-sensitive
        };
        for (const auto& c : cases) {
            const CRecordMenu record(1, 7, 1, 1, "", "", 0, QString::fromUtf8(c.url));
            // The icon sits on the first cell only; -1 on the next one means that it has none.
            QVERIFY2(record.GetItem(0)->GetIconIndex() == c.icon, c.url);
            QCOMPARE(record.GetItem(1)->GetIconIndex(), -1);
        }
    }

    void drawingRule()
    {
        // Two row classes are needed because the address list shades its odd rows with 235 where
        // the menu group uses 245.
        const CRecordGroupMenu group(1, "", 1);
        const CRecordReportAddrList address("", 0, 0, "");
        // A default QColor is invalid and stands for no colour set, which is not the same as
        // black.
        const QColor none;
        const QColor red(255, 0, 0);
        const struct
        {
            const char* name;
            const CReportRecord* record;
            int row;
            // The caption is passed in apart from the record, so the red text depends on this
            // argument and not on the record's own items. Rows count from 0, which makes the
            // second row the first shaded one.
            const char* caption;
            QColor background;
            QColor foreground;
        } cases[] = {
            {"first row", &group, 0, "세트", none, none},
            {"second row", &group, 1, "세트", QColor(245, 245, 245), none},
            {"address, second row", &address, 1, "", QColor(235, 235, 235), none},
            {"address, third row", &address, 2, "", none, none},
            {"the word alone", &group, 0, "Undeliverable", none, red},
            {"among other words, odd row", &group, 3, "Order Undeliverable today",
             QColor(245, 245, 245), red},
            {"lower case", &group, 0, "undeliverable", none, none},
        };
        for (const auto& c : cases) {
            // Fresh metrics for each case, so a colour set by an earlier one cannot carry over
            // into a case that expects none.
            CReportItemMetrics metrics;
            c.record->GetItemMetrics(c.row, QString::fromUtf8(c.caption), metrics);
            QVERIFY2(metrics.clrBackground == c.background, c.name);
            QVERIFY2(metrics.clrForeground == c.foreground, c.name);
        }
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
