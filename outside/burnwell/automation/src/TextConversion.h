#pragma once
// Text between the server's ANSI strings and automation's BSTRs, in the current code page.
#include <oaidl.h>

#include <string>

namespace burnwell {

// A new BSTR; the receiver frees it.
BSTR ToBstr(const std::string& text);
std::string FromBstr(BSTR text);

} // namespace burnwell
