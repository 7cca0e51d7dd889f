#pragma once
// Playback and recording through the one wave device of the editor: two chains of one block each
// stream the sound, and each returned buffer is refilled and handed back in its own notification.
//
// Guarantees a caller may rely on:
// - One device user at a time. A start while the previous device still drains first waits for its
//   buffers; it is refused only when they never come back.
// - Buffers are counted out and in: a playback or recording ends exactly when the last one has
//   returned, whatever order they return in and whatever the device refused.
// - The end of what plays is fixed when play starts; a later selection or copy does not move it.
// - Pause, resume and Stop always act on the view that owns the transport, whichever view asks.
// - Release and Forget stop anything that reads the sequence or reports to the view, and return
//   only when the device is closed: a document or view may go right after.
// - A recording never shortens the sound, drops the sound's undo file, and stops writing at its
//   first failed write; the owner is told of the failure.
// User-interface thread only: the device reports to the notify window, whose handlers call
// OnWomDone and OnWimData.
#include "devices/WaveDevice.h"

#include "sound/FileErrors.h"

#include <functional>
#include <memory>
#include <vector>

class CAudioSequence;
class CDataBlock;

// What the transport needs of the view that owns a playback or a recording.
class ITransportView {
public:
    virtual ~ITransportView() = default;
    // The window the device reports to.
    virtual HWND GetNotifyWindow() const = 0;
    // Playback runs (started or resumed): the play line and meter follow it.
    virtual void StartPlayTimer() = 0;
    // Playback paused: the play line stays, the meter drops.
    virtual void StopPlayTimer() = 0;
    // Playback ended or was stopped: the play line goes and the meter drops.
    virtual void PlaybackEnded() = 0;
    // Recording is about to change the sound: the waveform worker stops.
    virtual void StopWorker() = 0;
    // Recording ended and its file was committed, or `failure` says why not.
    virtual void RecordingEnded(const SoundFailure* failure) = 0;
};

enum class TransportState {
    Idle,
    Playing,
    Paused,
    Recording,
    PlayingClipboard, // no play line and no meter follow it
    Draining, // stopped: the device is open until its last buffer returns
};

enum class TransportResult {
    Started,
    Busy, // another playback or recording runs, or the last device never drained
    NothingToPlay,
    DeviceRefused, // the device would not open, or took no buffer
    NotEditable, // recording into a sound that cannot be changed
};

class CTransport {
public:
    using DeviceFactory = std::function<std::unique_ptr<CWaveDevice>(bool recorder, DWORD bufferSize, HWND window)>;

    // The default factory makes the real player and recorder.
    explicit CTransport(DeviceFactory factory = {});
    // Stops and drains what still runs.
    ~CTransport();
    CTransport(const CTransport&) = delete;
    CTransport& operator=(const CTransport&) = delete;

    // Plays frames [firstFrame, endFrame) of the sequence; endFrame is cut to the sound's end.
    TransportResult Play(ITransportView& view, CAudioSequence& sequence, uint32_t firstFrame, uint32_t endFrame);
    // The clipboard's range of its source sound, in the same way but with no timer.
    TransportResult PlayClipboard(ITransportView& view, CAudioSequence& source, uint32_t firstFrame, uint32_t endFrame);
    // Records from block 0 onward, at most kRecordBlocks blocks.
    TransportResult Record(ITransportView& view, CAudioSequence& sequence);

    // Pauses a playback, or resumes a paused one; false when there is nothing to pause.
    bool Pause();
    // Stops what plays or records; the device drains through its notifications.
    bool Stop();
    // Stops and waits until the device is closed; false when its buffers did not come back in time.
    bool Drain(DWORD timeoutMs = 5000);
    // Stops and drains when the transport reads or writes this sequence (its document closes).
    void Release(const CAudioSequence& sequence);
    // Stops and drains when this view owns the transport (it is being destroyed).
    void Forget(const ITransportView& view);

    // The notifications; false for a header that is not one of this transport's buffers.
    bool OnWomDone(WAVEHDR* header);
    bool OnWimData(WAVEHDR* header);

    TransportState GetState() const { return m_state; }
    // A playback, pause or recording runs: one device user in the whole editor.
    bool IsBusy() const;
    bool IsPaused() const { return m_state == TransportState::Paused; }
    bool CanPause() const;
    // Stop is offered while something plays or records, but not while paused.
    bool CanStop() const;
    ITransportView* GetOwner() const { return m_pOwner; }
    const CAudioSequence* GetSequence() const { return m_pSequence; }
    // The frame now playing: the device's position plus the frame play started at.
    uint32_t GetPlayPosition() const;
    unsigned GetBuffersOut() const { return unsigned(m_chains.size()); }
    const CWaveDevice* GetDevice() const { return m_pDevice.get(); }

    // Two chains of step 2 stop before block 500: a recording holds blocks 0 .. 498.
    static constexpr uint32_t kRecordLastBlock = 500;

private:
    // A block of the sequence's size and format, or null when memory ran out.
    static CDataBlock* NewBlock(const CAudioSequence& sequence, uint32_t index);
    // A chain record in global memory holding `value`, or null.
    static TransportChain* NewChain(const TransportChain& value);
    TransportResult StartPlay(
        ITransportView& view, CAudioSequence& sequence, uint32_t firstFrame, uint32_t endFrame, TransportState state);
    bool OpenDevice(bool recorder, ITransportView& view, CAudioSequence& sequence);
    void CloseDevice();
    bool QueueNext(TransportChain* chain);
    bool QueuePlayBlock(TransportChain* chain);
    void EndChain(TransportChain* chain);
    TransportChain* TakeReturned(WAVEHDR* header);
    void RecordBuffer(TransportChain* chain, uint32_t recorded);
    void EndPlayback();
    void EndRecording();
    void LeavePlaying();
    bool Playing() const;

    DeviceFactory m_factory;
    std::unique_ptr<CWaveDevice> m_pDevice;
    TransportState m_state = TransportState::Idle;
    TransportState m_resumeState = TransportState::Playing;
    bool m_bRecording = false; // the device now open or draining is the recorder
    ITransportView* m_pOwner = nullptr;
    CAudioSequence* m_pSequence = nullptr;
    std::vector<TransportChain*> m_chains; // every chain whose buffer is queued
    uint32_t m_nPlayStart = 0;
    uint32_t m_nLastBlock = 0;
    uint32_t m_nEndByte = 0; // the end of the last block's bytes to play, fixed at the start
    bool m_bWriteFailed = false;
    SoundFailure m_failure;
};
