#pragma once
// What the disc information bar shows of a layout: the space used in 2048-byte sectors, the status
// picture, the space remaining (or the excess, when over) and the size texts. Sums are unsigned
// and 64-bit, so a layout over 2 or 4 GiB never shows room.
#include <classlib/CString.h>
#include <windows.h>

namespace layout {

// 63 minutes of sectors: up to here picture 0.
constexpr ULONGLONG kShortDiscSectors = 283500;
constexpr DWORD kDefaultCapacity = 321750;

struct DiscSpace {
    ULONGLONG usedSectors = 0;
    ULONGLONG remainingSectors = 0; // the excess when over
    bool over = false; // used reaches the capacity
    int picture = 0; // 0 short, 1 fits, 2 over
};

DiscSpace ComputeDiscSpace(ULONGLONG totalBytes, DWORD capacitySectors);

// The size text: "%lu bytes" below 1 KiB, else kilobytes or megabytes with a coarse sixteenths
// fraction after the decimal separator. `units` are strings 7, 8 and 9 ("bytes", "kb", "Mb").
class ByteSizeText {
public:
    ByteSizeText(char decimalSeparator, const CString& bytes, const CString& kb, const CString& mb);
    CString Format(ULONGLONG n) const;

private:
    CString m_fraction[16];
    CString m_bytes, m_kb, m_mb;
};

// The two text lines of the bar. `inOneDisc` and `inDiscs` are strings 10 and 11 (with %d %d).
CString SpaceRemainingLine(
    const DiscSpace& space, const ByteSizeText& sizes, const CString& label, const CString& overtime);
CString SpaceUsedLine(const DiscSpace& space, const ByteSizeText& sizes, int images, int discs,
    const CString& inOneDisc, const CString& inDiscs);

} // namespace layout
