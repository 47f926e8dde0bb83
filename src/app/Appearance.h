#pragma once

// The console's dialog font (a Korean font at 9 points) and widget style,
// applied once before the first window is made.
void ApplyConsoleAppearance();
