#pragma once
// What the transport tests share: a window that hands the device's notifications to a transport,
// a view that notes what it was asked, and a scripted device whose buffers return when the test
// says, in the order it says.
#include "devices/Transport.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <testkit/SameBytes.h>

#include <gtest/gtest.h>

using testkit::SameBytes;

// A message-only window; MM_WOM_DONE and MM_WIM_DATA go to the transport it is given.
class NotifyWindow {
public:
    NotifyWindow();
    ~NotifyWindow();
    HWND Handle() const { return m_hWnd; }
    void Attach(CTransport* transport) { m_pTransport = transport; }
    // Pumps this thread's messages until `done` holds or the time runs out; answers `done`.
    static bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

    unsigned m_nWomDone = 0;
    unsigned m_nWimData = 0;
    // Headers that the attached transport (if any) did not take, in the order they came.
    std::vector<WAVEHDR*> m_returned;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd = nullptr;
    CTransport* m_pTransport = nullptr;
};

class RecordingView : public ITransportView {
public:
    explicit RecordingView(HWND window)
        : m_hWnd(window)
    {
    }
    HWND GetNotifyWindow() const override { return m_hWnd; }
    void StartPlayTimer() override { Note("start-timer"); }
    void StopPlayTimer() override { Note("stop-timer"); }
    void PlaybackEnded() override { Note("playback-ended"); }
    void StopWorker() override { Note("stop-worker"); }
    void RecordingEnded(const SoundFailure* failure) override
    {
        Note(failure ? "recording-failed" : "recording-ended");
        if (failure)
            m_failure = *failure;
    }
    int Count(const std::string& event) const;

    std::vector<std::string> m_events;
    SoundFailure m_failure;

private:
    void Note(const char* event) { m_events.push_back(event); }
    HWND m_hWnd;
};

// A device that holds its queued headers until the test returns them. Player or recorder by
// construction; `refuseFrom` makes every AddBuffer from that call on fail.
class ScriptedDevice : public CWaveDevice {
public:
    struct Queued {
        WAVEHDR* header;
        uint32_t block, first, end;
    };
    struct Log {
        std::vector<Queued> queued; // every buffer ever queued, in order
        std::deque<WAVEHDR*> pending; // queued and not yet returned
        unsigned opens = 0, closes = 0, resets = 0, pauses = 0, starts = 0;
        unsigned refuseFrom = 0xFFFFFFFFu;
        bool resetReturnsReversed = false;
        // What a recorder's buffers hold when Reset returns them: the first its given bytes (-1:
        // full), the others nothing unless resetAllFull.
        long resetFirstBytes = -1;
        bool resetAllFull = false;
        bool alive = false;
    };

    ScriptedDevice(bool recorder, DWORD bufferSize, HWND window, Log& log)
        : CWaveDevice(bufferSize, window)
        , m_bRecorder(recorder)
        , m_log(log)
    {
        m_log.alive = true;
    }
    ~ScriptedDevice() override { m_log.alive = false; }

    BOOL CanPause() const override { return !m_bRecorder; }
    BOOL Open(const WAVEFORMATEX*) override;
    BOOL Close() override;
    BOOL AddBuffer(CDataBlock* block, TransportChain* chain) override;
    BOOL Start() override;
    BOOL Reset() override;
    BOOL Pause() override;
    BOOL IsFormatSupported(const WAVEFORMATEX*) const override { return TRUE; }
    WAVEHDR* PrepareBuffer(CDataBlock* block, TransportChain* chain) override;
    BOOL ReleaseBuffer(WAVEHDR* header) override;

    // Posts the oldest pending buffer back to the window, `bytes` of it recorded (recorder). A
    // recorder's returned bytes are all block index + 1.
    static void ReturnOldest(Log& log, HWND window, bool recorder, DWORD bytes);
    static void Return(HWND window, bool recorder, WAVEHDR* header, DWORD bytes);

private:
    bool m_bRecorder;
    Log& m_log;
};

// A transport whose devices are scripted and report to `log`.
CTransport::DeviceFactory ScriptedFactory(ScriptedDevice::Log& log);
