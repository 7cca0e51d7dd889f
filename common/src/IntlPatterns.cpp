/*
 * Builds time format patterns by replacing date letters with fields and by joining the time fields
 * with the given separator. Every '%' that comes from the input as text is doubled.
 */
#include "common/IntlPatterns.h"

#include <windows.h>

namespace {

CString DoublePercent(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        out += text[i];
        if (text[i] == '%')
            out += '%';
    }
    return out;
}

} // namespace

CString DatePatternFrom(const CString& shortDate)
{
    CString in = shortDate;
    in.MakeLower();
    CString out;
    for (int i = 0; i < in.GetLength();) {
        const char c = in[i];
        if (c == 'd' || c == 'm' || c == 'y') {
            int run = 0;
            // A whole run makes one field, so "M/d/yyyy" becomes "%m/%d/%Y".
            while (i < in.GetLength() && in[i] == c) {
                ++i;
                ++run;
            }
            out += c == 'd' ? "%d" : c == 'm' ? "%m" : (run > 2 ? "%Y" : "%y");
            continue;
        }
        // The second byte of a double-byte character can equal 'd', 'm' or 'y' and must not start
        // a field. A lead byte at the very end is copied alone below.
        if (IsDBCSLeadByte(BYTE(c)) && i + 1 < in.GetLength()) {
            out += c;
            out += in[i + 1];
            i += 2;
            continue;
        }
        out += c;
        if (c == '%')
            out += '%';
        ++i;
    }
    return out;
}

CString TimePatternFrom(const CString& separator, int twentyFourHour, const CString& s2359)
{
    const CString sep = DoublePercent(separator);
    CString out = "%H" + sep + "%M" + sep + "%S";
    if (twentyFourHour != 0)
        out += DoublePercent(s2359);
    return out;
}
