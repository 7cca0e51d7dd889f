// The members of CString that read the string tables of the resource chain.
#include <classlib/CString.h>

#include "Multibyte.h"
#include "ResourceChainInternal.h"

using classlib::CharBytes;

void CString::Format(UINT nFormatID, ...)
{
    CString format;
    format.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(format, args);
    va_end(args);
}

BOOL CString::LoadStringA(UINT nID)
{
    std::string text;
    const bool found = classlib::LoadStringFromChain(nID, text);
    m_str.swap(text);
    return found ? TRUE : FALSE;
}

// Replaces %1 and %2 in the loaded text in one pass, so a marker inside a value stays as it is.
// A marker without a value (%2 given one value) stays as it is.
static void FormatStrings(CString& rString, UINT nIDS, int nValues, LPCSTR lpsz1, LPCSTR lpsz2)
{
    CString format;
    format.LoadString(nIDS);
    const std::string& in = format.Str();
    std::string out;
    for (size_t i = 0; i < in.size(); i += CharBytes(in, i)) {
        if (in[i] == '%' && i + 1 < in.size() && (in[i + 1] == '1' || (in[i + 1] == '2' && nValues == 2))) {
            const LPCSTR value = in[i + 1] == '1' ? lpsz1 : lpsz2;
            out += value ? value : "";
            ++i;
        } else {
            out.append(in, i, CharBytes(in, i));
        }
    }
    rString = CString(out);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1)
{
    FormatStrings(rString, nIDS, 1, lpsz1, nullptr);
}
