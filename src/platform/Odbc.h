#pragma once

// The ODBC headers. Windows' own need the Windows base types declared first
// (<windef.h>, not <windows.h>: the latter's macros, IDOK among them, would
// clash with the dialogs' control ids).
#ifdef _WIN32
#include <windef.h>
#endif

#include <sql.h>
#include <sqlext.h>
