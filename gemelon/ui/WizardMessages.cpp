/*
 * Formats a string-table text with one argument, shows it modally and returns the button as
 * MessageBoxA reports it.
 */
#include "WizardMessages.h"

#include "../res/Ids.h"

int WizardMessages::Show(UINT id, LPCSTR arg, UINT type)
{
    CString caption;
    caption.LoadString(IDS_CAPTION);
    return ::MessageBoxA(::GetActiveWindow(), FormatMessageText(id, arg), caption, type);
}

WizardMessages& TheMessages()
{
    static WizardMessages messages;
    return messages;
}
