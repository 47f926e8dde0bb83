#include "support/AppFixture.h"

#include "app/Appearance.h"
#include "app/TolvaneApp.h"
#include "support/TestDatabase.h"

bool ConnectApplication()
{
    ApplyConsoleAppearance();
    EnsureUtf8CharacterLocale();
    theApp.DisconnectDatabase();
    theApp.SetConnectionSettings(TestDatabase::Instance().Settings());
    theApp.m_bConnected = theApp.ConnectDatabase();
    return theApp.m_bConnected;
}

LoadedDocument::LoadedDocument()
{
    theApp.m_pDoc = &document;
    document.OnNewDocument();
}

LoadedDocument::~LoadedDocument()
{
    theApp.m_pDoc = nullptr;
}
