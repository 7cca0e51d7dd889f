/*
 * Stands in for what surrounds a transport: the window that receives device notifications, the
 * view it reports to, and a device driven by the test. A queued buffer becomes a header in the
 * log's pending queue and stays there until the test or Reset returns it. The return is posted to
 * the window, whose procedure offers the header to the attached transport once messages are
 * pumped. The log belongs to the test and the device only refers to it, so it can still be read
 * after the device is gone.
 */
#include "TransportHarness.h"

#include "sound/DataBlock.h"
#include "sound/GlobalMemory.h"

#include <algorithm>
#include <cstring>

namespace {
const char* const kClassName = "TransportTestNotify";
}

NotifyWindow::NotifyWindow()
{
    WNDCLASSA type {};
    type.lpfnWndProc = Procedure;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = kClassName;
    RegisterClassA(&type); // a second registration fails harmlessly
    m_hWnd = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
    // The pointer is stored only after creation, so messages sent while the window is being
    // created find none and get the default handling.
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

NotifyWindow::~NotifyWindow()
{
    DestroyWindow(m_hWnd);
}

LRESULT CALLBACK NotifyWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<NotifyWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message == MM_WOM_DONE) {
        // Counted before the transport is asked, so the totals cover the headers it takes as well
        // as those left in m_returned.
        ++self->m_nWomDone;
        if (self->m_pTransport && self->m_pTransport->OnWomDone(reinterpret_cast<WAVEHDR*>(lParam)))
            return 0;
        self->m_returned.push_back(reinterpret_cast<WAVEHDR*>(lParam));
        return 0;
    }
    if (self && message == MM_WIM_DATA) {
        ++self->m_nWimData;
        if (self->m_pTransport && self->m_pTransport->OnWimData(reinterpret_cast<WAVEHDR*>(lParam)))
            return 0;
        self->m_returned.push_back(reinterpret_cast<WAVEHDR*>(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool NotifyWindow::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when the tick count wraps around to zero.
        if (GetTickCount() - start > timeoutMs)
            return false;
        MSG message;
        // The queue is emptied before `done` is asked again, so several notifications may be
        // handled between two checks and a counter can pass the value waited for.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Sleeps until input arrives, but for 1 ms at most, so a condition that changes without a
        // message is noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return true;
}

int RecordingView::Count(const std::string& event) const
{
    return int(std::count(m_events.begin(), m_events.end(), event));
}

BOOL ScriptedDevice::Open(const WAVEFORMATEX*)
{
    ++m_log.opens;
    // Any non-null value marks the device as open; its own address serves, as there is no real
    // handle.
    m_hDevice = this;
    return TRUE;
}

BOOL ScriptedDevice::Close()
{
    // Closing is refused while headers are pending, so a transport that closes too early shows up
    // in the close count.
    if (!m_hDevice || !m_log.pending.empty())
        return FALSE;
    ++m_log.closes;
    m_hDevice = nullptr;
    return TRUE;
}

WAVEHDR* ScriptedDevice::PrepareBuffer(CDataBlock* block, TransportChain* chain)
{
    auto* header = static_cast<WAVEHDR*>(GlobalAllocLock(sizeof(WAVEHDR)));
    // A recorder is given the whole block whatever range the chain names; only a player keeps to
    // the chain's first and end bytes.
    const uint32_t first = m_bRecorder ? 0 : chain->nFirstByte;
    header->lpData = reinterpret_cast<LPSTR>(block->buffer + first);
    header->dwBufferLength = m_bRecorder ? block->length : chain->nEndByte - first;
    header->dwUser = reinterpret_cast<DWORD_PTR>(chain);
    header->dwFlags = WHDR_PREPARED;
    return header;
}

BOOL ScriptedDevice::AddBuffer(CDataBlock* block, TransportChain* chain)
{
    // Counts the buffers accepted so far: with refuseFrom at 1 the first is taken and the later
    // ones are refused, since the count stays at 1.
    if (m_log.queued.size() >= m_log.refuseFrom)
        return FALSE;
    WAVEHDR* header = PrepareBuffer(block, chain);
    m_log.queued.push_back(
        {header, chain->nBlock, m_bRecorder ? 0 : chain->nFirstByte, m_bRecorder ? block->length : chain->nEndByte});
    m_log.pending.push_back(header);
    return TRUE;
}

BOOL ScriptedDevice::ReleaseBuffer(WAVEHDR* header)
{
    // A pending header still belongs to the device. Return and Reset take it off the queue before
    // posting it, so its receiver may release it.
    if (std::find(m_log.pending.begin(), m_log.pending.end(), header) != m_log.pending.end())
        return FALSE;
    GlobalUnlockFree(header);
    return TRUE;
}

BOOL ScriptedDevice::Start()
{
    ++m_log.starts;
    return TRUE;
}

BOOL ScriptedDevice::Pause()
{
    ++m_log.pauses;
    return TRUE;
}

BOOL ScriptedDevice::Reset()
{
    ++m_log.resets;
    std::deque<WAVEHDR*> all;
    // The queue is emptied before anything is posted, so the handlers find no header pending.
    all.swap(m_log.pending);
    if (m_log.resetReturnsReversed)
        std::reverse(all.begin(), all.end());
    for (size_t i = 0; i < all.size(); ++i) {
        DWORD bytes = 0;
        // A recorder that never started holds nothing.
        if (m_bRecorder && m_log.starts > 0 && (i == 0 || m_log.resetAllFull))
            bytes = i == 0 && m_log.resetFirstBytes >= 0 ? DWORD(m_log.resetFirstBytes) : all[i]->dwBufferLength;
        Return(m_hNotify, m_bRecorder, all[i], bytes);
    }
    return TRUE;
}

void ScriptedDevice::Return(HWND window, bool recorder, WAVEHDR* header, DWORD bytes)
{
    header->dwFlags |= WHDR_DONE;
    header->dwBytesRecorded = bytes;
    if (recorder) {
        auto* chain = reinterpret_cast<TransportChain*>(header->dwUser);
        // Block 0 is filled with 1, block 1 with 2, and the value wraps to 0 at block 255. Only
        // the recorded bytes are written, so the rest of the block keeps what it held.
        std::memset(header->lpData, int(chain->nBlock + 1) & 0xFF, bytes);
    }
    // Posted and not sent, so the transport's handler runs at a later pump and not inside the call
    // that returned the buffer.
    PostMessageA(window, recorder ? MM_WIM_DATA : MM_WOM_DONE, 0, reinterpret_cast<LPARAM>(header));
}

void ScriptedDevice::ReturnOldest(Log& log, HWND window, bool recorder, DWORD bytes)
{
    // At least one buffer must be pending; front() on an empty queue is undefined.
    WAVEHDR* header = log.pending.front();
    log.pending.pop_front();
    Return(window, recorder, header, bytes);
}

CTransport::DeviceFactory ScriptedFactory(ScriptedDevice::Log& log)
{
    // The log is captured by reference and must outlive the transport and the devices it makes.
    return [&log](bool recorder, DWORD bufferSize, HWND window) -> std::unique_ptr<CWaveDevice> {
        return std::make_unique<ScriptedDevice>(recorder, bufferSize, window, log);
    };
}
