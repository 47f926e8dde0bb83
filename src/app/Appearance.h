#pragma once

// The console's dialog font (the Korean desktop's font at 9 points) and widget style,
// applied once before the first window is made.
void ApplyConsoleAppearance();
