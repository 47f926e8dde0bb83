#include "core/ChangeHistoryText.h"

#include "core/Formatting.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLatin1StringView>
#include <QStringList>
#include <array>
#include <vector>

namespace {

// The console's word for a table and the column with the row's own code. Values leaves that column
// out, since Target names the row by its code.
struct TableWords
{
    QLatin1StringView table;
    QString label;
    QLatin1StringView codeColumn;
};

const std::array<TableWords, 9>& Tables()
{
    // The size is part of the type, so a new table needs the number raised here and in the return
    // type.
    static const std::array<TableWords, 9> tables{{
        {QLatin1StringView("shops"), QStringLiteral("업체"), QLatin1StringView("shop_code")},
        {QLatin1StringView("power_links"), QStringLiteral("파워링크"),
         QLatin1StringView("power_link_code")},
        {QLatin1StringView("menu_groups"), QStringLiteral("메뉴 그룹"),
         QLatin1StringView("group_code")},
        {QLatin1StringView("menus"), QStringLiteral("메뉴"), QLatin1StringView("menu_code")},
        {QLatin1StringView("events"), QStringLiteral("광고"), QLatin1StringView("event_code")},
        {QLatin1StringView("customers"), QStringLiteral("고객"),
         QLatin1StringView("customer_code")},
        {QLatin1StringView("point_movements"), QStringLiteral("적립금"),
         QLatin1StringView("movement_code")},
        {QLatin1StringView("cash_movements"), QStringLiteral("충전금"),
         QLatin1StringView("movement_code")},
        {QLatin1StringView("bad_customers"), QStringLiteral("불량고객"),
         QLatin1StringView("registration_code")},
    }};
    return tables;
}

const TableWords* FindTable(const QString& table)
{
    // The match is exact, upper and lower case included. The pointer stays valid after the call
    // because the array is static.
    for (const TableWords& words : Tables())
        if (table == words.table)
            return &words;
    return nullptr;
}

// How a value is written. Won acts on numbers and Time on texts; a value of another JSON type is
// shown as it would be with Plain.
enum class Shown
{
    Plain,
    Won,  // digits grouped by three
    Time, // "yyyy-MM-dd HH:mm:ss"
};

struct Column
{
    QLatin1StringView key;
    QString label;
    Shown shown;
};

// Every recorded column, in the order of the forms, the codes of the rows it
// belongs to last; a column unknown here (one added later) follows under its
// own name.
const std::vector<Column>& Columns()
{
    static const std::vector<Column> columns{
        {QLatin1StringView("shop_name"), QStringLiteral("상호"), Shown::Plain},
        {QLatin1StringView("customer_name"), QStringLiteral("고객명"), Shown::Plain},
        {QLatin1StringView("owner"), QStringLiteral("대표자"), Shown::Plain},
        {QLatin1StringView("phone"), QStringLiteral("전화번호"), Shown::Plain},
        {QLatin1StringView("mobile"), QStringLiteral("핸드폰"), Shown::Plain},
        {QLatin1StringView("category_code"), QStringLiteral("카테고리"), Shown::Plain},
        {QLatin1StringView("fee"), QStringLiteral("수수료"), Shown::Plain},
        {QLatin1StringView("fee_unit"), QStringLiteral("수수료 단위"), Shown::Plain},
        {QLatin1StringView("points"), QStringLiteral("고객적립"), Shown::Plain},
        {QLatin1StringView("points_unit"), QStringLiteral("고객적립 단위"), Shown::Plain},
        {QLatin1StringView("content_fee"), QStringLiteral("컨텐츠이용료"), Shown::Won},
        {QLatin1StringView("address"), QStringLiteral("주소"), Shown::Plain},
        {QLatin1StringView("email"), QStringLiteral("이메일"), Shown::Plain},
        {QLatin1StringView("homepage"), QStringLiteral("홈페이지"), Shown::Plain},
        {QLatin1StringView("ad_text"), QStringLiteral("광고문구"), Shown::Plain},
        {QLatin1StringView("image_url"), QStringLiteral("이미지 URL"), Shown::Plain},
        {QLatin1StringView("map_y"), QStringLiteral("위도"), Shown::Plain},
        {QLatin1StringView("map_x"), QStringLiteral("경도"), Shown::Plain},
        {QLatin1StringView("title"), QStringLiteral("제목및문구"), Shown::Plain},
        {QLatin1StringView("body_text"), QStringLiteral("문구"), Shown::Plain},
        {QLatin1StringView("kind"), QStringLiteral("구분"), Shown::Plain},
        {QLatin1StringView("region"), QStringLiteral("지역"), Shown::Plain},
        {QLatin1StringView("priority"), QStringLiteral("우선순위"), Shown::Plain},
        {QLatin1StringView("group_name"), QStringLiteral("그룹명"), Shown::Plain},
        {QLatin1StringView("group_order"), QStringLiteral("순서"), Shown::Plain},
        {QLatin1StringView("menu_number"), QStringLiteral("순서"), Shown::Plain},
        {QLatin1StringView("menu_name"), QStringLiteral("메뉴명"), Shown::Plain},
        {QLatin1StringView("price"), QStringLiteral("금액"), Shown::Won},
        {QLatin1StringView("image_file"), QStringLiteral("사진"), Shown::Plain},
        {QLatin1StringView("start_at"), QStringLiteral("시작일"), Shown::Time},
        {QLatin1StringView("end_at"), QStringLiteral("종료일"), Shown::Time},
        {QLatin1StringView("advertise"), QStringLiteral("광고여부"), Shown::Plain},
        {QLatin1StringView("ad_order"), QStringLiteral("광고번호"), Shown::Plain},
        {QLatin1StringView("amount"), QStringLiteral("금액"), Shown::Won},
        {QLatin1StringView("balance"), QStringLiteral("잔액"), Shown::Won},
        {QLatin1StringView("reason"), QStringLiteral("사유"), Shown::Plain},
        {QLatin1StringView("memo"), QStringLiteral("메모"), Shown::Plain},
        {QLatin1StringView("moved_at"), QStringLiteral("일시"), Shown::Time},
        {QLatin1StringView("called_at"), QStringLiteral("일시"), Shown::Time},
        {QLatin1StringView("paid_at"), QStringLiteral("일시"), Shown::Time},
        {QLatin1StringView("use_count"), QStringLiteral("이용횟수"), Shown::Plain},
        {QLatin1StringView("point_balance"), QStringLiteral("적립금"), Shown::Won},
        {QLatin1StringView("cash_balance"), QStringLiteral("충전금"), Shown::Won},
        {QLatin1StringView("registered_at"), QStringLiteral("등록일"), Shown::Time},
        {QLatin1StringView("last_used_at"), QStringLiteral("최근이용일"), Shown::Time},
        {QLatin1StringView("updated_at"), QStringLiteral("수정일"), Shown::Time},
        {QLatin1StringView("released_at"), QStringLiteral("해제일"), Shown::Time},
        {QLatin1StringView("deleted_at"), QStringLiteral("삭제일"), Shown::Time},
        {QLatin1StringView("group_code"), QStringLiteral("그룹코드"), Shown::Plain},
        {QLatin1StringView("shop_code"), QStringLiteral("업체코드"), Shown::Plain},
        {QLatin1StringView("customer_code"), QStringLiteral("고객코드"), Shown::Plain},
    };
    return columns;
}

// The value's JSON type decides first and `shown` only refines it, so a column whose type differs
// from the expected one is still written out.
QString ShownValue(const QJsonValue& value, Shown shown)
{
    // An empty text and none at all read the same to the operator.
    if (value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty()))
        return QStringLiteral("(없음)");
    if (value.isDouble()) {
        // Whole numbers pass through a double exactly up to 2^53. With Won, 1234567 is grouped by
        // three; otherwise its digits are written as they are.
        const auto number = qint64(value.toDouble());
        return shown == Shown::Won ? FormatThousands(number) : QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("예") : QStringLiteral("아니오");
    // A time needs at least 19 characters and only its "T" is replaced, so whatever follows the
    // seconds stays: "2025-01-01T09:30:00.123" becomes "2025-01-01 09:30:00.123".
    QString text = value.toString();
    // JSON writes a time as "2025-01-01T09:30:00".
    if (shown == Shown::Time && text.size() >= 19 && text.at(10) == QLatin1Char('T'))
        text[10] = QLatin1Char(' ');
    return text;
}

// The business times the database keeps twice: as the service's wall-clock
// time and as the moment. The moment is shown, in the console's local time,
// under the wall-clock time's label; a row written before the moments were
// kept has only its wall-clock time.
struct MomentTwin
{
    QLatin1StringView wall;
    QLatin1StringView moment;
};

constexpr std::array<MomentTwin, 6> kMomentTwins{{
    {QLatin1StringView("moved_at"), QLatin1StringView("moved_moment")},
    {QLatin1StringView("called_at"), QLatin1StringView("called_moment")},
    {QLatin1StringView("paid_at"), QLatin1StringView("paid_moment")},
    {QLatin1StringView("registered_at"), QLatin1StringView("registered_moment")},
    {QLatin1StringView("released_at"), QLatin1StringView("released_moment")},
    {QLatin1StringView("last_used_at"), QLatin1StringView("last_used_moment")},
}};

void ShowMomentsInLocalTime(QJsonObject& values)
{
    for (const MomentTwin& twin : kMomentTwins) {
        const auto found = values.constFind(twin.moment);
        if (found == values.constEnd())
            continue;
        const QJsonValue moment = *found;
        values.remove(twin.moment);
        // JSON writes a moment with its offset: "2027-01-04T12:07:00.123456+00:00".
        const QDateTime when = QDateTime::fromString(moment.toString(), Qt::ISODateWithMs);
        if (when.isValid())
            values.insert(twin.wall,
                          when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    }
}

} // namespace

namespace ChangeHistoryText {

QJsonObject Side(const QString& json)
{
    // Text that does not parse gives a null document, and object() of that, or of a JSON array, is
    // empty. The caller gets an object without keys and no error.
    return json.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(json.toUtf8()).object();
}

QString Operator(const QString& operatorId, const QString& databaseUser)
{
    // The recorded operator wins. Without one, the text says that the operator is unknown and
    // names the database user instead.
    if (!operatorId.isEmpty())
        return operatorId;
    return QStringLiteral("알 수 없음 (DB %1)").arg(databaseUser);
}

QString Target(const QString& table, int rowCode)
{
    const TableWords* words = FindTable(table);
    // Row 12 of "shops" reads "업체 12"; a table without a label keeps its own name, as in "coupons
    // 12".
    return QStringLiteral("%1 %2").arg(words ? words->label : table).arg(rowCode);
}

QString Action(const QString& table, const QString& action, const QJsonObject& after)
{
    if (action == QLatin1String("insert")) {
        // A new row in a movement table stands for a changed balance, so it gets a word of its own
        // instead of the one for a registration.
        if (table == QLatin1String("point_movements") || table == QLatin1String("cash_movements"))
            return QStringLiteral("변동");
        return QStringLiteral("등록");
    }
    if (action == QLatin1String("delete"))
        return QStringLiteral("삭제");
    // An action other than the three known ones is shown as recorded. Below this line the action
    // is an update.
    if (action != QLatin1String("update"))
        return action;
    // A shop is deleted, and a bad customer released, by a stamp on the row.
    const auto stamped = [&](QLatin1StringView key) {
        // The key must be there and hold a value: a row recorded with "deleted_at": null was not
        // deleted, and its update reads as an ordinary one.
        return after.contains(key) && !after.value(key).isNull();
    };
    if (table == QLatin1String("shops") && stamped(QLatin1StringView("deleted_at")))
        return QStringLiteral("삭제");
    if (table == QLatin1String("bad_customers") && stamped(QLatin1StringView("released_at")))
        return QStringLiteral("해제");
    return QStringLiteral("수정");
}

QString Values(const QString& table, QJsonObject values)
{
    if (const TableWords* words = FindTable(table))
        values.remove(words->codeColumn);
    ShowMomentsInLocalTime(values);
    QStringList parts;
    for (const Column& column : Columns()) {
        const auto found = values.constFind(column.key);
        if (found == values.constEnd())
            continue;
        parts << QStringLiteral("%1: %2").arg(column.label, ShownValue(*found, column.shown));
        values.remove(column.key);
    }
    // What is left has no label of the console's (QJsonObject keeps its keys
    // sorted).
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        parts << QStringLiteral("%1: %2").arg(it.key(), ShownValue(it.value(), Shown::Plain));
    return parts.join(QStringLiteral(", "));
}

} // namespace ChangeHistoryText
