#pragma once
// Conversion between the system's ANSI code page and UCS-2, the character set of Joliet names.

#include <string>

namespace joliet {

// UCS-2 of an ANSI text, one code unit a character.
std::u16string ToUcs2(const std::string& ansi);
// ANSI text of UCS-2; a character the code page lacks becomes '?', and *lossless turns false.
std::string FromUcs2(const std::u16string& ucs2, bool* lossless = nullptr);

} // namespace joliet
