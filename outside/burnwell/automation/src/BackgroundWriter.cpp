/*
 * Hands filled buffers from the caller's thread to one writer thread through a single slot. Submit
 * swaps the two buffers and sets m_full; Run writes the queued one and clears m_full. One mutex
 * and one condition variable guard the flags for both sides.
 */
#include "BackgroundWriter.h"

namespace burnwell {

BackgroundWriter::BackgroundWriter(HANDLE file, size_t bufferBytes)
    : m_file(file)
    , m_filling(bufferBytes)
    , m_queued(bufferBytes)
    , m_thread([this] { Run(); })
{
}

BackgroundWriter::~BackgroundWriter()
{
    DWORD code = 0;
    Finish(&code);
}

bool BackgroundWriter::Submit(size_t bytes)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // Waiting for m_full to clear keeps the swap away from a buffer that is still being written. A
    // failure also ends the wait, since the writer has then left.
    m_changed.wait(guard, [this] { return !m_full || m_failed; });
    if (m_failed)
        return false;
    m_filling.swap(m_queued);
    m_queuedBytes = bytes;
    m_full = true;
    m_changed.notify_all();
    return true;
}

bool BackgroundWriter::Finish(DWORD* code)
{
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return !m_full || m_failed; });
        m_stop = true;
        m_changed.notify_all();
    }
    // After the first Finish the thread is no longer joinable, so the destructor may call Finish
    // again without harm.
    if (m_thread.joinable())
        m_thread.join();
    *code = m_error;
    return !m_failed;
}

void BackgroundWriter::Run()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [this] { return m_full || m_stop; });
        // Stop counts only when nothing is queued, so a buffer handed over earlier is still
        // written.
        if (!m_full)
            return;
        // The queued buffer is the writer's alone until it is marked empty again.
        guard.unlock();
        DWORD written = 0;
        const bool ok
            = WriteFile(m_file, m_queued.data(), DWORD(m_queuedBytes), &written, nullptr) && written == m_queuedBytes;
        const DWORD error = ok ? 0 : GetLastError();
        guard.lock();
        if (!ok) {
            m_failed = true;
            m_error = error ? error : ERROR_HANDLE_DISK_FULL;
        }
        m_full = false;
        m_changed.notify_all();
        if (m_failed)
            return;
    }
}

} // namespace burnwell
