/*
 * Launches a program from a command line and returns at once, turning a failure into an HRESULT.
 * The string is taken by value because CreateProcessA wants a writable buffer.
 */
#include "StartCommand.h"

namespace shellverb {

HRESULT StartCommand(const char* program, std::string commandLine)
{
    if (commandLine.empty())
        return S_OK;
    SECURITY_ATTRIBUTES processSecurity {sizeof processSecurity, nullptr, FALSE};
    SECURITY_ATTRIBUTES threadSecurity {sizeof threadSecurity, nullptr, FALSE};
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessA(program, commandLine.data(), &processSecurity, &threadSecurity, FALSE, NORMAL_PRIORITY_CLASS,
            nullptr, nullptr, &startup, &process)) {
        DWORD error = GetLastError();
        return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    // Closing both handles does not end the program; keeping them would leak two handles per
    // start.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return S_OK;
}

} // namespace shellverb
