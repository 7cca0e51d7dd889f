/*
 * Reports one message to the log, then to the server's window, and last in a message box unless
 * the settings are quiet. The log and list entries therefore exist before the box waits for the
 * user.
 */
#include "CallLog.h"
#include "DocumentState.h"
#include "ServerSettings.h"
#include "ServerWindow.h"

namespace burnwell {

void TellUser(const DocumentState& document, const std::string& text, bool failure)
{
    std::string line;
    for (char c : text)
        line += (c == '\r' || c == '\n') ? ' ' : c;
    CallLog::Write((failure ? "failed: " : "told: ") + line);
    AddServerEvent(text);
    if (ServerSettings::Load().quiet)
        return;
    // A client window that is gone gives way to the server's own; a hidden owner is dropped.
    HWND owner = document.owner && IsWindow(document.owner) ? document.owner : ServerWindowHandle();
    if (owner && !IsWindowVisible(owner))
        owner = nullptr;
    MessageBoxA(owner, text.c_str(), "Burnwell",
        MB_OK | MB_SETFOREGROUND | MB_TOPMOST | (failure ? MB_ICONERROR : MB_ICONINFORMATION));
}

} // namespace burnwell
