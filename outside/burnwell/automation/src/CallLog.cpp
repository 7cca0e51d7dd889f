/*
 * Appends one line to the configured log, opening and closing the file for each line.
 */
#include "CallLog.h"

#include "ServerSettings.h"

#include <classlib/Win32Handles.h>

#include <windows.h>

namespace burnwell {

void CallLog::Write(const std::string& line)
{
    const std::string path = ServerSettings::Load().logPath;
    if (path.empty())
        return;
    UniqueFile file(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A log that cannot be opened is passed over silently, so the call being logged carries on.
    if (!file)
        return;
    const std::string text = "burnwell: " + line + "\r\n";
    DWORD written = 0;
    WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace burnwell
