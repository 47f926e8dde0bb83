#pragma once

#include <QString>
#include <array>

// The two lists the console itself defines. A position in a list is the
// index by which advertisements store and choose the item.

// Advertisement kinds: main advertisement, main pop-up, category pop-up.
extern const std::array<QString, 3> g_strAdKind;
// Regions an advertisement can target.
extern const std::array<QString, 15> g_strRegion;

// The name of an advertisement kind; empty for a kind the list does not have.
QString AdKindName(int nKind);
