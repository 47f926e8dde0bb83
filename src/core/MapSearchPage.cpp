#include "core/MapSearchPage.h"

#include "core/Formatting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString kScriptStart = QStringLiteral("requirejs(['search']");
const QString kScriptStartOld = QStringLiteral("function(search)");
const QString kItem = QStringLiteral("\"index\":");
const QString kEnd = QStringLiteral("};");
const QString kName = QStringLiteral("name");
const QString kFullAddress = QStringLiteral("\"fullAddress\"");
const QString kAddress = QStringLiteral("\"address\"");
const QString kRoadAddress = QStringLiteral("\"roadAddress\"");
const QString kX = QStringLiteral("\"x\":");
const QString kY = QStringLiteral("\"y\":");
const QString kNewAddressFlag = QStringLiteral("\"isNewAddress\":");
const QString kColon = QStringLiteral(":");
const QString kValueEnd = QStringLiteral("\",");
const QString kFlagEnd = QStringLiteral(",");

struct Value
{
    qsizetype start; // where the value's text begins in the page
    QString text;
};

// The first `marker` that starts at or after `from` and before `limit` (-1:
// the end of the page), or -1. Every search of an item stops at the next
// item: a search that ran on to the end of the page for each item made a
// large page take minutes.
qsizetype Find(const QString& page, const QString& marker, qsizetype from, qsizetype limit)
{
    const qsizetype stop =
        limit < 0 ? page.size() : std::min(page.size(), limit + marker.size() - 1);
    if (from < 0 || from >= stop)
        return -1;
    return QStringView(page).left(stop).indexOf(marker, from);
}

// A value after the first colon at or after `from`: it starts `skip`
// characters after the colon (the colon, a blank and, for a quoted value,
// the opening quote) and runs up to `valueEnd`; without a `valueEnd` after
// it, it reads as empty text. Nothing when no colon follows. Neither may lie
// at or past `limit`.
std::optional<Value> ReadValue(const QString& page, qsizetype from, qsizetype skip,
                               const QString& valueEnd, qsizetype limit)
{
    const qsizetype colon = Find(page, kColon, from, limit);
    if (colon < 0)
        return std::nullopt;
    Value value{colon + skip, QString()};
    const qsizetype end = Find(page, valueEnd, value.start, limit);
    if (end >= 0)
        value.text = page.mid(value.start, end - value.start);
    return value;
}

// Millionths of a coordinate: the single-precision value multiplied in
// double precision and truncated toward zero; values beyond int saturate.
int Millionths(float coordinate)
{
    const double product = 1000000.0 * double(coordinate);
    if (std::isnan(product))
        return 0;
    if (product >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (product <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(product);
}

} // namespace

QString MapSearchPageText(const QByteArray& body)
{
    return QString::fromUtf8(body.constData(), qstrnlen(body.constData(), body.size()));
}

std::vector<MapSearchResult> ReadMapSearchPage(const QString& page)
{
    std::vector<MapSearchResult> results;
    qsizetype start = page.indexOf(kScriptStart);
    if (start < 0)
        start = page.indexOf(kScriptStartOld);
    if (start < 0)
        return results;

    qsizetype item = page.indexOf(kItem, start);
    // The end of the data block: the first End marker at or after the item.
    // Items only move forward, so it is looked for again only once an item
    // lies past it; -1 when the rest of the page has none, which puts every
    // marker "after" it.
    qsizetype end = item >= 0 ? page.indexOf(kEnd, item) : -1;
    while (item >= 0) {
        // An item's markers are those before the next item's: a result that
        // lacks a field must not take the next result's.
        const qsizetype next = page.indexOf(kItem, item + kItem.size());
        if (end >= 0 && end < item)
            end = page.indexOf(kEnd, item);
        const qsizetype name = Find(page, kName, item, next);
        if (name < 0)
            break;
        qsizetype address = Find(page, kFullAddress, name, next);
        if (address < 0 || address > end)
            address = Find(page, kAddress, name, next);
        if (address < 0)
            break;

        const std::optional<Value> oldAddress = ReadValue(page, address, 3, kValueEnd, next);
        if (!oldAddress)
            break;
        MapSearchResult result;
        result.m_strOldAddress = oldAddress->text;
        qsizetype position = oldAddress->start;

        const qsizetype road = Find(page, kRoadAddress, position, next);
        if (road >= 0 && road <= end) {
            const std::optional<Value> roadAddress = ReadValue(page, road, 3, kValueEnd, next);
            if (!roadAddress)
                break;
            result.m_strNewAddress = roadAddress->text;
            position = roadAddress->start;
        }

        const qsizetype xMarker = Find(page, kX, position, next);
        const std::optional<Value> x =
            xMarker >= 0 ? ReadValue(page, xMarker, 3, kValueEnd, next) : std::nullopt;
        if (!x)
            break;
        const qsizetype yMarker = Find(page, kY, x->start, next);
        const std::optional<Value> y =
            yMarker >= 0 ? ReadValue(page, yMarker, 3, kValueEnd, next) : std::nullopt;
        if (!y)
            break;
        position = y->start;
        result.m_nMapX = Millionths(TextToFloat(x->text));
        result.m_nMapY = Millionths(TextToFloat(y->text));

        // A result that has only a road address carries it in the address
        // field and says so with the flag.
        const qsizetype flagMarker = Find(page, kNewAddressFlag, position, next);
        const std::optional<Value> flag =
            flagMarker >= 0 ? ReadValue(page, flagMarker, 2, kFlagEnd, next) : std::nullopt;
        if (flag) {
            position = flag->start;
            if (flag->text == QLatin1String("true") && result.m_strNewAddress.isEmpty())
                std::swap(result.m_strOldAddress, result.m_strNewAddress);
        }

        results.push_back(std::move(result));
        // The next item is the first after the reading position, which a
        // value's skipped characters may carry past `next`.
        item = next < 0 || position <= next ? next : page.indexOf(kItem, position);
    }
    return results;
}
