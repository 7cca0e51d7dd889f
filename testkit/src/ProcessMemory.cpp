/*
 * Reads a process's peak working set or page file use in bytes; id 0 means the calling process,
 * and a failure gives 0.
 */
#include "testkit/ProcessMemory.h"

#include <psapi.h>

namespace testkit {

std::size_t PeakMemory(PeakOf what, DWORD processId)
{
    HANDLE process
        = processId ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId) : GetCurrentProcess();
    if (!process)
        return 0;
    PROCESS_MEMORY_COUNTERS counters {};
    counters.cb = sizeof counters;
    const bool read = GetProcessMemoryInfo(process, &counters, sizeof counters);
    // The pseudo handle from GetCurrentProcess needs no closing.
    if (processId)
        CloseHandle(process);
    if (!read)
        return 0;
    return what == PeakOf::WorkingSet ? counters.PeakWorkingSetSize : counters.PeakPagefileUsage;
}

} // namespace testkit
