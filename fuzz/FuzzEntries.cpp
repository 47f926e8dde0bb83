#include "FuzzEntries.h"

#include "core/DeploymentSettings.h"
#include "core/Formatting.h"
#include "core/MapSearchPage.h"
#include "core/report/ReportRecord.h"
#include "widgets/ReportGrid.h"

#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// ---- map search page ----------------------------------------------------

const QString kItemMarker = QStringLiteral("\"index\":");
// A quote followed by a comma is taken as the end of a value on the page; an address that still
// holds it was cut too late.
const QString kValueEnd = QStringLiteral("\",");

// ---- number and phone helpers -------------------------------------------

// The text without the separators FormatPhoneNumber drops and adds.
QString PhoneDigits(const QString& text)
{
    // Everything else is kept, letters and spaces too, so that a lost or altered character shows
    // up when two results are compared: "(02)123-4567" gives "021234567".
    QString kept;
    for (QChar c : text) {
        if (c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('-') &&
            c != QLatin1Char(','))
            kept.append(c);
    }
    return kept;
}

// ---- settings -----------------------------------------------------------

// The attributes of a connection string as the driver manager and the
// drivers read it: "key=value;" pairs, a value in braces running to the
// first single "}" ("}}" stands for one), up to the first zero character,
// since the string is handed over zero-terminated.
bool ParseConnectionString(QString text, std::vector<std::pair<QString, QString>>* pairs)
{
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    qsizetype i = 0;
    while (i < text.size()) {
        // A key runs to the next '=' whatever lies between: "abc;X=1" is read as the key "abc;X",
        // and leftover text without a '=' fails the parse.
        const qsizetype equals = text.indexOf(QLatin1Char('='), i);
        if (equals < 0)
            return false;
        const QString key = text.mid(i, equals - i);
        i = equals + 1;
        QString value;
        // Only a brace right after the '=' opens a quoted value; further on in a plain value it is
        // an ordinary character.
        if (i < text.size() && text[i] == QLatin1Char('{')) {
            ++i;
            for (;;) {
                if (i >= text.size())
                    return false; // unclosed brace
                if (text[i] == QLatin1Char('}')) {
                    // With {a}}b;c} the value is "a}b;c": the doubled brace adds one and reading
                    // goes on, the ';' inside ends nothing, and the last single brace closes the
                    // value.
                    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                        value.append(QLatin1Char('}'));
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value.append(text[i++]);
            }
            if (i < text.size() && text[i] != QLatin1Char(';'))
                return false; // text after the closing brace
        } else {
            // A plain value ends at the next ';' or with the text, so the last pair needs no ';'
            // after it.
            const qsizetype semicolon = text.indexOf(QLatin1Char(';'), i);
            const qsizetype stop = semicolon < 0 ? text.size() : semicolon;
            value = text.mid(i, stop - i);
            i = stop;
        }
        ++i; // the ';'
        // A key that occurs twice is stored twice, so a repeated attribute is still there to be
        // noticed in the comparison.
        pairs->emplace_back(key, value);
    }
    return true;
}

// For failure messages only: nothing is quoted, so the line cannot be split back into pairs
// reliably.
QString Describe(const std::vector<std::pair<QString, QString>>& pairs)
{
    QStringList parts;
    for (const auto& [key, value] : pairs)
        parts << key + QLatin1Char('=') + value;
    return parts.join(QLatin1String(" | "));
}

// Each setting reaches the driver as its own attribute, whole: a value can
// neither add an attribute nor hide one that follows it, nor drop one.
QString CheckConnectionString(const ConnectionSettings& c)
{
    std::vector<std::pair<QString, QString>> expected;
    if (c.profile == ServerProfile::SqlServer) {
        expected = {
            {QStringLiteral("DRIVER"), c.driver},
            {QStringLiteral("SERVER"), c.server + QLatin1Char(',') + QString::number(c.port)},
            {QStringLiteral("UID"), c.login},
            {QStringLiteral("PWD"), c.password},
            {QStringLiteral("DATABASE"), c.database},
            {QStringLiteral("CONNECTION_TIMEOUT"), QString::number(c.connectionTimeout)},
        };
    } else {
        expected = {
            {QStringLiteral("Driver"), c.driver},
            {QStringLiteral("Servername"), c.server},
            {QStringLiteral("Database"), c.database},
            {QStringLiteral("Username"), c.login},
        };
        if (!c.password.isEmpty())
            expected.emplace_back(QStringLiteral("Password"), c.password);
        // Several hosts (a comma in the server) are a primary and its
        // standbys: libpq is told to take the one that accepts writes. A
        // port per host goes to libpq too, in place of the one Port.
        QStringList libpq;
        if (c.server.contains(QLatin1Char(',')))
            libpq << QStringLiteral("target_session_attrs=read-write");
        if (c.hostPorts.size() > 1) {
            QStringList ports;
            for (const int port : c.hostPorts)
                ports << QString::number(port);
            libpq << QStringLiteral("port=") + ports.join(QLatin1Char(','));
        } else {
            expected.emplace_back(QStringLiteral("Port"), QString::number(c.port));
        }
        if (!libpq.isEmpty())
            expected.emplace_back(QStringLiteral("pqopt"), libpq.join(QLatin1Char(' ')));
        expected.emplace_back(QStringLiteral("CommLog"), QStringLiteral("0"));
        expected.emplace_back(QStringLiteral("Debug"), QStringLiteral("0"));
    }
    // Attributes that no setting gives (driver options) are whatever the
    // string of plain settings of the same profile holds besides these.
    ConnectionSettings plain;
    plain.profile = c.profile;
    std::vector<std::pair<QString, QString>> fixed;
    ParseConnectionString(BuildConnectionString(plain), &fixed);
    for (const auto& attribute : fixed) {
        const bool fromSettings =
            std::any_of(expected.begin(), expected.end(),
                        [&](const auto& known) { return known.first == attribute.first; }) ||
            attribute.first == QLatin1String("Password") ||
            attribute.first == QLatin1String("Port") || attribute.first == QLatin1String("pqopt");
        if (!fromSettings)
            expected.push_back(attribute);
    }

    const QString text = BuildConnectionString(c);
    std::vector<std::pair<QString, QString>> read;
    if (!ParseConnectionString(text, &read))
        return QStringLiteral("the connection string does not parse");
    std::sort(read.begin(), read.end());
    std::sort(expected.begin(), expected.end());
    if (read != expected)
        return QStringLiteral("the driver would read %1 instead of %2")
            .arg(Describe(read), Describe(expected));
    return {};
}

// ---- column layout ------------------------------------------------------

// Four columns: auto-sized, fixed, not sortable, hidden; and rows to sort.
void FillGrid(CReportGrid* grid)
{
    grid->resize(400, 200);
    grid->AddColumn(0, QStringLiteral("상호"), 120);
    grid->AddColumn(1, QStringLiteral("금액"), 80, false, true, true, Qt::AlignRight);
    grid->AddColumn(2, QStringLiteral("메모"), 60, true, false);
    grid->AddColumn(3, QStringLiteral("코드"), 40, true, true, false);
    const struct
    {
        const char* name;
        double amount;
    } rows[] = {{"가", 3}, {"나", 1}, {"다", 2}};
    for (const auto& row : rows) {
        // Each record gets one item for each of the four columns, in the order in which the
        // columns were added.
        auto record = std::make_unique<CReportRecord>();
        record->AddText(QString::fromUtf8(row.name));
        record->AddNumber(row.amount);
        record->AddText(QStringLiteral("memo"));
        record->AddNumber(-row.amount);
        grid->AddRecord(std::move(record));
    }
    grid->Populate();
}

} // namespace

QString FuzzMapSearchPage(const QByteArray& data)
{
    const QString page = MapSearchPageText(data);
    if (page.contains(QChar(0)))
        return QStringLiteral("the page text holds a zero character");
    const std::vector<MapSearchResult> results = ReadMapSearchPage(page);
    // Each result needs an item marker of its own: a page with two markers may give two results or
    // fewer, but not three.
    if (qsizetype(results.size()) > page.count(kItemMarker))
        return QStringLiteral("%1 results from %2 items")
            .arg(results.size())
            .arg(page.count(kItemMarker));
    for (const MapSearchResult& result : results) {
        for (const QString* address : {&result.m_strOldAddress, &result.m_strNewAddress}) {
            // An address has to be a piece of the page as it stands, so text that was altered or
            // put together on the way is reported. An empty address passes, since every text
            // contains the empty one.
            if (!page.contains(*address))
                return QStringLiteral("an address that is not on the page: %1").arg(*address);
            if (address->contains(kValueEnd))
                return QStringLiteral("an address runs past its end: %1").arg(*address);
        }
    }
    return {};
}

QString FuzzFormatting(const QByteArray& data)
{
    // Bytes that are not valid UTF-8 turn into replacement characters, so any input gives some
    // text to work on.
    const QString text = QString::fromUtf8(data);

    // Dashes go in, nothing else changes, and a formatted number stays as
    // it is.
    const QString phone = FormatPhoneNumber(text);
    if (PhoneDigits(phone) != PhoneDigits(text))
        return QStringLiteral("FormatPhoneNumber(%1) changed the characters: %2").arg(text, phone);
    // Two dashes cut a number into three parts, as in 010-1234-5678: 11 digits, 13 characters.
    // Text that comes back untouched is let through, because it may have brought more dashes of
    // its own.
    if (phone.size() > PhoneDigits(text).size() + 2 && phone != text)
        return QStringLiteral("FormatPhoneNumber(%1) added more than two dashes: %2")
            .arg(text, phone);
    if (FormatPhoneNumber(phone) != phone)
        return QStringLiteral("FormatPhoneNumber(%1) is %2, formatted again %3")
            .arg(text, phone, FormatPhoneNumber(phone));

    // What TextToInt reads, FormatThousands writes so that it reads back.
    // (INT_MIN cannot: its digits saturate at INT_MAX before the sign.)
    const int value = TextToInt(text);
    // Because of that saturation INT_MIN is an error in itself here; the lowest value the reading
    // may give is -2147483647.
    if (value == INT_MIN || TextToInt(FormatThousands(value)) != value)
        return QStringLiteral("TextToInt(%1) is %2, which does not come back from %3")
            .arg(text)
            .arg(value)
            .arg(FormatThousands(value));
    if (data.size() >= 4) {
        qint32 n = 0;
        // Copying the bytes works at any alignment and reaches numbers over the whole range, which
        // input read as text would seldom spell out.
        std::memcpy(&n, data.constData(), sizeof n);
        const QString grouped = FormatThousands(n);
        if (n != INT_MIN && TextToInt(grouped) != n)
            return QStringLiteral("FormatThousands(%1) is %2, which reads back as %3")
                .arg(n)
                .arg(grouped)
                .arg(TextToInt(grouped));
    }

    // A finite float reads back from its exact decimal form; not below
    // 1e-3, whose form may have a negative exponent, and the reading drops
    // that "-" like every other.
    const float number = TextToFloat(text);
    // NaN gets a test of its own, because the finite check below would pass over it in silence.
    if (std::isnan(number))
        return QStringLiteral("TextToFloat(%1) is not a number").arg(text);
    if (std::isfinite(number) && (number == 0 || std::fabs(number) >= 1e-3f)) {
        // Every float is exactly a double, and 17 significant digits are enough to tell any two
        // doubles apart, so this text loses nothing. Very large values come out with a positive
        // exponent, which TextToFloat must read as well.
        const QString exact = QString::number(double(number), 'g', 17);
        if (TextToFloat(exact) != number)
            return QStringLiteral("TextToFloat(%1) is %2, which reads back as %3")
                .arg(text, exact)
                .arg(double(TextToFloat(exact)), 0, 'g', 17);
    }
    return {};
}

QString FuzzSettings(const QByteArray& data)
{
    // The folder lasts as long as the program and is removed at its end. Folder and counter are
    // shared by all calls, and the counter has no lock, so calls must not overlap.
    static QTemporaryDir folder;
    static int serial = 0;
    if (!folder.isValid())
        return QStringLiteral("no temporary folder");
    // A new name for every input: QSettings keeps files it has read.
    const QString path = folder.filePath(QStringLiteral("Tolvane-%1.ini").arg(++serial));
    {
        // The inner block closes the file, and so writes out what is still buffered, before Load
        // opens it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return QStringLiteral("cannot write %1").arg(path);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    DeploymentSettings settings;
    QString error;
    const bool loaded = DeploymentSettings::Load(path, &settings, &error);
    // Removed before the result is looked at, so that none of the returns below leaves a file
    // behind.
    QFile::remove(path);
    // Refusing bad bytes is a good outcome as long as the error says why; only a silent refusal is
    // reported.
    if (!loaded)
        return error.isEmpty() ? QStringLiteral("refused without a reason") : QString();
    if (settings.filePath != path)
        return QStringLiteral("the settings forgot their file");
    const ServerProfile profile = settings.connection.profile;
    // Turning the profile into its name and back must give the same profile, or the name would
    // stand for another kind of server.
    if (ConnectionSettings::ProfileFromName(ConnectionSettings::ProfileName(profile)) != profile)
        return QStringLiteral("the profile's name names another profile");
    return CheckConnectionString(settings.connection);
}

QString FuzzColumnLayout(const QByteArray& data)
{
    CReportGrid grid;
    FillGrid(&grid);
    // Kept for the refusal case: a layout is taken whole or not at all, so after a refusal the
    // columns must save to these same bytes.
    const QByteArray before = grid.SaveColumnLayout();
    if (!grid.RestoreColumnLayout(data)) {
        if (grid.SaveColumnLayout() != before)
            return QStringLiteral("a refused layout changed the columns");
        return {};
    }
    QHeaderView* header = grid.horizontalHeader();
    // An accepted layout may rearrange the columns but not change their number, or header and
    // columns would no longer match.
    if (header->count() != grid.GetColumnCount())
        return QStringLiteral("%1 header sections for %2 columns")
            .arg(header->count())
            .arg(grid.GetColumnCount());
    // A negative section means that nothing is sorted. Otherwise the column must exist, which is
    // why the pointer is tested first, and it must be sortable, which the memo column is not.
    const int sortColumn = header->sortIndicatorSection();
    if (sortColumn >= 0 &&
        !(grid.GetColumn(sortColumn) && grid.GetColumn(sortColumn)->IsSortable()))
        return QStringLiteral("sorted by column %1, which does not sort").arg(sortColumn);
    // Restoring may put the three rows in another order, but must neither lose nor double one.
    if (grid.GetRowCount() != grid.GetRecordCount())
        return QStringLiteral("%1 rows shown of %2")
            .arg(grid.GetRowCount())
            .arg(grid.GetRecordCount());

    // What was restored is saved again, and restores into a fresh grid.
    const QByteArray saved = grid.SaveColumnLayout();
    CReportGrid fresh;
    FillGrid(&fresh);
    // The second grid never saw the input, so the saved layout has to work without anything left
    // over in the first.
    if (!fresh.RestoreColumnLayout(saved))
        return QStringLiteral("a restored layout, saved again, does not restore");
    return {};
}

const std::vector<FuzzTarget>& FuzzTargets()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The names also name the folders of kept inputs; a name changed here no longer matches
    // its folders.
    static const std::vector<FuzzTarget> targets = {
        {"mapsearchpage", &FuzzMapSearchPage},
        {"formatting", &FuzzFormatting},
        {"settings", &FuzzSettings},
        {"columnlayout", &FuzzColumnLayout},
    };
    return targets;
}
