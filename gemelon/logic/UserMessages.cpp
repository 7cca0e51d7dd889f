/*
 * Loads a text from the string table and fills in its placeholders, both public overloads going
 * through Substitute.
 */
#include "UserMessages.h"

namespace {

// Replaces each %1 and %2; a lone % stays.
CString Substitute(const CString& text, LPCSTR arg1, LPCSTR arg2)
{
    CString out;
    const std::string& s = text.Str();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 1 < s.size() && (s[i + 1] == '1' || s[i + 1] == '2')) {
            const LPCSTR arg = s[i + 1] == '1' ? arg1 : arg2;
            // A null argument removes its placeholder. Inserted text is not scanned again, so a %2
            // inside arg1 stays as it is.
            out += arg ? arg : "";
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

CString FormatMessageText(UINT id, LPCSTR arg)
{
    CString text;
    text.LoadString(id);
    return Substitute(text, arg, nullptr);
}

CString FormatMessageText(UINT id, LPCSTR arg1, LPCSTR arg2)
{
    CString text;
    text.LoadString(id);
    return Substitute(text, arg1, arg2);
}
