#include "app/TolvaneApp.h"

#include "app/Appearance.h"
#include "app/CommandLine.h"
#include "app/IdleLock.h"
#include "app/KoreanLanguage.h"
#include "app/MainFrame.h"
#include "app/SiblingUpdate.h"
#include "app/TolvaneDoc.h"
#include "app/VersionCheck.h"
#include "calls/CallFailure.h"
#include "core/FtpUpload.h"
#include "core/ListReader.h"
#include "dialogs/DlgLogin.h"
#include "dialogs/DlgUpdate.h"
#include "log/Log.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <cstring>
#include <curl/curl.h>

CTolvaneApp theApp;

CTolvaneApp::CTolvaneApp()
{
    SetApplicationSession(&m_session);
    // Category names shown anywhere come from the document's table.
    SetCategorySource(
        [this]() -> const CategoryTable* { return m_pDoc ? &m_pDoc->m_arrCategory : nullptr; });
    // What the session has to say (a failed call's diagnostics, a server
    // away) is shown to the operator.
    CDatabaseSession::SetDiagnosticsHandler(
        [this](const QString& text, CDatabaseSession::Notice kind) {
            OnSessionNotice(text, kind);
        });
}

void CTolvaneApp::OnSessionNotice(const QString& text, CDatabaseSession::Notice kind)
{
    using Notice = CDatabaseSession::Notice;
    if (kind == Notice::LoginEnded && m_pIdleLock) {
        m_pIdleLock->OnLoginEnded(text);
        return;
    }
    ShowSessionNotice(text, kind);
    if (kind != Notice::Refused || !m_pMainFrame)
        return;
    // The operator's rights changed since the login: the windows follow,
    // once the call being told has ended (and never while a list is read).
    QTimer::singleShot(0, m_pMainFrame, [this] {
        if (m_pMainFrame && !ApplicationListReader().IsReading() && m_session.ReadLoginInfo())
            m_pMainFrame->ApplyOperatorRights();
    });
}

CTolvaneApp::~CTolvaneApp()
{
    CloseMainWindow();
}

void EnsureUtf8CharacterLocale()
{
    const char* current = std::setlocale(LC_CTYPE, "");
    const bool utf8 = current && (std::strstr(current, "UTF-8") || std::strstr(current, "utf8") ||
                                  std::strstr(current, "UTF8") || std::strstr(current, "utf-8"));
    if (!utf8)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool CTolvaneApp::LoadSettings()
{
    if (m_strSettingsFile.isEmpty())
        m_strSettingsFile = DeploymentSettings::DefaultFilePath();
    qCInfo(lcApp).noquote() << "settings" << QDir::toNativeSeparators(m_strSettingsFile);
    QString error;
    if (!DeploymentSettings::Load(m_strSettingsFile, &m_settings, &error)) {
        ShowMessageBox(error, QString(), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    m_session.SetConnectionSettings(m_settings.connection);
    return true;
}

bool CTolvaneApp::InitInstance()
{
    // Common controls and OLE have no counterpart here; the console's font,
    // style and character locale are what the widgets and drivers need.
    ApplyConsoleAppearance();
    InstallKoreanLanguage();
    EnsureUtf8CharacterLocale();

    // Network transfers (FTP upload, map search) need the socket library.
    static const bool socketsReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!socketsReady) {
        ShowMessageBox(QStringLiteral("Windows 소켓을 초기화하지 못했습니다."));
        return false;
    }

    // The profile (registry key "Brisvale" on Windows) and the deployment
    // settings.
    QApplication::setOrganizationName(QStringLiteral("Brisvale"));
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    // From here on, what the operator is told also goes to the log file.
    InstallLogFile(DefaultLogFilePath());
    qCInfo(lcApp).noquote() << VersionLine(m_nVersion) << "starting";
    if (!LoadSettings())
        return false;
    SetFileServer(m_settings.fileServer);

    if (!m_session.ConnectDatabase()) {
        m_session.DisconnectDatabase();
        ShowSessionNotice(CDatabaseSession::CannotConnectText(),
                          CDatabaseSession::Notice::Unreachable);
        return false;
    }

    if (!CheckSiblingUpdate(m_settings.siblingFolder, m_settings.publisherKeyFile))
        return false;
    if (!CheckVersion(m_session, m_nVersion, m_settings.synchroniseClock)) {
        CDlgUpdate notice(m_nVersion, LastRequiredVersion());
        notice.exec();
        return false;
    }
    // An update may have arrived while the version was checked.
    if (!CheckSiblingUpdate(m_settings.siblingFolder, m_settings.publisherKeyFile))
        return false;

    {
        CDlgLogin login;
        // From here on the database records the operator with every change.
        if (login.exec() != QDialog::Accepted)
            return false;
    }

    // The browser-emulation registry value only exists on Windows.

    // The document loads the categories before the frame's first view fills
    // the ribbon's chooser from them.
    m_document = std::make_unique<CTolvaneDoc>();
    m_pDoc = m_document.get();
    m_pDoc->OnNewDocument();
    m_mainFrame = std::make_unique<CMainFrame>();
    m_pMainFrame = m_mainFrame.get();
    m_pMainFrame->setWindowTitle(QStringLiteral("Brisvale 관리자"));
    // Where nothing honours maximising (an X server without a window
    // manager), the window would open at its smallest in a corner.
    if (QScreen* screen = m_pMainFrame->screen())
        m_pMainFrame->setGeometry(screen->availableGeometry());
    m_pMainFrame->showMaximized();

    // From here on the console locks itself after the idle limit.
    m_idleLock = std::make_unique<CIdleLock>(m_session);
    m_pIdleLock = m_idleLock.get();
    QObject::connect(m_pIdleLock, &CIdleLock::Unlocked, m_pMainFrame,
                     [this] { m_pMainFrame->ApplyOperatorRights(); });
    m_pIdleLock->Start();
    return true;
}

void CTolvaneApp::CloseMainWindow()
{
    m_pIdleLock = nullptr;
    m_idleLock.reset();
    m_mainFrame.reset();
    m_pMainFrame = nullptr;
    m_document.reset();
    m_pDoc = nullptr;
}
