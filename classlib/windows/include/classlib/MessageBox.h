#pragma once
// Message boxes with the application's name as caption, owned by the calling thread's active window so
// that they are modal to it; they work on any thread. (AfxFormatString1 and 2, for
// texts with %1 and %2, are in CString.h.)
#include <classlib/CString.h>

CLASSLIB_API int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is string nIDPrompt of the resource chain.
CLASSLIB_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
