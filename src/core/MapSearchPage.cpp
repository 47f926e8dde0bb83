#include "core/MapSearchPage.h"

#include "core/Formatting.h"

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

// A value after the first colon at or after `from`: it starts `skip`
// characters after the colon (the colon, a blank and, for a quoted value,
// the opening quote) and runs up to `valueEnd`; without a `valueEnd` after
// it, it reads as empty text. Nothing when no colon follows.
std::optional<Value> ReadValue(const QString& page, qsizetype from, qsizetype skip,
                               const QString& valueEnd)
{
    const qsizetype colon = page.indexOf(kColon, from);
    if (colon < 0)
        return std::nullopt;
    Value value{colon + skip, QString()};
    const qsizetype end = value.start < page.size() ? page.indexOf(valueEnd, value.start) : -1;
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
    while (item >= 0) {
        // An item's markers are those before the next item's: a result that
        // lacks a field must not take the next result's.
        const qsizetype next = page.indexOf(kItem, item + kItem.size());
        const auto inItem = [next](qsizetype position) {
            return position >= 0 && (next < 0 || position < next);
        };
        // Markers are also compared with the end of the data block; -1 when
        // the page has none, which puts every marker "after" it.
        const qsizetype end = page.indexOf(kEnd, item);
        const qsizetype name = page.indexOf(kName, item);
        if (!inItem(name))
            break;
        qsizetype address = page.indexOf(kFullAddress, name);
        if (!inItem(address) || address > end)
            address = page.indexOf(kAddress, name);
        if (!inItem(address))
            break;

        const std::optional<Value> oldAddress = ReadValue(page, address, 3, kValueEnd);
        if (!oldAddress)
            break;
        MapSearchResult result;
        result.m_strOldAddress = oldAddress->text;
        qsizetype position = oldAddress->start;

        const qsizetype road = page.indexOf(kRoadAddress, position);
        if (inItem(road) && road <= end) {
            const std::optional<Value> roadAddress = ReadValue(page, road, 3, kValueEnd);
            if (!roadAddress)
                break;
            result.m_strNewAddress = roadAddress->text;
            position = roadAddress->start;
        }

        const qsizetype xMarker = page.indexOf(kX, position);
        const std::optional<Value> x =
            inItem(xMarker) ? ReadValue(page, xMarker, 3, kValueEnd) : std::nullopt;
        if (!x)
            break;
        const qsizetype yMarker = page.indexOf(kY, x->start);
        const std::optional<Value> y =
            inItem(yMarker) ? ReadValue(page, yMarker, 3, kValueEnd) : std::nullopt;
        if (!y)
            break;
        position = y->start;
        result.m_nMapX = Millionths(TextToFloat(x->text));
        result.m_nMapY = Millionths(TextToFloat(y->text));

        // A result that has only a road address carries it in the address
        // field and says so with the flag.
        const qsizetype flagMarker = page.indexOf(kNewAddressFlag, position);
        const std::optional<Value> flag =
            inItem(flagMarker) ? ReadValue(page, flagMarker, 2, kFlagEnd) : std::nullopt;
        if (flag) {
            position = flag->start;
            if (flag->text == QLatin1String("true") && result.m_strNewAddress.isEmpty())
                std::swap(result.m_strOldAddress, result.m_strNewAddress);
        }

        results.push_back(std::move(result));
        item = page.indexOf(kItem, position);
    }
    return results;
}
