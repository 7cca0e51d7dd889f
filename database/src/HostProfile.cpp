/*
 * Fetches settings from the application object's profile and text from string resources, with the
 * caller supplying a default for each request.
 */
#include "HostProfile.h"

#include <classlib/CWinApp.h>

int HostProfileInt(const char* section, const char* entry, int defaultValue)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt(section, entry, defaultValue));
}

CString HostProfileString(const char* section, const char* entry, const char* defaultText)
{
    return AfxGetApp()->GetProfileString(section, entry, defaultText);
}

CString HostString(unsigned id, const char* fallback)
{
    CString text;
    // A string that loads but is empty counts as absent, so it yields the fallback too.
    if (text.LoadString(id) && !text.IsEmpty())
        return text;
    return CString(fallback);
}
