// Every input kept for the fuzz targets (fuzz/corpus/<target>/ and
// fuzz/regressions/<target>/) through the target's own entry, in the normal
// build: an input that once crashed or broke a rule stays fixed.
#include "FuzzEntries.h"
#include "core/DeploymentSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kFuzzDir = QStringLiteral(TOLVANE_SOURCE_DIR "/fuzz");

} // namespace

class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The settings entry reads the password from the file.
        qunsetenv("TOLVANE_DB_PASSWORD");
    }

    // A zero character would end the text where the console hands it on
    // (the connection string, libcurl, a path): such a file is refused,
    // naming the setting.
    void zeroCharacterInSettingIsRefused_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("key");
        QTest::newRow("escaped, server") << QByteArray("[database]\nprofile=postgresql\n"
                                                       "server=/run/pg\\0x\nname=tolvane\n")
                                         << "database/server";
        QTest::newRow("raw, password")
            << QByteArray("[database]\npassword=se\0cret\nname=RovaZA\n", 40)
            << "database/password";
        QTest::newRow("escaped, CA file")
            << QByteArray("[map_search]\nca_file=/etc/ca.pem\\0.bak\n") << "map_search/ca_file";
    }

    void zeroCharacterInSettingIsRefused()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, key);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Tolvane.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        DeploymentSettings settings;
        QString error;
        QVERIFY(!DeploymentSettings::Load(path, &settings, &error));
        QCOMPARE(error, QStringLiteral("설정 파일의 %1 값에 널 문자가 있습니다.").arg(key));
    }

    void keptInput_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        for (const FuzzTarget& target : FuzzTargets()) {
            const QString name = QString::fromLatin1(target.name);
            int seeds = 0;
            for (const QString& kind : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
                const QDir folder(kFuzzDir + QLatin1Char('/') + kind + QLatin1Char('/') + name);
                for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
                    const QString row = kind + QLatin1Char('/') + name + QLatin1Char('/') + file;
                    QTest::newRow(qPrintable(row)) << name << folder.filePath(file);
                    seeds += kind == QLatin1String("corpus");
                }
            }
            // A target without seeds would pass here having run nothing.
            if (seeds == 0)
                qFatal("no seeds in fuzz/corpus/%s", target.name);
        }
    }

    void keptInput()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray input = file.readAll();
        for (const FuzzTarget& candidate : FuzzTargets()) {
            if (target == QLatin1String(candidate.name)) {
                const QString broken = candidate.entry(input);
                QVERIFY2(broken.isEmpty(), qPrintable(broken));
            }
        }
    }
};

QTEST_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
