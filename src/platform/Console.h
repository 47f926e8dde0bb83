#pragma once

// Lets a windowed program's --help and --version reach the terminal that
// started it. Windows gives such a program no standard output: it is joined
// to its parent's console when it has one. Linux needs nothing.
void UseStartingConsole();
