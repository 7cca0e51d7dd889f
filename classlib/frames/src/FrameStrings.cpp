/*
 * Finds a message by id, first among the program's string resources and then in a table of English
 * texts. FrameString1 takes its text from FrameString and fills in the argument.
 */
#include <windows.h>

#include <classlib/FrameIds.h>

#include "FrameStrings.h"

#include <string>

namespace {

struct Fallback {
    UINT id;
    const char* text;
};

const Fallback kFallbacks[] = {
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {AFX_IDS_HELPMODEMESSAGE, "Select an object on which to get Help"},
    {AFX_IDS_UNTITLED, "Untitled"},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
    {AFX_IDP_FILE_NOT_FOUND,
        "%1\nCannot find this file.\nPlease verify that the correct path and file name are given."},
    {AFX_IDP_FILE_BAD_PATH, "%1\nThis file name is not valid."},
    {AFX_IDP_FILE_ACCESS_DENIED, "%1\nAccess to this file was denied."},
    {AFX_IDP_FILE_DISKFULL, "%1\nThere is not enough room on the disk."},
    {AFX_IDP_FILE_GENERIC, "%1\nThe file could not be read or written."},
};

} // namespace

namespace classlib {

CString FrameString(UINT nID)
{
    CString text;
    if (text.LoadString(nID))
        return text;
    for (const Fallback& f : kFallbacks)
        if (f.id == nID)
            return CString(f.text);
    // An id found in neither place gives an empty string, so the caller sees no error.
    return CString();
}

CString FrameString1(UINT nID, LPCSTR lpsz1)
{
    // The copy is made before the temporary CString dies at the end of this statement.
    std::string text = static_cast<LPCSTR>(FrameString(nID));
    const size_t at = text.find("%1");
    // Replaces the first %1 alone: "Save changes to %1?" with "a.not" gives "Save changes to
    // a.not?".
    if (at != std::string::npos)
        text.replace(at, 2, lpsz1 ? lpsz1 : "");
    return CString(text);
}

} // namespace classlib
