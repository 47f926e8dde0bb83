// Every input kept for the fuzz targets (fuzz/corpus/<target>/ and
// fuzz/regressions/<target>/) through the target's own entry, in the normal
// build: an input that once crashed or broke a rule stays fixed.
#include "FuzzEntries.h"

#include <QDir>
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
