// Reading the map search's result page, and the encoding of its query.
#include "core/HttpsClient.h"
#include "core/MapSearchPage.h"
#include "core/MapSearchRequest.h"
#include "core/UrlEncode.h"

#include <QtTest>

namespace {

// Fixture pieces in the layout of the service's result page: a script whose
// data object holds one JSON object per result.
QString Field(const QString& name, const QString& value)
{
    // Each field ends in a comma and a blank, so fields can be put together by plain
    // concatenation. The value goes in as it stands, without escaping, which lets a case plant
    // marker characters inside an address.
    return QStringLiteral("\"%1\": \"%2\", ").arg(name, value);
}

QString Coordinates(const QString& x, const QString& y)
{
    return Field(QStringLiteral("x"), x) + Field(QStringLiteral("y"), y);
}

// The value is written bare, without quotes, unlike the other fields, so a case can tell true from
// True.
QString Flag(const QString& value)
{
    return QStringLiteral("\"isNewAddress\": %1, ").arg(value);
}

// The index fills both places marked %1, so Item(1, fields) starts with index 1 and the name 장소1.
// The closing type field takes up the trailing comma that the last of the given fields leaves.
QString Item(int index, const QString& fields)
{
    return QStringLiteral("{\"index\": %1, \"name\": \"장소%1\", %2\"type\": \"place\"}")
        .arg(index)
        .arg(fields);
}

// The head holds two possible script starts, the requirejs call and the bare function(search). The
// cases below remove one or both to see which of them the reader accepts. It stops inside the open
// list, so items can follow directly.
const QString kHead = QStringLiteral("<html><body><script>requirejs(['search'], "
                                     "function(search) { var data = {\"list\": [");
// The }; here is the End marker the cases speak of. Text added after Page(...) therefore lies
// behind the marker, and a page built from kHead without kTail has none.
const QString kTail = QStringLiteral("]};\nsearch.init(data); });</script></body></html>");

QString Page(const QStringList& items)
{
    return kHead + items.join(QStringLiteral(", ")) + kTail;
}

// A basic result: old address, coordinates, no road address.
QString Plain(int index, const QString& address)
{
    // 127.5 and 37.25 have exact binary forms, so single precision leaves them alone and they read
    // back as 127500000 and 37250000. Rounding is left to the coordinate cases further down.
    return Item(index, Field(QStringLiteral("address"), address) +
                           Coordinates(QStringLiteral("127.5"), QStringLiteral("37.25")) +
                           Flag(QStringLiteral("false")));
}

// Flattens a result to old|x|y|road, so that one string comparison covers all four members. An
// empty address still leaves its bar, which keeps a missing old address distinct from a missing
// road address.
QString Row(const MapSearchResult& result)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(result.m_strOldAddress)
        .arg(result.m_nMapX)
        .arg(result.m_nMapY)
        .arg(result.m_strNewAddress);
}

const QString kOld = QStringLiteral("서울특별시 강남구 역삼동 858");
const QString kRoad = QStringLiteral("서울특별시 강남구 강남대로 396");

} // namespace

class TestMapSearchPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every byte is expected as a percent sign and two capital hex digits, letters and digits
    // included. An encoder that leaves unreserved characters alone would fail here.
    void urlEncodeUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("letters too") << "abc"
                                     << "%61%62%63";
        QTest::newRow("blank") << " "
                               << "%20";
        QTest::newRow("capital, digit") << "A0"
                                        << "%41%30";
        QTest::newRow("reserved characters") << "a&b=c?%/"
                                             << "%61%26%62%3D%63%3F%25%2F";
        // Encoding works on UTF-8 bytes, not on characters: 강 is the three bytes EA B0 95 and
        // gives nine characters of output. The long row below thus expects 300 times 9, or 2700
        // characters.
        QTest::newRow("hangul") << "강남역"
                                << "%EA%B0%95%EB%82%A8%EC%97%AD";
        // Well past the 255 bytes an encoding buffer once held.
        QTest::newRow("long") << QString(300, QChar(0xAC00))
                              << QStringLiteral("%EA%B0%80").repeated(300);
    }

    void urlEncodeUtf8()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(UrlEncodeUtf8(text), encoded);
    }

    void searchPath()
    {
        // An empty query keeps its parameter name and the one after it. A blank becomes %20, not a
        // plus sign.
        QCOMPARE(MapSearchPath(QString()), QByteArray("/search2/search.nhn?query=&sm=hty"));
        QCOMPARE(MapSearchPath(QStringLiteral("a b")),
                 QByteArray("/search2/search.nhn?query=%61%20%62&sm=hty"));
    }

    void readPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("rows"); // old|x|y|road

        // An empty last column means that no road address was read. The coordinates are millionths
        // of a degree: 127.5 becomes 127500000.
        const QString plainRow = QStringLiteral("%1|127500000|37250000|").arg(kOld);

        // Both script starts are taken out while the item itself stays complete, so the empty
        // result comes from the missing start alone.
        QTest::newRow("no script start")
            << Page({Plain(0, kOld)})
                   .remove(QStringLiteral("requirejs(['search'], "))
                   .replace(QStringLiteral("function(search)"), QString())
            << QStringList();
        QTest::newRow("older script start")
            << Page({Plain(0, kOld)}).remove(QStringLiteral("requirejs(['search'], "))
            << QStringList{plainRow};
        // The same item that reads well inside the list must be passed over when it stands ahead
        // of the script start.
        QTest::newRow("items only before the script start")
            << Plain(0, kOld) + kHead + kTail << QStringList();
        QTest::newRow("two results")
            << Page({Plain(0, kOld), Plain(1, QStringLiteral("B"))})
            << QStringList{plainRow, QStringLiteral("B|127500000|37250000|")};

        // Which address is the old-style one.
        QTest::newRow("full address over address")
            << Page({Item(0, Field(QStringLiteral("fullAddress"), kOld) +
                                 Field(QStringLiteral("address"), QStringLiteral("역삼동 858")) +
                                 Coordinates(QStringLiteral("127.5"), QStringLiteral("37.25")))})
            << QStringList{plainRow};
        QTest::newRow("address without full address")
            << Page({Plain(0, kOld)}) << QStringList{plainRow};
        // The End marker bounds the search for the full address. Without that bound, F would win
        // over the item's own address.
        QTest::newRow("full address after the End marker")
            << Page({Plain(0, kOld)}) + Field(QStringLiteral("fullAddress"), QStringLiteral("F"))
            << QStringList{plainRow};
        // Without an End marker the full and road addresses are left out although the item has
        // both, while the address and the coordinates are still read.
        QTest::newRow("no End marker: address, no road address")
            << kHead + Item(0, Field(QStringLiteral("fullAddress"), QStringLiteral("F")) +
                                   Field(QStringLiteral("address"), kOld) +
                                   Field(QStringLiteral("roadAddress"), kRoad) +
                                   Coordinates(QStringLiteral("127.5"), QStringLiteral("37.25")))
            << QStringList{plainRow};

        // The road address.
        QTest::newRow("road address")
            << Page({Item(0, Field(QStringLiteral("address"), kOld) +
                                 Field(QStringLiteral("roadAddress"), kRoad) +
                                 Coordinates(QStringLiteral("127.5"), QStringLiteral("37.25")) +
                                 Flag(QStringLiteral("false")))})
            << QStringList{plainRow + kRoad};
        QTest::newRow("road address after the End marker")
            << Page({Plain(0, kOld)}) + Field(QStringLiteral("roadAddress"), kRoad)
            << QStringList{plainRow};
        // The search for a road address must stop at the end of its own result. Running on would
        // give the first row the second one's road address.
        QTest::newRow("a result without road address keeps the next one's")
            << Page({Plain(0, kOld),
                     Item(1, Field(QStringLiteral("address"), QStringLiteral("B")) +
                                 Field(QStringLiteral("roadAddress"), kRoad) +
                                 Coordinates(QStringLiteral("126.5"), QStringLiteral("36.5")))})
            << QStringList{plainRow, QStringLiteral("B|126500000|36500000|") + kRoad};

        // The new-address flag.
        const QString onlyRoad = QStringLiteral("|127500000|37250000|") + kRoad;
        // Puts a road-style address in the address field, so that the flag and the road field
        // decide in which column it ends up.
        const auto flagged = [](const QString& road, const QString& flag) {
            return Page({Item(0, Field(QStringLiteral("address"), kRoad) +
                                     Field(QStringLiteral("roadAddress"), road) +
                                     Coordinates(QStringLiteral("127.5"), QStringLiteral("37.25")) +
                                     Flag(flag))});
        };
        // A true flag together with an empty road address moves the address to the road column and
        // leaves the old one blank. The next case expects the same when the road field is absent.
        QTest::newRow("flag true, road address empty")
            << flagged(QString(), QStringLiteral("true")) << QStringList{onlyRoad};
        QTest::newRow("flag true, no road address marker")
            << Page({Item(0, Field(QStringLiteral("address"), kRoad) +
                                 Coordinates(QStringLiteral("127.5"), QStringLiteral("37.25")) +
                                 Flag(QStringLiteral("true")))})
            << QStringList{onlyRoad};
        // A road address that is given wins: nothing is moved, even with the flag true.
        QTest::newRow("flag true, road address given")
            << flagged(QStringLiteral("R"), QStringLiteral("true"))
            << QStringList{kRoad + QStringLiteral("|127500000|37250000|R")};
        QTest::newRow("flag True is not true")
            << flagged(QString(), QStringLiteral("True"))
            << QStringList{kRoad + QStringLiteral("|127500000|37250000|")};
        QTest::newRow("flag false") << flagged(QString(), QStringLiteral("false"))
                                    << QStringList{kRoad + QStringLiteral("|127500000|37250000|")};

        // The block ends at the first End marker after each item, not the
        // first after the block's start.
        QTest::newRow("an End marker in an earlier result's value")
            << Page({Plain(0, QStringLiteral("A};")),
                     Item(1, Field(QStringLiteral("address"), QStringLiteral("B")) +
                                 Field(QStringLiteral("roadAddress"), kRoad) +
                                 Coordinates(QStringLiteral("126.5"), QStringLiteral("36.5")))})
            << QStringList{QStringLiteral("A};|127500000|37250000|"),
                           QStringLiteral("B|126500000|36500000|") + kRoad};

        // A changed layout: the rows read before the missing marker stay.
        const QStringList first{plainRow};
        // Reading stops at the first result that lacks a required field. The third result is
        // complete but must not appear, so broken results are not skipped over.
        QTest::newRow("second result without name")
            << Page({Plain(0, kOld),
                     Plain(1, QStringLiteral("B"))
                         .replace(QStringLiteral("\"name\""), QStringLiteral("\"title\"")),
                     Plain(2, QStringLiteral("C"))})
            << first;
        QTest::newRow("second result without address")
            << Page({Plain(0, kOld), Item(1, Coordinates(QStringLiteral("1"), QStringLiteral("2"))),
                     Plain(2, QStringLiteral("C"))})
            << first;
        // The third result has a y of its own. Borrowing it would give B a false position, so B
        // has to be dropped as well.
        QTest::newRow("second result without y")
            << Page({Plain(0, kOld),
                     Item(1, Field(QStringLiteral("address"), QStringLiteral("B")) +
                                 Field(QStringLiteral("x"), QStringLiteral("1"))),
                     Plain(2, QStringLiteral("C"))})
            << first;
        // The y value is closed by a quote and a brace, with no comma after the quote, and reads
        // as 0. The row stays, because the y field itself was found.
        QTest::newRow("value without an end")
            << kHead + QStringLiteral("{\"index\": 0, \"name\": \"n\", \"address\": \"A\", "
                                      "\"x\": \"127.5\", \"y\": \"37.25\"}]}")
            << QStringList{QStringLiteral("A|127500000|0|")};

        // Coordinates: single precision, then millionths truncated toward 0.
        const auto at = [](const QString& x, const QString& y) {
            return Page({Item(0, Field(QStringLiteral("address"), QStringLiteral("A")) +
                                     Coordinates(x, y))});
        };
        // Near 127 neighbouring floats lie about 0.0000076 apart, so 127.0276543 becomes roughly
        // 127.0276566 and is cut to 127027656. Near 37 the step is half as wide, which gives
        // 37497947.
        QTest::newRow("seven decimals lose their last digits")
            << at(QStringLiteral("127.0276543"), QStringLiteral("37.4979462"))
            << QStringList{QStringLiteral("A|127027656|37497947|")}; // exact: 127027654, 37497946
        // The nearest float to 127.1 is about 127.0999985. Truncation then gives 127099998, where
        // rounding a double would give 127100000.
        QTest::newRow("one decimal in single precision")
            << at(QStringLiteral("127.1"), QStringLiteral("37.5"))
            << QStringList{QStringLiteral("A|127099998|37500000|")};
        // -0.0000015 is -1.5 millionths. Cutting toward zero gives -1, while rounding down would
        // give -2.
        QTest::newRow("negative truncates toward zero")
            << at(QStringLiteral("-0.0000015"), QStringLiteral("-37.5"))
            << QStringList{QStringLiteral("A|-1|-37500000|")};
        // Text that is no number counts as 0. 99999 degrees would be 99,999,000,000 millionths,
        // beyond 32 bits, and is held at the largest int.
        QTest::newRow("unreadable and out of range")
            << at(QStringLiteral("abc"), QStringLiteral("99999"))
            << QStringList{QStringLiteral("A|0|2147483647|")};
    }

    void readPage()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, rows);
        QStringList read;
        for (const MapSearchResult& result : ReadMapSearchPage(page))
            read << Row(result);
        // Comparing whole lists checks the number and the order of the results along with their
        // values.
        QCOMPARE(read, rows);
    }

    // A page as large as the body the client accepts, of results of every
    // shape, reads whole: searching from each result to the end of the page
    // once made such a page take minutes.
    void readLargePage()
    {
        const QString road =
            Item(1, Field(QStringLiteral("address"), kOld) +
                        Field(QStringLiteral("roadAddress"), kRoad) +
                        Coordinates(QStringLiteral("127.5"), QStringLiteral("37.25")) +
                        Flag(QStringLiteral("false")));
        const QString full =
            Item(2, Field(QStringLiteral("fullAddress"), kOld) +
                        Coordinates(QStringLiteral("127.5"), QStringLiteral("37.25")));
        const QString onlyRoad =
            Item(3, Field(QStringLiteral("address"), kRoad) +
                        Coordinates(QStringLiteral("127.5"), QStringLiteral("37.25")) +
                        Flag(QStringLiteral("true")));
        // The order must match that of the rows below: the result at position i is compared with
        // row i modulo 4.
        const QStringList shapes{Plain(0, kOld), road, full, onlyRoad};
        const QStringList rows{
            QStringLiteral("%1|127500000|37250000|").arg(kOld),
            QStringLiteral("%1|127500000|37250000|%2").arg(kOld, kRoad),
            QStringLiteral("%1|127500000|37250000|").arg(kOld),
            QStringLiteral("|127500000|37250000|%1").arg(kRoad),
        };
        // The limit comes from a default request, so the page grows or shrinks with the client's
        // own setting.
        const qsizetype limit = HttpsRequest().m_nMaxBodyBytes;
        const qsizetype frame = (kHead + kTail).toUtf8().size();
        QStringList items;
        qsizetype bytes = frame;
        for (int i = 0;; ++i) {
            const QString& shape = shapes[i % shapes.size()];
            // The 2 stands for the comma and blank that join items. The first item has no
            // separator, so the count runs two bytes above the real size and cannot fall short of
            // it.
            bytes += shape.toUtf8().size() + 2;
            // Leaving before the item is added keeps the page within the limit.
            if (bytes > limit)
                break;
            items << shape;
        }
        const QByteArray body = Page(items).toUtf8();
        // The lower bound proves that the page really is near the limit. It holds because one more
        // item, far shorter than 1024 bytes, would have gone over.
        QVERIFY(body.size() <= limit && body.size() > limit - 1024);

        const std::vector<MapSearchResult> results = ReadMapSearchPage(MapSearchPageText(body));
        // The count is checked first, since the loop below runs over the results read and would
        // not notice missing ones.
        QCOMPARE(qsizetype(results.size()), items.size());
        for (size_t i = 0; i < results.size(); ++i)
            QCOMPARE(Row(results[i]), rows[int(i % rows.size())]);
    }

    void pageText()
    {
        // UTF-8 up to the first zero byte.
        QCOMPARE(MapSearchPageText(QByteArray("\xEA\xB0\x80 a\0b", 6)), QStringLiteral("가 a"));
        // An empty body gives empty text, not a failure.
        QCOMPARE(MapSearchPageText(QByteArray()), QString());
    }
};

QTEST_GUILESS_MAIN(TestMapSearchPage)
#include "tst_mapsearchpage.moc"
