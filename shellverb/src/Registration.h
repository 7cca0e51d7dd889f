#pragma once
// The class's entries under HKEY_CLASSES_ROOT: its ProgID, its class id and the DLL's short path
// as its in-process server. What ties the class to drives is shipped apart, in shellverb.reg.
#include <windows.h>

namespace shellverb {

// S_OK when every entry was written, else SELFREG_E_CLASS.
HRESULT RegisterServer();

} // namespace shellverb
