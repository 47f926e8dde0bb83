#include "platform/Console.h"

void UseStartingConsole() {}
