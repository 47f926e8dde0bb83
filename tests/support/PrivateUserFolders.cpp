// Linked into every test program: before main() runs, the user's
// configuration, data, cache and state folders point into a private
// temporary folder, removed again at exit. No test ever reads or writes the
// profile or the settings of the person running it.
#include <QByteArray>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

#ifdef _WIN32
// Windows keeps the profile in the registry and the known folders, which no
// variable moves: the Windows tests run only in a Wine prefix made for them
// and thrown away after (scripts/test-windows.sh), which says so.
class PrivateUserFolders
{
public:
    PrivateUserFolders()
    {
        if (qgetenv("TOLVANE_TEST_THROWAWAY_PROFILE") != "1") {
            std::fputs("The Windows tests run in a throwaway Wine prefix only "
                       "(scripts/test-windows.sh).\n",
                       stderr);
            std::abort();
        }
    }
};
#else
class PrivateUserFolders
{
public:
    PrivateUserFolders()
    {
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/tolvane-test-user-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort(); // better no test at all than one on the real profile
        m_root = QString::fromLocal8Bit(pattern);
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const QString folder = m_root + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(folder);
            qputenv(name, folder.toLocal8Bit());
        }
    }
    ~PrivateUserFolders() { QDir(m_root).removeRecursively(); }

private:
    QString m_root;
};
#endif

const PrivateUserFolders g_privateUserFolders;

} // namespace
