// The shared text and number helpers and the timestamp conversion, each
// against one table of cases.
#include "core/Formatting.h"
#include "core/Timestamps.h"

#include <QtTest>
#include <climits>

namespace {

// The casts do no range check, so the cases can hold a month 13 or a year -5. Year is the one
// signed field of the struct. The fraction is in billionths of a second, so 999000000 is 999 ms.
SQL_TIMESTAMP_STRUCT Timestamp(int year, int month, int day, int hour, int minute, int second,
                               unsigned fraction = 0)
{
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = SQLSMALLINT(year);
    ts.month = SQLUSMALLINT(month);
    ts.day = SQLUSMALLINT(day);
    ts.hour = SQLUSMALLINT(hour);
    ts.minute = SQLUSMALLINT(minute);
    ts.second = SQLUSMALLINT(second);
    ts.fraction = fraction;
    return ts;
}

} // namespace

// The tests share no state. Each walks a table of inputs and expected results, and the first row
// that differs ends that test with a message showing the input and what came out.
class TestFormatting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sign does not count as a digit: -999 stays without a comma and -1000 gets one. INT_MIN
    // is in the table because its positive value does not fit an int, so negating it first would
    // overflow.
    void formatThousands()
    {
        const struct
        {
            int n;
            const char* expected;
        } cases[] = {
            {0, "0"},
            {999, "999"},
            {1000, "1,000"},
            {1234567, "1,234,567"},
            {100000, "100,000"},
            {-1, "-1"},
            {-999, "-999"},
            {-1000, "-1,000"},
            {-1234, "-1,234"},
            {INT_MAX, "2,147,483,647"},
            {INT_MIN, "-2,147,483,648"},
        };
        for (const auto& c : cases)
            QVERIFY2(FormatThousands(c.n) == QLatin1String(c.expected),
                     qPrintable(QStringLiteral("%1 gave %2").arg(c.n).arg(FormatThousands(c.n))));
    }

    // Separators are dropped before the grouping, then the last four digits are split off and the
    // area code is taken from the front. "(031)123-4567" becomes 0311234567 and then 031-123-4567.
    // Length alone does not decide: 01012345678 and 05051234567 both have eleven digits but split
    // 3-4-4 and 4-3-4. Four digits or fewer, and twelve, stay without a dash.
    void formatPhoneNumber()
    {
        const struct
        {
            const char* text;
            const char* expected;
        } cases[] = {
            {"0212345678", "02-1234-5678"},   // Seoul, eight digits
            {"021234567", "02-123-4567"},     // Seoul, seven digits
            {"01012345678", "010-1234-5678"}, // mobile
            {"0311234567", "031-123-4567"},   // three-digit area code, ten characters
            {"05051234567", "0505-123-4567"}, // four-digit prefix
            {"12345678", "1234-5678"},        // no area code
            {"12345", "1-2345"},
            {"010-1234-5678", "010-1234-5678"}, // already formatted
            {"(031)123-4567", "031-123-4567"},
            {"02)123-4567", "02-123-4567"},
            {"1,234-5678", "1234-5678"},
            {"1234", "1234"},
            {"123456789012", "123456789012"}, // twelve digits: no dash
            {"", ""},
        };
        for (const auto& c : cases) {
            const QString result = FormatPhoneNumber(QString::fromUtf8(c.text));
            QVERIFY2(result == QLatin1String(c.expected),
                     qPrintable(QStringLiteral("%1 gave %2").arg(c.text, result)));
        }
    }

    // Blanks, commas and minus signs are taken out before the digits are read, and a leading minus
    // sets the sign. So "- 5" gives -5, while "1-2" gives 12. Reading stops at the first character
    // that is no digit, and a text without a number gives 0.
    void textToInt()
    {
        const struct
        {
            const char* text;
            // Too large a number stops at the limit before the sign is applied, so the lowest
            // result expected here is -INT_MAX, not INT_MIN.
            int expected;
        } cases[] = {
            {"1,234", 1234},
            {"-1,234", -1234},
            {"  12  ", 12},
            {"\t7\n", 7},
            {"(12)", 0}, // the opening bracket stays and stops the number
            {"", 0},
            {"1,000원", 1000},
            {"abc", 0},
            {"12abc", 12},
            {"+5", 5},
            {"- 5", -5},
            {"1-2", 12}, // every "-" goes, only a leading one negates
            {"99999999999", INT_MAX},
            {"-99999999999", -INT_MAX},
        };
        for (const auto& c : cases) {
            const int result = TextToInt(QString::fromUtf8(c.text));
            QVERIFY2(result == c.expected,
                     qPrintable(QStringLiteral("\"%1\" gave %2").arg(c.text).arg(result)));
        }
    }

    // Follows the same rules as the whole numbers for commas, blanks, brackets and trailing text,
    // and adds a decimal point and an exponent.
    void textToFloat()
    {
        const struct
        {
            const char* text;
            // Held as float so that the exact comparison below works: the literal and the result
            // round to the same single-precision value. A double here would differ for
            // 127.0276543.
            float expected;
        } cases[] = {
            {"127.0276543", 127.0276543f},
            {"-1,234.5", -1234.5f},
            {" 2.5 ", 2.5f},
            {"3.14abc", 3.14f},
            {".5", 0.5f},
            {"1e3", 1000.0f},
            {"1e", 1.0f}, // an exponent without digits is not part of the number
            {"(1.5)", 0.0f},
            {"abc", 0.0f},
            {"", 0.0f},
        };
        for (const auto& c : cases) {
            const float result = TextToFloat(QString::fromUtf8(c.text));
            // Ten digits in the message, because the default six would print two neighbouring
            // floats alike.
            QVERIFY2(
                result == c.expected,
                qPrintable(
                    QStringLiteral("\"%1\" gave %2").arg(c.text).arg(double(result), 0, 'g', 10)));
        }
        // The result is held in single precision: the digits past the
        // seventh are gone.
        QVERIFY(double(TextToFloat(QStringLiteral("127.0276543"))) != 127.0276543);
    }

    // Each field is first brought into its own range, with years held to 1971 through 2099, and
    // the day is then cut to the length of the month. The order matters: 29 February 1968 first
    // moves to 1971, and since that year has no leap day, the day becomes 28. In the same way
    // 2020-13-40 25:75:60 ends as 2020-12-31 23:59:59.
    void timestamps()
    {
        const struct
        {
            const char* name;
            SQL_TIMESTAMP_STRUCT ts;
            // Built without a time zone, so these are local times.
            QDateTime expected;
        } cases[] = {
            {"all zero (NULL column)", SQL_TIMESTAMP_STRUCT{}, QDateTime({1971, 1, 1}, {0, 0})},
            {"ordinary, fraction ignored", Timestamp(2024, 2, 29, 13, 45, 10, 999000000),
             QDateTime({2024, 2, 29}, {13, 45, 10})},
            {"year too early", Timestamp(1900, 5, 6, 7, 8, 9), QDateTime({1971, 5, 6}, {7, 8, 9})},
            {"negative year", Timestamp(-5, 5, 6, 7, 8, 9), QDateTime({1971, 5, 6}, {7, 8, 9})},
            {"year too late", Timestamp(2150, 12, 31, 23, 59, 59),
             QDateTime({2099, 12, 31}, {23, 59, 59})},
            {"fields too high", Timestamp(2020, 13, 40, 25, 75, 60),
             QDateTime({2020, 12, 31}, {23, 59, 59})},
            {"month and day zero", Timestamp(2020, 0, 0, 0, 0, 0), QDateTime({2020, 1, 1}, {0, 0})},
            {"leap day moved to a common year", Timestamp(1968, 2, 29, 12, 0, 0),
             QDateTime({1971, 2, 28}, {12, 0})},
            {"day past the month's end", Timestamp(2023, 4, 31, 8, 0, 0),
             QDateTime({2023, 4, 30}, {8, 0})},
        };
        for (const auto& c : cases) {
            // The two conversions must agree on every row, so both run against the same table.
            for (const auto& convert : {TimestampToTime, TimestampToDateTime}) {
                const QDateTime result = convert(c.ts);
                // Comparing two QDateTime values compares moments, not how they are expressed. A
                // UTC result could pass on a machine whose local time is UTC, hence the separate
                // look at the time spec.
                QVERIFY2(
                    result == c.expected && result.timeSpec() == Qt::LocalTime,
                    qPrintable(
                        QStringLiteral("%1 gave %2").arg(c.name, result.toString(Qt::ISODate))));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestFormatting)
#include "tst_formatting.moc"
