#include "devices/WaveDevice.h"

#include "sound/DataBlock.h"
#include "sound/GlobalMemory.h"

namespace {

constexpr UINT kHeaderSize = sizeof(WAVEHDR);
static_assert(sizeof(WAVEHDR) == 32, "the devices take 32-byte wave headers");

bool Ok(MMRESULT result)
{
    return result == MMSYSERR_NOERROR;
}

// A header over `length` bytes at `data`, handed to the device's prepare call; null when the
// memory or the preparation failed.
template<typename Prepare> WAVEHDR* NewHeader(BYTE* data, DWORD length, TransportChain* chain, Prepare prepare)
{
    auto* header = static_cast<WAVEHDR*>(GlobalAllocLock(kHeaderSize));
    if (!header)
        return nullptr;
    header->lpData = reinterpret_cast<LPSTR>(data);
    header->dwBufferLength = length;
    header->dwUser = reinterpret_cast<DWORD_PTR>(chain);
    if (!Ok(prepare(header))) {
        GlobalUnlockFree(header);
        return nullptr;
    }
    return header;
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
    device.cbSize = 0;
    return device;
}

DWORD CWaveDevice::GetPosition(UINT) const
{
    return 0;
}

// The player.

BOOL CWaveOutDevice::Open(const WAVEFORMATEX* format)
{
    HWAVEOUT handle = nullptr;
    if (!Ok(waveOutOpen(&handle, WAVE_MAPPER, format, reinterpret_cast<DWORD_PTR>(m_hNotify), 0, CALLBACK_WINDOW)))
        return FALSE;
    m_hDevice = handle;
    return TRUE;
}

BOOL CWaveOutDevice::Close()
{
    if (!m_hDevice || !Ok(waveOutClose(Handle())))
        return FALSE;
    m_hDevice = nullptr;
    return TRUE;
}

WAVEHDR* CWaveOutDevice::PrepareBuffer(CDataBlock* block, TransportChain* chain)
{
    if (!m_hDevice || chain->nEndByte < chain->nFirstByte || chain->nEndByte > block->capacity)
        return nullptr;
    return NewHeader(block->buffer + chain->nFirstByte, chain->nEndByte - chain->nFirstByte, chain,
        [this](WAVEHDR* header) { return waveOutPrepareHeader(Handle(), header, kHeaderSize); });
}

BOOL CWaveOutDevice::AddBuffer(CDataBlock* block, TransportChain* chain)
{
    WAVEHDR* header = PrepareBuffer(block, chain);
    if (!header)
        return FALSE;
    if (Ok(waveOutWrite(Handle(), header, kHeaderSize)))
        return TRUE;
    ReleaseBuffer(header);
    return FALSE;
}

BOOL CWaveOutDevice::ReleaseBuffer(WAVEHDR* header)
{
    if (!m_hDevice || !Ok(waveOutUnprepareHeader(Handle(), header, kHeaderSize)))
        return FALSE;
    GlobalUnlockFree(header);
    return TRUE;
}

BOOL CWaveOutDevice::Start()
{
    return m_hDevice && Ok(waveOutRestart(Handle()));
}

BOOL CWaveOutDevice::Reset()
{
    return m_hDevice && Ok(waveOutReset(Handle()));
}

BOOL CWaveOutDevice::Pause()
{
    return m_hDevice && Ok(waveOutPause(Handle()));
}

BOOL CWaveOutDevice::IsFormatSupported(const WAVEFORMATEX* format) const
{
    return Ok(waveOutOpen(nullptr, WAVE_MAPPER, format, 0, 0, WAVE_FORMAT_QUERY));
}

DWORD CWaveOutDevice::GetPosition(UINT timeFormat) const
{
    if (!m_hDevice)
        return 0;
    MMTIME time {};
    time.wType = timeFormat;
    if (!Ok(waveOutGetPosition(Handle(), &time, sizeof time)) || time.wType != timeFormat)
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

BOOL CWaveInDevice::Open(const WAVEFORMATEX* format)
{
    HWAVEIN handle = nullptr;
    if (!Ok(waveInOpen(&handle, WAVE_MAPPER, format, reinterpret_cast<DWORD_PTR>(m_hNotify), 0, CALLBACK_WINDOW)))
        return FALSE;
    m_hDevice = handle;
    return TRUE;
}

BOOL CWaveInDevice::Close()
{
    if (!m_hDevice || !Ok(waveInClose(Handle())))
        return FALSE;
    m_hDevice = nullptr;
    return TRUE;
}

WAVEHDR* CWaveInDevice::PrepareBuffer(CDataBlock* block, TransportChain* chain)
{
    if (!m_hDevice || block->length > block->capacity)
        return nullptr;
    return NewHeader(block->buffer, block->length, chain,
        [this](WAVEHDR* header) { return waveInPrepareHeader(Handle(), header, kHeaderSize); });
}

BOOL CWaveInDevice::AddBuffer(CDataBlock* block, TransportChain* chain)
{
    WAVEHDR* header = PrepareBuffer(block, chain);
    if (!header)
        return FALSE;
    if (Ok(waveInAddBuffer(Handle(), header, kHeaderSize)))
        return TRUE;
    ReleaseBuffer(header);
    return FALSE;
}

BOOL CWaveInDevice::ReleaseBuffer(WAVEHDR* header)
{
    if (!m_hDevice || !Ok(waveInUnprepareHeader(Handle(), header, kHeaderSize)))
        return FALSE;
    GlobalUnlockFree(header);
    return TRUE;
}

BOOL CWaveInDevice::Start()
{
    return m_hDevice && Ok(waveInStart(Handle()));
}

BOOL CWaveInDevice::Reset()
{
    return m_hDevice && Ok(waveInReset(Handle()));
}

BOOL CWaveInDevice::Pause()
{
    return m_hDevice && Ok(waveInStop(Handle()));
}

BOOL CWaveInDevice::IsFormatSupported(const WAVEFORMATEX* format) const
{
    return Ok(waveInOpen(nullptr, WAVE_MAPPER, format, 0, 0, WAVE_FORMAT_QUERY));
}
