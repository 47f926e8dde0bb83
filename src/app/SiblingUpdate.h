#pragma once

#include <QString>

// The hand-off to the sibling delivery program: a new executable waits in
// its folder as "Zurrivo.dat" with a detached signature "Zurrivo.dat.sig".
// When the signature verifies against the trusted publisher's key, the file
// replaces "Zurrivo.exe" atomically and is started.
//
// True when start-up may go on; false when the sibling's executable was
// replaced and the console must end. The new program is then started; when
// it cannot be, a message box names it.
bool CheckSiblingUpdate(const QString& siblingFolder, const QString& publisherKeyFile);
