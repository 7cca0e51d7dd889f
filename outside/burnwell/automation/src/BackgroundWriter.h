#pragma once
// Writes a file on a thread of its own while the caller fills the next buffer, so that reading a
// disc and writing its image overlap. Buffers go back and forth: the caller hands over a full one
// and gets back an empty one of the same size. The first write that fails stops all later ones.
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace burnwell {

class BackgroundWriter {
public:
    BackgroundWriter(HANDLE file, size_t bufferBytes);
    // Waits for what was handed over.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // The buffer to fill next.
    std::vector<uint8_t>& Buffer() { return m_filling; }
    // Queues the first `bytes` of Buffer() for writing; false once a write has failed.
    bool Submit(size_t bytes);
    // Waits until everything handed over is written; false when a write failed (its error in *code).
    bool Finish(DWORD* code);

private:
    void Run();

    HANDLE m_file;
    std::vector<uint8_t> m_filling, m_queued;
    size_t m_queuedBytes = 0;
    bool m_full = false, m_stop = false, m_failed = false;
    DWORD m_error = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread m_thread;
};

} // namespace burnwell
