#pragma once
// How the wizard's logic shows a message: the window layer implements it with a message box over
// the wizard, tests with a recorder. Texts are string ids of the program's table; %1 in a text is
// replaced by the argument.
#include <classlib/CString.h>

#include <windows.h>

class UserMessages {
public:
    virtual ~UserMessages() = default;
    // Shows text `id` with %1 replaced by `arg` (when not null) in a box of `type` (MB_...);
    // returns the button pressed.
    virtual int Show(UINT id, LPCSTR arg, UINT type) = 0;
};

// Text `id` with %1 replaced by `arg`: the formatting every message of the wizard goes through.
CString FormatMessageText(UINT id, LPCSTR arg);
CString FormatMessageText(UINT id, LPCSTR arg1, LPCSTR arg2);
