#pragma once

#include "app/TolvaneDoc.h"

// What widget tests on the reference database set up first: the console's
// font, style and character locale, and theApp's session connected to the
// test program's database with the demo operator logged in. False when the
// database cannot be reached.
bool ConnectApplication();

class QWidget;

// Shows a window and makes it the active one, as the operator's click would;
// false when it did not become active.
bool ShowActive(QWidget* window);

// A document with the categories loaded, installed as theApp.m_pDoc while it
// exists.
class LoadedDocument
{
public:
    LoadedDocument();
    ~LoadedDocument();
    LoadedDocument(const LoadedDocument&) = delete;
    LoadedDocument& operator=(const LoadedDocument&) = delete;

    CTolvaneDoc document;
};
