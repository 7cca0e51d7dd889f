#pragma once
// An ANSI string of bytes that may hold double-byte characters of the current multibyte code page.
// Positions and lengths count bytes; searching (Find, ReverseFind, FindOneOf) and case-blind work
// (CompareNoCase, MakeUpper, MakeLower) step over double-byte characters whole, so a trail byte is
// never taken for a character of its own. Held in a std::string: it can also hold NUL bytes.
#include <classlib/Export.h>
#include <classlib/Types.h>
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class CArchive;

#if defined(_WIN32)
#define CLASSLIB_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define CLASSLIB_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

class CLASSLIB_API CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A pointer whose high word is 0 names a string resource (MAKEINTRESOURCE), which is loaded.
    CString(LPCSTR lpsz);
    CString(LPCSTR lpch, int nLength);
    CString(char ch, int nRepeat = 1);
    CString(std::string_view text)
        : m_str(text)
    {
    }
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR lpsz);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int nIndex) const { return m_str[static_cast<size_t>(nIndex)]; }
    char operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, char ch) { m_str[static_cast<size_t>(nIndex)] = ch; }
    operator LPCSTR() const { return m_str.c_str(); }
    const std::string& Str() const { return m_str; }

    CString& operator+=(const CString& s);
    CString& operator+=(LPCSTR lpsz);
    CString& operator+=(char ch);

    // Byte-wise comparison (<0, 0, >0); CompareNoCase folds the letters A-Z.
    int Compare(LPCSTR lpsz) const;
    int CompareNoCase(LPCSTR lpsz) const;

    // Counts beyond either end are clipped, never an error.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;

    void MakeUpper();
    void MakeLower();
    void TrimRight();
    void TrimRight(char chTarget);

    // Byte positions of the first (last) match at a character boundary, or -1.
    int Find(char ch) const;
    int Find(char ch, int nStart) const;
    int Find(LPCSTR lpszSub) const;
    int Find(LPCSTR lpszSub, int nStart) const;
    int ReverseFind(char ch) const;

    int Replace(char chOld, char chNew);
    int Replace(LPCSTR lpszOld, LPCSTR lpszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);

    // printf-style formatting into a string of whatever length the result needs.
    void Format(LPCSTR lpszFormat, ...) CLASSLIB_PRINTF(2, 3);
    void Format(UINT nFormatID, ...);
    void FormatV(LPCSTR lpszFormat, va_list args);

    // The string resource nID, searched along the resource chain; FALSE (and empty) when no module has it.
    // Named LoadStringA because the Windows headers rename LoadString so, in members too.
    BOOL LoadStringA(UINT nID);
#ifndef LoadString
    BOOL LoadString(UINT nID)
    {
        return LoadStringA(nID);
    }
#endif

    // Direct access: GetBuffer keeps the contents and makes room for at least nMinBufLength bytes;
    // ReleaseBuffer ends the string at nNewLength, or at its first NUL when given -1.
    LPSTR GetBuffer(int nMinBufLength);
    LPSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);

    friend CLASSLIB_API CArchive& operator<<(CArchive& ar, const CString& string);
    friend CLASSLIB_API CArchive& operator>>(CArchive& ar, CString& string);

private:
    std::string m_str;
};

CLASSLIB_API CString operator+(const CString& a, const CString& b);
CLASSLIB_API CString operator+(const CString& a, LPCSTR b);
CLASSLIB_API CString operator+(LPCSTR a, const CString& b);
CLASSLIB_API CString operator+(const CString& a, char b);
CLASSLIB_API CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b)
{
    return a.Str() == b.Str();
}
inline bool operator==(const CString& a, LPCSTR b)
{
    return a.Compare(b) == 0;
}
inline bool operator==(LPCSTR a, const CString& b)
{
    return b.Compare(a) == 0;
}
inline bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}
inline bool operator!=(const CString& a, LPCSTR b)
{
    return !(a == b);
}
inline bool operator!=(LPCSTR a, const CString& b)
{
    return !(a == b);
}
inline bool operator<(const CString& a, const CString& b)
{
    return a.Compare(b) < 0;
}
inline bool operator<(const CString& a, LPCSTR b)
{
    return a.Compare(b) < 0;
}
inline bool operator<(LPCSTR a, const CString& b)
{
    return b.Compare(a) > 0;
}
inline bool operator>(const CString& a, const CString& b)
{
    return a.Compare(b) > 0;
}
inline bool operator>(const CString& a, LPCSTR b)
{
    return a.Compare(b) > 0;
}
inline bool operator>(LPCSTR a, const CString& b)
{
    return b.Compare(a) < 0;
}
inline bool operator<=(const CString& a, const CString& b)
{
    return a.Compare(b) <= 0;
}
inline bool operator<=(const CString& a, LPCSTR b)
{
    return a.Compare(b) <= 0;
}
inline bool operator<=(LPCSTR a, const CString& b)
{
    return b.Compare(a) >= 0;
}
inline bool operator>=(const CString& a, const CString& b)
{
    return a.Compare(b) >= 0;
}
inline bool operator>=(const CString& a, LPCSTR b)
{
    return a.Compare(b) >= 0;
}
inline bool operator>=(LPCSTR a, const CString& b)
{
    return b.Compare(a) <= 0;
}

// Hashing by content, so that maps keyed by CString can also be searched with a plain char pointer.
struct CStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    size_t operator()(const CString& s) const { return (*this)(std::string_view(s.Str())); }
    size_t operator()(LPCSTR s) const { return (*this)(std::string_view(s)); }
};

// The string resource nID with every %1 (and %2) replaced; empty when the resource is missing.
CLASSLIB_API void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
