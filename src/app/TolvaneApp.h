#pragma once

#include "core/DeploymentSettings.h"
#include "db/DatabaseSession.h"

#include <QString>
#include <memory>

class CIdleLock;
class CMainFrame;
class CTolvaneDoc;

// The application object: owner of the database session for the whole run,
// of the document and of the main frame. One exists, `theApp`; its session
// is reached as ApplicationSession() (db/DatabaseSession.h).
class CTolvaneApp
{
public:
    CTolvaneApp();
    ~CTolvaneApp();
    CTolvaneApp(const CTolvaneApp&) = delete;
    CTolvaneApp& operator=(const CTolvaneApp&) = delete;

    // Takes the process from its start to the maximised main window. True
    // when the console runs; false when start-up ended (a failure, a
    // cancelled login), the process then ends without a main window.
    bool InitInstance();

    // Destroys the main window and the document (tests run start-up more
    // than once in one process).
    void CloseMainWindow();

    // The settings file InitInstance reads; by default the user's
    // ~/.config/Brisvale/Tolvane.ini, or the file given with --settings.
    QString m_strSettingsFile;
    DeploymentSettings m_settings;

    // VERSION at the top of the tree: 1.00 is 100.
    int m_nVersion = TOLVANE_VERSION;
    CTolvaneDoc* m_pDoc = nullptr;
    CMainFrame* m_pMainFrame = nullptr;
    // The idle lock while the console runs; a login that ended reaches it.
    CIdleLock* m_pIdleLock = nullptr;

    // What the session tells the operator: a login that ended brings the
    // idle lock, a refusal for want of a right has the rights read again.
    void OnSessionNotice(const QString& text, CDatabaseSession::Notice kind);

private:
    bool LoadSettings();

    // Made before and gone after the document, the frame and the idle lock,
    // which use it while they exist.
    CDatabaseSession m_session;

    std::unique_ptr<CTolvaneDoc> m_document;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<CIdleLock> m_idleLock;
};

extern CTolvaneApp theApp;

// Makes sure the C character-type locale is UTF-8 (the ODBC drivers convert
// wide texts through it); falls back to C.UTF-8.
void EnsureUtf8CharacterLocale();
