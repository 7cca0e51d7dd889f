/*
 * Gathers small adjoining writes to an image file into runs in memory and sends each out as one
 * block when it has grown large enough, has to make room for a new run, or a flush asks for it.
 * Held runs do not overlap, since a write that touches held bytes first sends out everything. A
 * failed write sets one flag that is not reset, so later writes, reads and flushes all report
 * false.
 */
#include "generation/HandleImage.h"

#include <algorithm>

namespace {

// Runs held at once: the directory writer's and the two path-table writers' streams, and a spare.
constexpr size_t kMaxRuns = 4;
// A run that reaches this size is written out.
constexpr size_t kRunBytes = 64 * 1024;

} // namespace

bool HandleImageFile::Seek(uint64_t offset)
{
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(offset);
    return SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN) != 0;
}

bool HandleImageFile::WriteThrough(uint64_t offset, const void* bytes, size_t n)
{
    DWORD done = 0;
    if (!Seek(offset) || !WriteFile(m_file, bytes, DWORD(n), &done, nullptr) || done != n)
        m_failed = true;
    return !m_failed;
}

bool HandleImageFile::FlushRun(Run& run)
{
    if (!run.bytes.empty())
        WriteThrough(run.offset, run.bytes.data(), run.bytes.size());
    run.bytes.clear();
    return !m_failed;
}

bool HandleImageFile::Flush()
{
    for (Run& run : m_runs)
        FlushRun(run);
    m_runs.clear();
    return !m_failed;
}

bool HandleImageFile::WriteAt(uint64_t offset, const void* bytes, size_t n)
{
    if (m_failed)
        return false;
    const uint64_t end = offset + n;
    // A write over held bytes must land after them: everything held goes first.
    for (const Run& run : m_runs)
        if (offset < run.End() && run.offset < end)
            return Flush() && WriteThrough(offset, bytes, n);
    if (n >= kRunBytes)
        return WriteThrough(offset, bytes, n);
    // A write joins the run that ends where it begins: 2048 bytes held from 4096 are continued by
    // a write at 6144.
    auto next = std::find_if(m_runs.begin(), m_runs.end(), [&](const Run& r) { return r.End() == offset; });
    if (next == m_runs.end()) {
        if (m_runs.size() == kMaxRuns) {
            FlushRun(m_runs.front());
            m_runs.erase(m_runs.begin());
        }
        m_runs.push_back(Run {offset, {}});
        m_runs.back().bytes.reserve(kRunBytes);
        next = m_runs.end() - 1;
    }
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    next->bytes.insert(next->bytes.end(), p, p + n);
    if (next->bytes.size() >= kRunBytes) {
        FlushRun(*next);
        // The emptied run stays in the list, moved to where the next write of its stream will
        // begin, so that write finds it again.
        next->offset = end;
    }
    return !m_failed;
}

bool HandleImageFile::ReadAt(uint64_t offset, void* bytes, size_t n)
{
    DWORD done = 0;
    return Flush() && Seek(offset) && ReadFile(m_file, bytes, DWORD(n), &done, nullptr) && done == n;
}
