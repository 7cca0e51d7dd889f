/*
 * Works out how full a disc is in 2048-byte sectors and writes byte counts as short texts.
 * ComputeDiscSpace fills a DiscSpace, and the two line functions turn its sectors back into bytes
 * for ByteSizeText::Format. The fraction texts are built once, in the ByteSizeText constructor,
 * with the caller's decimal separator.
 */
#include "layout/DiscSpace.h"

namespace layout {

namespace {

// Sixteenths shortened to the digits that the bar shows after the separator.
constexpr const char* kFractionDigits[16]
    = {"", "", "12", "2", "25", "3", "4", "4", "5", "6", "6", "7", "75", "8", "9", "9"};

} // namespace

DiscSpace ComputeDiscSpace(ULONGLONG totalBytes, DWORD capacity)
{
    DiscSpace s;
    s.usedSectors = totalBytes >> 11;
    // An exactly full disc counts as over, with 0 sectors remaining. The subtraction is ordered so
    // that remainingSectors is a distance in both cases.
    s.over = s.usedSectors >= capacity;
    s.remainingSectors = s.over ? s.usedSectors - capacity : capacity - s.usedSectors;
    s.picture = s.usedSectors <= kShortDiscSectors ? 0 : (s.over ? 2 : 1);
    return s;
}

ByteSizeText::ByteSizeText(char decimalSeparator, const CString& bytes, const CString& kb, const CString& mb)
    : m_bytes(bytes)
    , m_kb(kb)
    , m_mb(mb)
{
    // Entries 0 and 1 stay empty, so 1088 bytes reads 1 kb with no separator.
    for (int k = 2; k < 16; ++k)
        m_fraction[k] = CString(decimalSeparator, 1) + kFractionDigits[k];
}

CString ByteSizeText::Format(ULONGLONG n) const
{
    // The four bits below the whole unit pick the fraction: 1536 >> 6 is 24, & 15 leaves 8, which
    // gives 1.5 kb.
    CString text;
    if (n < 1024)
        text.Format("%lu %s", static_cast<unsigned long>(n), static_cast<LPCSTR>(m_bytes));
    else if (n < 1048576)
        text.Format("%lu%s %s", static_cast<unsigned long>(n >> 10), static_cast<LPCSTR>(m_fraction[(n >> 6) & 15]),
            static_cast<LPCSTR>(m_kb));
    else
        text.Format("%llu%s %s", static_cast<unsigned long long>(n >> 20),
            static_cast<LPCSTR>(m_fraction[(n >> 16) & 15]), static_cast<LPCSTR>(m_mb));
    return text;
}

CString SpaceRemainingLine(
    const DiscSpace& space, const ByteSizeText& sizes, const CString& label, const CString& overtime)
{
    // When over, this is the excess, and the overtime text is what tells the two cases apart.
    CString line = label + sizes.Format(space.remainingSectors * 2048);
    if (space.over)
        line += overtime;
    return line;
}

CString SpaceUsedLine(const DiscSpace& space, const ByteSizeText& sizes, int images, int discs,
    const CString& inOneDisc, const CString& inDiscs)
{
    CString tail;
    tail.Format(static_cast<LPCSTR>(discs == 1 ? inOneDisc : inDiscs), images, discs);
    return sizes.Format(space.usedSectors * 2048) + tail;
}

} // namespace layout
