#pragma once
// CTime::Format patterns from WIN.INI's [intl] texts. Text that is not a field is copied with any
// '%' doubled, so that it stays text; double-byte characters are copied whole.
#include <classlib/CString.h>

// From "sShortDate": runs of d, m and y (in either case) become %d, %m and %y, or %Y for more
// than two y.
CString DatePatternFrom(const CString& shortDate);
// "%H" sep "%M" sep "%S", then "s2359" when the 24-hour flag (iTime) is set.
CString TimePatternFrom(const CString& separator, int twentyFourHour, const CString& s2359);
