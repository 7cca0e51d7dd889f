#pragma once
// The library's own messages: the program's string of that id when it has one, else the library's
// English text.
#include <classlib/CString.h>

namespace classlib {

CString FrameString(UINT nID);
// With %1 replaced by lpsz1.
CString FrameString1(UINT nID, LPCSTR lpsz1);

} // namespace classlib
