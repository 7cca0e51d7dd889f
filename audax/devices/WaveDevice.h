#pragma once
// The sound card, for playing and for recording blocks, through one interface that the transport,
// the effect preview and the file dialogs' preview drive alike.
//
// A device only opens, queues, controls and releases; the streaming belongs to its owner. Every
// returned buffer is announced to the notify window (MM_WOM_DONE for the player, MM_WIM_DATA for
// the recorder, the header as LPARAM), so all device work stays on the user-interface thread.
// Operations answer FALSE (null, 0) when the multimedia call fails; nothing is shown or raised.
// The destructor does not close: the owner closes once every queued header came back and was
// released.
#include "devices/TransportChain.h"
#include "sound/ClassLibrary.h"

#include <mmsystem.h>

class CDataBlock;

class CWaveDevice : public CObject {
public:
    CWaveDevice(DWORD bufferSize, HWND notifyWindow)
        : m_nBufferSize(bufferSize)
        , m_hNotify(notifyWindow)
    {
    }
    CWaveDevice(const CWaveDevice&) = delete;
    CWaveDevice& operator=(const CWaveDevice&) = delete;

    virtual BOOL CanPause() const = 0;
    virtual BOOL Open(const WAVEFORMATEX* format) = 0;
    // FALSE when nothing is open or the close failed; the handle is null after a successful one.
    virtual BOOL Close() = 0;
    // Prepares a header over the chain's block and queues it; FALSE when either step fails, and
    // then no header is left behind.
    virtual BOOL AddBuffer(CDataBlock* block, TransportChain* chain) = 0;
    // Player: resume after Pause. Recorder: start capturing into the queued buffers.
    virtual BOOL Start() = 0;
    // Stops, and every queued header comes back through the notify window.
    virtual BOOL Reset() = 0;
    // Player: pause. Recorder: stop capturing.
    virtual BOOL Pause() = 0;
    virtual BOOL IsFormatSupported(const WAVEFORMATEX* format) const = 0;
    // Player: frames (or ms, or bytes) played since Open, in the MMTIME format asked for; 0 when
    // nothing is open, the call fails or the device answers in another format.
    virtual DWORD GetPosition(UINT timeFormat) const;
    // A zero-filled header over the block, its user value the chain; null on failure.
    virtual WAVEHDR* PrepareBuffer(CDataBlock* block, TransportChain* chain) = 0;
    // Unprepares and frees a returned header; FALSE, and the header stays, while the device uses it.
    virtual BOOL ReleaseBuffer(WAVEHDR* header) = 0;

    bool IsOpen() const { return m_hDevice != nullptr; }
    DWORD GetBufferSize() const { return m_nBufferSize; }
    HWND GetNotifyWindow() const { return m_hNotify; }

protected:
    void* m_hDevice = nullptr; // HWAVEOUT or HWAVEIN
    DWORD m_nBufferSize;
    HWND m_hNotify;
};

// One side of the multimedia wave functions (waveOut or waveIn), for the body both devices share.
struct WaveOutCalls;
struct WaveInCalls;

template<typename Calls> class CWaveDeviceOn : public CWaveDevice {
public:
    using CWaveDevice::CWaveDevice;
    BOOL Open(const WAVEFORMATEX* format) override;
    BOOL Close() override;
    BOOL AddBuffer(CDataBlock* block, TransportChain* chain) override;
    BOOL Start() override;
    BOOL Reset() override;
    BOOL Pause() override;
    BOOL IsFormatSupported(const WAVEFORMATEX* format) const override;
    BOOL ReleaseBuffer(WAVEHDR* header) override;

protected:
    // A prepared header over `length` bytes at `data`, or null.
    WAVEHDR* PrepareBytes(BYTE* data, DWORD length, TransportChain* chain);
};

class CWaveOutDevice : public CWaveDeviceOn<WaveOutCalls> {
public:
    using CWaveDeviceOn::CWaveDeviceOn;
    BOOL CanPause() const override { return TRUE; }
    DWORD GetPosition(UINT timeFormat) const override;
    // Plays the chain's bytes nFirstByte .. nEndByte of the block, in place.
    WAVEHDR* PrepareBuffer(CDataBlock* block, TransportChain* chain) override;
};

class CWaveInDevice : public CWaveDeviceOn<WaveInCalls> {
public:
    using CWaveDeviceOn::CWaveDeviceOn;
    BOOL CanPause() const override { return FALSE; }
    // Fills the block's whole length.
    WAVEHDR* PrepareBuffer(CDataBlock* block, TransportChain* chain) override;
};

extern template class CWaveDeviceOn<WaveOutCalls>;
extern template class CWaveDeviceOn<WaveInCalls>;

// The format record the devices are opened with: the sound's 16 bytes with cbSize 0.
WAVEFORMATEX DeviceFormat(const PCMWAVEFORMAT& format);
