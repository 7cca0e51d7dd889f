#pragma once
// The resource lookups behind CString::LoadString and the dialog templates.
#include <classlib/Types.h>
#include <string>

namespace classlib {

// String nID from the first module of the resource chain that has it, in the ANSI code page.
bool LoadStringFromChain(UINT nID, std::string& text);

// A resource from the first module of the chain that has it: that module, its bytes and their size;
// bytes null when no module has it. A loaded resource lives as long as its module: nothing to free.
struct ChainResource {
    HINSTANCE module = nullptr;
    const BYTE* bytes = nullptr;
    DWORD size = 0;
};
ChainResource LoadFromChain(LPCSTR lpszName, LPCSTR lpszType);

// The application object's instance handle, or null while there is none.
HINSTANCE ApplicationInstance();

} // namespace classlib
