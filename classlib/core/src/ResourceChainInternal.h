#pragma once
// The string table lookup behind CString::LoadString.
#include <classlib/Types.h>
#include <string>

namespace classlib {

// String nID from the first module of the resource chain that has it, in the ANSI code page.
bool LoadStringFromChain(UINT nID, std::string& text);

// The application object's instance handle, or null while there is none.
HINSTANCE ApplicationInstance();

} // namespace classlib
