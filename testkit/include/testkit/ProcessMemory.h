#pragma once
// The most memory a process has used so far, for the benches' memory measures. Windows only.
#include <windows.h>

#include <cstddef>

namespace testkit {

enum class PeakOf {
    WorkingSet, // the pages it has held in memory at once: what a user sees it take
    Committed, // the private storage it has reserved at once, held in memory or not
};

// In bytes; 0 when the process cannot be opened or read. Without a process id, this process.
std::size_t PeakMemory(PeakOf what, DWORD processId = 0);

} // namespace testkit
