#pragma once

#include "db/OperatorRights.h"

#include <optional>

// The right each ribbon command takes (the right of the procedure it runs):
// none for the commands every operator may use.
std::optional<OperatorRight> CommandRight(int nId);

// The right it takes to read a tab's view: none for the views every
// operator may read.
std::optional<OperatorRight> ViewReadRight(int nTab);

// Every command that takes a right, for applying them to the ribbon.
struct CommandRightEntry
{
    int nId;
    OperatorRight right;
};
const CommandRightEntry* CommandRightsBegin();
const CommandRightEntry* CommandRightsEnd();
