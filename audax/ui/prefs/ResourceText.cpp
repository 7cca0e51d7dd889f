/*
 * Loads string resources by id; an empty result selects the caller's fallback text.
 */
#include "ResourceText.h"

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString LoadText(UINT id, const char* fallback)
{
    CString text = LoadText(id);
    return text.IsEmpty() ? CString(fallback) : text;
}
