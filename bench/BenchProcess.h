#pragma once

#include "app/TolvaneApp.h"

#include <QByteArray>
#include <QtGlobal>

// Before a benchmark program makes its QApplication: Qt's offscreen
// platform unless QT_QPA_PLATFORM names another (no display needed), and the
// console's UTF-8 character locale.
inline void PrepareBenchProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureUtf8CharacterLocale();
}
