#pragma once
// A player for preview tests: it keeps its buffers until the test returns them, notes the bytes of
// every buffer queued, and can refuse buffers from a given one on. Reset posts every buffer back to
// the notify window, as a real device does.
#include "effects/run/EffectPreview.h"

#include "sound/DataBlock.h"

#include <deque>
#include <memory>
#include <string>

class HeldPlayer : public CWaveDevice {
public:
    struct Log {
        std::string heard; // the bytes of every buffer queued, in order
        std::deque<WAVEHDR*> pending;
        unsigned mostPending = 0, refuseFrom = 0xFFFFFFFFu, queued = 0;
        bool open = false;
    };
    HeldPlayer(DWORD size, HWND window, Log& log)
        : CWaveDevice(size, window)
        , m_log(log)
    {
    }
    BOOL CanPause() const override { return TRUE; }
    BOOL Open(const WAVEFORMATEX*) override { return m_log.open = true; }
    BOOL Close() override
    {
        m_log.open = false;
        return TRUE;
    }
    BOOL AddBuffer(CDataBlock* block, TransportChain* chain) override
    {
        if (m_log.queued++ >= m_log.refuseFrom)
            return FALSE;
        WAVEHDR* header = PrepareBuffer(block, chain);
        m_log.heard.append(header->lpData, header->dwBufferLength);
        m_log.pending.push_back(header);
        m_log.mostPending = std::max(m_log.mostPending, unsigned(m_log.pending.size()));
        return TRUE;
    }
    BOOL Start() override { return TRUE; }
    BOOL Reset() override
    {
        for (WAVEHDR* header : m_log.pending)
            PostMessageA(GetNotifyWindow(), MM_WOM_DONE, 0, LPARAM(header));
        m_log.pending.clear();
        return TRUE;
    }
    BOOL Pause() override { return TRUE; }
    BOOL IsFormatSupported(const WAVEFORMATEX*) const override { return TRUE; }
    WAVEHDR* PrepareBuffer(CDataBlock* block, TransportChain* chain) override
    {
        auto* header = new WAVEHDR {};
        header->lpData = reinterpret_cast<LPSTR>(block->buffer + chain->nFirstByte);
        header->dwBufferLength = chain->nEndByte - chain->nFirstByte;
        header->dwUser = DWORD_PTR(chain);
        return header;
    }
    BOOL ReleaseBuffer(WAVEHDR* header) override
    {
        delete header;
        return TRUE;
    }

private:
    Log& m_log;
};

inline CEffectPreview::DeviceFactory Held(HeldPlayer::Log& log)
{
    return [&log](DWORD size, HWND window) { return std::make_unique<HeldPlayer>(size, window, log); };
}
