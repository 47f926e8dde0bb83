#include "support/AppFixture.h"

#include "app/Appearance.h"
#include "app/KoreanLanguage.h"
#include "app/TolvaneApp.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

bool ConnectApplication()
{
    ApplyConsoleAppearance();
    InstallKoreanLanguage();
    EnsureUtf8CharacterLocale();
    ApplicationSession().DisconnectDatabase();
    ApplicationSession().LogOut();
    return ConnectTestSession(ApplicationSession());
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

bool ShowActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}
