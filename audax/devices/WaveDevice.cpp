/*
 * Puts the Windows wave output and input calls behind one device type, so that playback and
 * recording share one body for opening, queuing, releasing and control. WaveOutCalls and
 * WaveInCalls give matching functions the same names, and CWaveDeviceOn is instantiated for each.
 * AddBuffer lets the player or recorder pick the bytes in PrepareBuffer, gets a prepared header
 * from PrepareBytes and queues it; once the buffer is back, ReleaseBuffer has to unprepare and
 * free that header. m_hDevice is set only by a successful Open and cleared only by a successful
 * Close.
 */
#include "devices/WaveDevice.h"

#include "sound/DataBlock.h"
#include "sound/GlobalMemory.h"

constexpr UINT kHeaderSize = sizeof(WAVEHDR);
// Eight fields of 4 bytes: this holds only where pointers are 32-bit, so a 64-bit build stops
// here.
static_assert(sizeof(WAVEHDR) == 32, "the devices take 32-byte wave headers");

struct WaveOutCalls {
    using Handle = HWAVEOUT;
    static MMRESULT Open(Handle* handle, const WAVEFORMATEX* format, DWORD_PTR window, DWORD flags)
    {
        return waveOutOpen(handle, WAVE_MAPPER, format, window, 0, flags);
    }
    static constexpr auto Close = waveOutClose;
    static constexpr auto Prepare = waveOutPrepareHeader;
    static constexpr auto Queue = waveOutWrite;
    static constexpr auto Unprepare = waveOutUnprepareHeader;
    // Needed only to resume after Pause: waveOutWrite starts playing by itself, which is why
    // StartPlay never calls Start.
    static constexpr auto Start = waveOutRestart;
    static constexpr auto Reset = waveOutReset;
    static constexpr auto Pause = waveOutPause;
};

struct WaveInCalls {
    using Handle = HWAVEIN;
    static MMRESULT Open(Handle* handle, const WAVEFORMATEX* format, DWORD_PTR window, DWORD flags)
    {
        return waveInOpen(handle, WAVE_MAPPER, format, window, 0, flags);
    }
    static constexpr auto Close = waveInClose;
    static constexpr auto Prepare = waveInPrepareHeader;
    static constexpr auto Queue = waveInAddBuffer;
    static constexpr auto Unprepare = waveInUnprepareHeader;
    // Unlike the player, the recorder captures nothing until this call; Record queues both buffers
    // first, so that the second is ready when the first is full.
    static constexpr auto Start = waveInStart;
    static constexpr auto Reset = waveInReset;
    static constexpr auto Pause = waveInStop;
};

namespace {

bool Ok(MMRESULT result)
{
    return result == MMSYSERR_NOERROR;
}

} // namespace

WAVEFORMATEX DeviceFormat(const PCMWAVEFORMAT& format)
{
    WAVEFORMATEX device {};
    device.wFormatTag = format.wf.wFormatTag;
    device.nChannels = format.wf.nChannels;
    device.nSamplesPerSec = format.wf.nSamplesPerSec;
    device.nAvgBytesPerSec = format.wf.nAvgBytesPerSec;
    device.nBlockAlign = format.wf.nBlockAlign;
    device.wBitsPerSample = format.wBitsPerSample;
    // PCMWAVEFORMAT has no such field; 0 says that no extra format bytes follow.
    device.cbSize = 0;
    return device;
}

DWORD CWaveDevice::GetPosition(UINT) const
{
    return 0;
}

// What both devices share: the calls differ only in their side.

template<typename Calls> BOOL CWaveDeviceOn<Calls>::Open(const WAVEFORMATEX* format)
{
    typename Calls::Handle handle = nullptr;
    // CALLBACK_WINDOW makes the device post its notices to m_hNotify, whose thread must read
    // messages for buffers to come back.
    if (!Ok(Calls::Open(&handle, format, reinterpret_cast<DWORD_PTR>(m_hNotify), CALLBACK_WINDOW)))
        return FALSE;
    m_hDevice = handle;
    return TRUE;
}

template<typename Calls> BOOL CWaveDeviceOn<Calls>::Close()
{
    // The handle is kept when the close fails, as it does while buffers are still queued, so Close
    // can be tried again.
    if (!m_hDevice || !Ok(Calls::Close(static_cast<typename Calls::Handle>(m_hDevice))))
        return FALSE;
    m_hDevice = nullptr;
    return TRUE;
}

template<typename Calls> WAVEHDR* CWaveDeviceOn<Calls>::PrepareBytes(BYTE* data, DWORD length, TransportChain* chain)
{
    if (!m_hDevice)
        return nullptr;
    auto* header = static_cast<WAVEHDR*>(GlobalAllocLock(kHeaderSize));
    if (!header)
        return nullptr;
    header->lpData = reinterpret_cast<LPSTR>(data);
    header->dwBufferLength = length;
    // The chain travels in the header, and CTransport::TakeReturned reads it back from there.
    header->dwUser = reinterpret_cast<DWORD_PTR>(chain);
    if (!Ok(Calls::Prepare(static_cast<typename Calls::Handle>(m_hDevice), header, kHeaderSize))) {
        GlobalUnlockFree(header);
        return nullptr;
    }
    return header;
}

// On TRUE the device holds the header and the block's bytes until the buffer returns, so neither
// may be freed before. On FALSE nothing was queued, and the caller still owns the block and the
// chain.
template<typename Calls> BOOL CWaveDeviceOn<Calls>::AddBuffer(CDataBlock* block, TransportChain* chain)
{
    WAVEHDR* header = PrepareBuffer(block, chain);
    if (!header)
        return FALSE;
    if (Ok(Calls::Queue(static_cast<typename Calls::Handle>(m_hDevice), header, kHeaderSize)))
        return TRUE;
    ReleaseBuffer(header);
    return FALSE;
}

template<typename Calls> BOOL CWaveDeviceOn<Calls>::ReleaseBuffer(WAVEHDR* header)
{
    // Unprepare comes before the free, and fails for a header still in the queue; the header then
    // stays allocated, because the device may still write to it.
    if (!m_hDevice || !Ok(Calls::Unprepare(static_cast<typename Calls::Handle>(m_hDevice), header, kHeaderSize)))
        return FALSE;
    GlobalUnlockFree(header);
    return TRUE;
}

template<typename Calls> BOOL CWaveDeviceOn<Calls>::Start()
{
    return m_hDevice && Ok(Calls::Start(static_cast<typename Calls::Handle>(m_hDevice)));
}

// Sends back every queued buffer, finished or not; CTransport::Stop relies on this to empty its
// chains.
template<typename Calls> BOOL CWaveDeviceOn<Calls>::Reset()
{
    return m_hDevice && Ok(Calls::Reset(static_cast<typename Calls::Handle>(m_hDevice)));
}

template<typename Calls> BOOL CWaveDeviceOn<Calls>::Pause()
{
    return m_hDevice && Ok(Calls::Pause(static_cast<typename Calls::Handle>(m_hDevice)));
}

template<typename Calls> BOOL CWaveDeviceOn<Calls>::IsFormatSupported(const WAVEFORMATEX* format) const
{
    // A query opens nothing and needs no handle or window, so it leaves m_hDevice alone and works
    // before Open.
    return Ok(Calls::Open(nullptr, format, 0, WAVE_FORMAT_QUERY));
}

// The template bodies are in this file only, so any further set of calls needs its own line here
// to link.
template class CWaveDeviceOn<WaveOutCalls>;
template class CWaveDeviceOn<WaveInCalls>;

// The player.

WAVEHDR* CWaveOutDevice::PrepareBuffer(CDataBlock* block, TransportChain* chain)
{
    // An end before the start would wrap the unsigned length to a huge value, and one past the
    // capacity would play memory beyond the block. Bytes 800 to 1000 give 200 bytes from buffer +
    // 800.
    if (chain->nEndByte < chain->nFirstByte || chain->nEndByte > block->capacity)
        return nullptr;
    return PrepareBytes(block->buffer + chain->nFirstByte, chain->nEndByte - chain->nFirstByte, chain);
}

DWORD CWaveOutDevice::GetPosition(UINT timeFormat) const
{
    if (!m_hDevice)
        return 0;
    MMTIME time {};
    time.wType = timeFormat;
    // A driver may answer in another unit than asked and say so in wType; 0 is returned then, not
    // a number in the wrong unit.
    if (!Ok(waveOutGetPosition(static_cast<HWAVEOUT>(m_hDevice), &time, sizeof time)) || time.wType != timeFormat)
        return 0;
    switch (timeFormat) {
    case TIME_MS:
        return time.u.ms;
    case TIME_SAMPLES:
        return time.u.sample;
    case TIME_BYTES:
        return time.u.cb;
    default:
        return 0;
    }
}

// The recorder.

WAVEHDR* CWaveInDevice::PrepareBuffer(CDataBlock* block, TransportChain* chain)
{
    // Here the length is the room offered for recording, not data present. OnWimData sets it back
    // to the capacity before each new queuing, since RecordBuffer cut it to the bytes received.
    if (block->length > block->capacity)
        return nullptr;
    return PrepareBytes(block->buffer, block->length, chain);
}
