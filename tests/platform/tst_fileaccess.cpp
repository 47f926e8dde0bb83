// Who may read a file, and the replacement of a file in one step: the
// platform layer's own answers, and the settings file that holds a password
// refused when others may read it.
#include "core/DeploymentSettings.h"
#include "platform/FileAccess.h"

#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>
#endif

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Leaves the file readable by its owner alone, or also by everyone.
bool ShareFile(const QString& path, bool everyoneReads)
{
#ifdef Q_OS_WIN
    // An access list of its own, nothing inherited from the folder.
    EXPLICIT_ACCESS_W entries[2] = {};
    wchar_t owner[] = L"CURRENT_USER";
    wchar_t everyone[] = L"EVERYONE";
    BuildExplicitAccessWithNameW(&entries[0], owner, GENERIC_ALL, SET_ACCESS, NO_INHERITANCE);
    BuildExplicitAccessWithNameW(&entries[1], everyone, GENERIC_READ, SET_ACCESS, NO_INHERITANCE);
    PACL acl = nullptr;
    if (SetEntriesInAclW(everyoneReads ? 2 : 1, entries, nullptr, &acl) != ERROR_SUCCESS)
        return false;
    std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD result =
        SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, acl, nullptr);
    LocalFree(acl);
    return result == ERROR_SUCCESS;
#else
    return QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                  (everyoneReads ? QFileDevice::ReadOther : QFileDevice::Permissions()));
#endif
}

} // namespace

class TestFileAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void othersMayRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        WriteFile(path, "x");
        QVERIFY(ShareFile(path, false));
        QVERIFY(!OthersMayReadFile(path));
        QVERIFY(ShareFile(path, true));
        QVERIFY(OthersMayReadFile(path));
#ifndef Q_OS_WIN
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QVERIFY(OthersMayReadFile(path));
#endif
        // What cannot be told counts as readable.
        QVERIFY(OthersMayReadFile(dir.filePath(QStringLiteral("missing.ini"))));
    }

    // The password is refused in a file others may read, taken in one that
    // only its owner reads.
    void passwordInSettingsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tolvane.ini"));
        WriteFile(path, "[database]\nserver=db\nlogin=console\npassword=secret\n");
        QVERIFY(ShareFile(path, true));
        DeploymentSettings settings;
        QString error;
        QVERIFY(!DeploymentSettings::Load(path, &settings, &error));
        QVERIFY2(error.contains(QStringLiteral("다른 사용자도 읽을 수 있습니다")),
                 qPrintable(error));
        QVERIFY(ShareFile(path, false));
        QVERIFY2(DeploymentSettings::Load(path, &settings, &error), qPrintable(error));
        QCOMPARE(settings.connection.password, QStringLiteral("secret"));
    }

    void replaceInOneStep()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Zurrivo.exe"));
        const QString part = dir.filePath(QStringLiteral("Zurrivo.exe.part"));
        WriteFile(target, "old");
        WriteFile(part, "new");
        QString error;
        QVERIFY2(ReplaceFileAtomically(part, target, &error), qPrintable(error));
        QCOMPARE(ReadFile(target), QByteArray("new"));
        QVERIFY(!QFile::exists(part));

        // No new file: the old one stays and the error says why.
        QVERIFY(!ReplaceFileAtomically(part, target, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(ReadFile(target), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_fileaccess.moc"
