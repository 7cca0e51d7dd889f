#pragma once
// Character boundaries in strings of the current multibyte code page.
#include <cstddef>
#include <string_view>

namespace classlib {

// True when the byte opens a double-byte character in the current multibyte code page.
bool IsLeadByte(unsigned char ch);

// Bytes of the character that starts at position i: 2 for a lead byte with a trail byte behind it,
// else 1 (a lead byte at the very end stands alone).
inline size_t CharBytes(std::string_view s, size_t i)
{
    return (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// ASCII letters only: the same answer under every code page and locale.
inline char FoldUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char FoldLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace classlib
