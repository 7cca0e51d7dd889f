/*
 * Implements a byte string whose searches, case changes and trims step over whole characters of
 * one or two bytes, so that a trail byte is not mistaken for a letter or a space. ForEachChar and
 * CharBytes do the stepping, while indexes, counts and lengths are in bytes. Clip forces positions
 * and counts into range, so Mid, Left, Right, Insert and Delete accept out-of-range values without
 * failing. The archive operators write a length in front of the text and read it back in the same
 * form.
 */
#include <classlib/CArchive.h>
#include <classlib/CString.h>

#include "Multibyte.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

using classlib::CharBytes;

namespace {

bool IsResourceId(LPCSTR lpsz)
{
    // A pointer whose value is below 0x10000 carries a resource number instead of an address, as
    // MAKEINTRESOURCE makes it.
    return lpsz != nullptr && (reinterpret_cast<std::uintptr_t>(lpsz) >> 16) == 0;
}

// Byte positions at which characters start, walking from the front.
template<class Visit> void ForEachChar(std::string_view s, size_t from, Visit visit)
{
    // The view is taken once, so a visitor may change bytes in place but must not resize the
    // string. Returning false ends the walk.
    for (size_t i = from; i < s.size(); i += CharBytes(s, i)) {
        if (!visit(i))
            return;
    }
}

// Clips a count to what lies between a position and the end.
int Clip(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

} // namespace

CString::CString(LPCSTR lpsz)
{
#if defined(_WIN32)
    if (IsResourceId(lpsz)) {
        LoadString(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpsz)));
        return;
    }
#endif
    // Off Windows a resource number isn't loaded and gives an empty string; following it as a
    // pointer would crash.
    if (lpsz && !IsResourceId(lpsz))
        m_str = lpsz;
}

CString::CString(LPCSTR lpch, int nLength)
{
    if (lpch && nLength > 0)
        m_str.assign(lpch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(LPCSTR lpsz)
{
    *this = CString(lpsz);
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& s)
{
    m_str += s.m_str;
    return *this;
}

CString& CString::operator+=(LPCSTR lpsz)
{
    if (lpsz)
        m_str += lpsz;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str += ch;
    return *this;
}

int CString::Compare(LPCSTR lpsz) const
{
    // strcmp stops at the first zero byte, so text after an embedded one doesn't count. Null
    // compares as empty.
    return std::strcmp(m_str.c_str(), lpsz ? lpsz : "");
}

int CString::CompareNoCase(LPCSTR lpsz) const
{
    // Each side is folded character by character, so a trail byte is never taken for a letter.
    auto fold = [](std::string_view s) {
        std::string out(s);
        ForEachChar(out, 0, [&out](size_t i) {
            if (CharBytes(out, i) == 1)
                out[i] = classlib::FoldLower(out[i]);
            return true;
        });
        return out;
    };
    return std::strcmp(fold(m_str.c_str()).c_str(), fold(lpsz ? lpsz : "").c_str());
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    // The count is clipped to what is left after the clipped start: on "hello", Mid(3, 10) takes
    // first 3 and count 2 and gives "lo".
    const int first = Clip(nFirst, 0, GetLength());
    const int count = Clip(nCount, 0, GetLength() - first);
    return CString(std::string_view(m_str).substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    const int count = Clip(nCount, 0, GetLength());
    return Mid(GetLength() - count, count);
}

void CString::MakeUpper()
{
    ForEachChar(m_str, 0, [this](size_t i) {
        if (CharBytes(m_str, i) == 1)
            m_str[i] = classlib::FoldUpper(m_str[i]);
        return true;
    });
}

void CString::MakeLower()
{
    ForEachChar(m_str, 0, [this](size_t i) {
        if (CharBytes(m_str, i) == 1)
            m_str[i] = classlib::FoldLower(m_str[i]);
        return true;
    });
}

static bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

void CString::TrimRight()
{
    // Only whole characters go: a trail byte that looks like a space belongs to its lead byte.
    size_t keep = 0;
    // keep ends up just behind the last character that isn't a space: "a b  " gives 3, and a
    // string of spaces gives 0.
    ForEachChar(m_str, 0, [&](size_t i) {
        const size_t n = CharBytes(m_str, i);
        if (n == 2 || !IsSpace(m_str[i]))
            keep = i + n;
        return true;
    });
    m_str.resize(keep);
}

void CString::TrimRight(char chTarget)
{
    size_t keep = 0;
    ForEachChar(m_str, 0, [&](size_t i) {
        const size_t n = CharBytes(m_str, i);
        if (n == 2 || m_str[i] != chTarget)
            keep = i + n;
        return true;
    });
    m_str.resize(keep);
}

int CString::Find(char ch) const
{
    return Find(ch, 0);
}

int CString::Find(char ch, int nStart) const
{
    int found = -1;
    if (nStart < 0 || nStart > GetLength())
        return -1;
    // The walk starts at nStart, which therefore has to be the first byte of a character.
    ForEachChar(m_str, static_cast<size_t>(nStart), [&](size_t i) {
        if (CharBytes(m_str, i) == 1 && m_str[i] == ch) {
            found = static_cast<int>(i);
            return false;
        }
        return true;
    });
    return found;
}

int CString::Find(LPCSTR lpszSub) const
{
    return Find(lpszSub, 0);
}

int CString::Find(LPCSTR lpszSub, int nStart) const
{
    const std::string_view sub = lpszSub ? lpszSub : "";
    int found = -1;
    if (nStart < 0 || nStart > GetLength())
        return -1;
    // An empty pattern is found at once where the search starts, even at the very end.
    if (sub.empty())
        return nStart;
    ForEachChar(m_str, static_cast<size_t>(nStart), [&](size_t i) {
        // Tried only at character starts, so the pattern can't match from a trail byte.
        if (m_str.compare(i, sub.size(), sub) == 0) {
            found = static_cast<int>(i);
            return false;
        }
        return true;
    });
    return found;
}

int CString::ReverseFind(char ch) const
{
    // Walks from the front and keeps the last hit, since going backwards can't tell a trail byte
    // from a single one.
    int found = -1;
    ForEachChar(m_str, 0, [&](size_t i) {
        if (CharBytes(m_str, i) == 1 && m_str[i] == ch)
            found = static_cast<int>(i);
        return true;
    });
    return found;
}

int CString::Replace(char chOld, char chNew)
{
    int count = 0;
    ForEachChar(m_str, 0, [&](size_t i) {
        if (CharBytes(m_str, i) == 1 && m_str[i] == chOld) {
            m_str[i] = chNew;
            ++count;
        }
        return true;
    });
    return count;
}

int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew)
{
    const std::string_view from = lpszOld ? lpszOld : "";
    const std::string_view to = lpszNew ? lpszNew : "";
    // Without this an empty pattern would match at every position and i would never advance.
    if (from.empty())
        return 0;
    std::string out;
    int count = 0;
    size_t i = 0;
    while (i < m_str.size()) {
        if (m_str.compare(i, from.size(), from) == 0) {
            // The replacement isn't searched again: "aaaa" with "aa" to "a" gives "aa" and 2.
            out += to;
            i += from.size();
            ++count;
        } else {
            const size_t n = CharBytes(m_str, i);
            out.append(m_str, i, n);
            i += n;
        }
    }
    m_str.swap(out);
    return count;
}

int CString::Remove(char ch)
{
    std::string out;
    int count = 0;
    ForEachChar(m_str, 0, [&](size_t i) {
        const size_t n = CharBytes(m_str, i);
        if (n == 1 && m_str[i] == ch)
            ++count;
        else
            out.append(m_str, i, n);
        return true;
    });
    m_str.swap(out);
    return count;
}

int CString::Insert(int nIndex, char ch)
{
    m_str.insert(static_cast<size_t>(Clip(nIndex, 0, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCSTR psz)
{
    if (psz)
        m_str.insert(static_cast<size_t>(Clip(nIndex, 0, GetLength())), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    const int first = Clip(nIndex, 0, GetLength());
    const int count = Clip(nCount, 0, GetLength() - first);
    m_str.erase(static_cast<size_t>(first), static_cast<size_t>(count));
    return GetLength();
}

void CString::Format(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCSTR lpszFormat, va_list args)
{
    // Measured first, then written: the result has exactly the length it needs.
    va_list measure;
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy.
    va_copy(measure, args);
    const int n = std::vsnprintf(nullptr, 0, lpszFormat, measure);
    va_end(measure);
    if (n <= 0) {
        m_str.clear();
        return;
    }
    // The extra byte is for the terminating zero that vsnprintf writes, and is cut off again.
    // Building in a separate string lets an argument point into this string's own text.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), lpszFormat, args);
    out.resize(static_cast<size_t>(n));
    m_str.swap(out);
}

LPSTR CString::GetBuffer(int nMinBufLength)
{
    // Growing fills with zero bytes, which is how ReleaseBuffer(-1) finds the end of shorter text:
    // GetBuffer(10) on an empty string, with "abc" written into it, comes back as length 3.
    if (nMinBufLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinBufLength));
    return m_str.data();
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_str.data(), m_str.size()));
    // Can only shorten: a length beyond the buffer is cut to it.
    m_str.resize(static_cast<size_t>(std::min(nNewLength, GetLength())));
}

CString operator+(const CString& a, const CString& b)
{
    return CString(a.Str() + b.Str());
}
CString operator+(const CString& a, LPCSTR b)
{
    return CString(a) += b;
}
CString operator+(LPCSTR a, const CString& b)
{
    return CString(a) += b;
}
CString operator+(const CString& a, char b)
{
    return CString(a) += b;
}
CString operator+(char a, const CString& b)
{
    return CString(a) += b;
}

// Stored length: a byte below 0xFF; else 0xFF and a WORD below 0xFFFF; else 0xFF, 0xFFFF and a DWORD.
CArchive& operator<<(CArchive& ar, const CString& string)
{
    const size_t n = string.m_str.size();
    // 254 bytes store the length as FE; 255 needs FF and the WORD 0x00FF; 65535 needs FF, 0xFFFF
    // and a DWORD, because the WORD 0xFFFF is itself the escape.
    if (n < 0xFF) {
        ar << static_cast<BYTE>(n);
    } else if (n < 0xFFFF) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        if (n > 0xFFFFFFFFu)
            AfxThrowArchiveException(CArchiveException::generic);
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
    }
    ar.Write(string.m_str.data(), static_cast<UINT>(n));
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& string)
{
    BYTE b = 0;
    ar >> b;
    DWORD n = b;
    if (b == 0xFF) {
        WORD w = 0;
        ar >> w;
        n = w;
        if (w == 0xFFFF)
            ar >> n;
    }
    // A length longer than what is left is refused before anything is allocated for it.
    ar.RequireLeft(n);
    // The text is read into a local and swapped in at the end, so if ReadExact throws, the target
    // keeps its old value.
    std::string text(n, '\0');
    ar.ReadExact(text.data(), n);
    string.m_str.swap(text);
    return ar;
}
