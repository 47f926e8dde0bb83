// The category table read from the reference database, the chooser filled
// from it, name look-ups and the fixed lists.
#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"
#include "core/Categories.h"
#include "core/FixedLists.h"
#include "support/SessionHandle.h"
#include "support/TestDatabase.h"
#include "widgets/CategoryChooser.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QtTest>

namespace {

// Names and codes are parallel arrays: the same index in both is one category, in the order the
// load must return them.
const char* const kDemoNames[] = {"치킨",        "피자",      "중식",      "한식",
                                  "분식",        "족발/보쌈", "야식",      "일식/돈까스",
                                  "카페/디저트", "도시락",    "패스트푸드"};
// The codes do not ascend, so a load sorted by code would fail the comparison.
const int kDemoCodes[] = {12, 7, 31, 44, 25, 18, 9, 40, 3, 15, 22};

} // namespace

class TestCategories : public QObject
{
    Q_OBJECT

private:
    // Loaded again and again across the tests, so each starts with what the last one left in it.
    CTolvaneDoc m_doc;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectTestSession(ApplicationSession()));
        theApp.m_pDoc = &m_doc;
    }

    // Takes back the pointer to a member of this object before the object goes away.
    void cleanupTestCase() { theApp.m_pDoc = nullptr; }

    void loadsInProcedureOrder()
    {
        MessageBoxRecorder boxes;
        QVERIFY(m_doc.OnNewDocument());
        QVERIFY(boxes.Boxes().empty());
        QCOMPARE(int(m_doc.m_arrCategory.size()), 11);
        for (int i = 0; i < 11; ++i) {
            QCOMPARE(m_doc.m_arrCategory[size_t(i)].nCode, kDemoCodes[i]);
            QCOMPARE(m_doc.m_arrCategory[size_t(i)].strName, QString::fromUtf8(kDemoNames[i]));
        }
    }

    // The table already holds 11 rows from the test before, so loads that appended would end at
    // 33.
    void secondLoadReplaces()
    {
        m_doc.LoadCategories();
        m_doc.LoadCategories();
        QCOMPARE(int(m_doc.m_arrCategory.size()), 11);
        QCOMPARE(m_doc.m_arrCategory.front().nCode, 12);
    }

    void unsignedCodesAndWholeNames()
    {
        // 101 characters, 303 bytes in UTF-8. The last character differs from the rest, so a name
        // cut short by even one character does not compare equal.
        const QString longName = QString(100, QChar(0xAC00)) + QStringLiteral("끝");
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO categories (code, name, display_order) VALUES "
                           "(-1, '%1', 50)")
                .arg(longName)));
        m_doc.LoadCategories();
        QCOMPARE(int(m_doc.m_arrCategory.size()), 12);
        // The stored -1 comes back as an unsigned 16-bit value, 65535. Display order 50 puts the
        // row last, at index 11.
        QCOMPARE(m_doc.m_arrCategory[11].nCode, 65535);
        QCOMPARE(m_doc.m_arrCategory[11].strName, longName);

        // Look-ups take the first category with the code (the database
        // keeps codes unique; a table from elsewhere may not).
        m_doc.m_arrCategory.push_back({12, QStringLiteral("두번째 치킨")});
        QCOMPARE(GetCategoryName(12), QStringLiteral("치킨"));
        QCOMPARE(GetCategoryName(3), QStringLiteral("카페/디저트"));
        QCOMPARE(GetCategoryName(65535), longName);
        // The row was stored as -1 but the table holds 65535, so -1 finds nothing and yields an
        // empty name, as an unknown code does.
        QCOMPARE(GetCategoryName(-1), QString());
        QCOMPARE(GetCategoryName(999), QString());

        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("DELETE FROM categories WHERE display_order >= 50")));
        // The reload also drops the second category 12, which was added in memory and never
        // reached the database.
        m_doc.LoadCategories();
        QCOMPARE(int(m_doc.m_arrCategory.size()), 11);
    }

    void failureKeepsTheTableAndDoesNotReconnect()
    {
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("ALTER FUNCTION bp_InitCategory() RENAME TO bp_InitCategory_gone")));
        const uint64_t generation = ApplicationSession().Generation();
        {
            MessageBoxRecorder boxes;
            QVERIFY(m_doc.OnNewDocument()); // the console goes on without categories
            QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("ERROR - bp_InitCategory")});
            QCOMPARE(boxes.Boxes()[0].caption, ApplicationTitle());
            QCOMPARE(boxes.Boxes()[0].buttons, MsgButtons::Ok);
            QCOMPARE(boxes.Boxes()[0].icon, MsgIcon::None);
        }
        QCOMPARE(ApplicationSession().Generation(), generation);
        QCOMPARE(int(m_doc.m_arrCategory.size()), 11);
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("ALTER FUNCTION bp_InitCategory_gone() RENAME TO bp_InitCategory")));

        // A closed session fails the same way, and a fresh document then has
        // no categories at all.
        ApplicationSession().DisconnectDatabase();
        CTolvaneDoc fresh;
        {
            MessageBoxRecorder boxes;
            fresh.LoadCategories();
            QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("ERROR - bp_InitCategory")});
        }
        QVERIFY(fresh.m_arrCategory.empty());
        QVERIFY(TestSessionHandle::Connection(ApplicationSession()) ==
                SQL_NULL_HDBC); // not reopened
        ApplicationSession().ConnectDatabase();
        QVERIFY(ApplicationSession().IsConnected());
    }

    // Filling replaces what the box held: the old item goes, and one leading item plus 11
    // categories make 12. Each category's code is kept as its item's data.
    void chooserFilling()
    {
        m_doc.LoadCategories();
        QComboBox combo;
        combo.addItem(QStringLiteral("old item"), 77);
        FillCategoryChooser(combo, QStringLiteral("전체"));
        QCOMPARE(combo.count(), 12);
        QCOMPARE(combo.currentIndex(), 0);
        QCOMPARE(combo.itemText(0), QStringLiteral("전체"));
        // The leading item carries 0, which is none of the demo codes, so it can be told from a
        // real category.
        QCOMPARE(combo.itemData(0).toInt(), 0);
        for (int i = 0; i < 11; ++i) {
            QCOMPARE(combo.itemText(i + 1), QString::fromUtf8(kDemoNames[i]));
            QCOMPARE(combo.itemData(i + 1).toInt(), kDemoCodes[i]);
        }

        // With an empty table passed in, the leading item alone remains.
        FillCategoryChooser(combo, QStringLiteral("선택"), CategoryTable());
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.currentText(), QStringLiteral("선택"));
    }

    void fixedLists()
    {
        // Stored rows keep these positions, so every text and its place count.
        const QStringList kinds{"메인광고", "메인팝업", "카테고리팝업"};
        const QStringList regions{"서울/경기/인천", "세종특별자치시", "대전광역시",    "대구광역시",
                                  "울산광역시",     "부산광역시",     "광주광역시",    "강원도",
                                  "충청북도",       "충청남도",       "경상북도",      "경상남도",
                                  "전라북도",       "전라남도",       "제주특별자치도"};
        QCOMPARE(QStringList(g_strAdKind.begin(), g_strAdKind.end()), kinds);
        QCOMPARE(QStringList(g_strRegion.begin(), g_strRegion.end()), regions);
        // Runs one step past both ends of the three kinds. QStringList::value gives an empty
        // string for -1 and 3, so AdKindName must do the same.
        for (int kind = -1; kind <= 3; ++kind)
            QCOMPARE(AdKindName(kind), kinds.value(kind));
    }
};

// QComboBox is a widget and needs a full application object, which the guiless main would not
// create.
QTEST_MAIN(TestCategories)
#include "tst_categories.moc"
