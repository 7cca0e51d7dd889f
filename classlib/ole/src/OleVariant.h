#pragma once
// Conversions between the library's C types and automation VARIANTs, shared by the dispatch driver.
#include <classlib/CString.h>

#include <oaidl.h>
#include <string>

namespace classlib::ole {

// A BSTR made from ANSI text (the current code page); null for null text. The caller frees it.
BSTR AnsiToBstr(LPCSTR text);
// ANSI text of a BSTR; empty for null.
CString BstrToAnsi(BSTR text);

// Writes a result VARIANT, converted to vtRet, through pvRet. Throws COleException on a type the
// driver does not know or a value that does not convert.
void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet);

} // namespace classlib::ole
