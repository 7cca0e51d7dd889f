#pragma once
// Plays part of a sound through an effect without changing the sound: the blocks come from the same
// pass as the run's (CEffectPass), so the preview sounds as the run will write. Only a few blocks
// are queued at a time; each returned buffer makes room for the next, and TopUp refills from the
// caller's pump loop, so a long preview holds a few blocks of memory, not the rest of the sound.
//
// The device reports to the notify window, whose MM_WOM_DONE handler calls OnWomDone. A buffer the
// device refuses is never counted: the preview ends exactly when every accepted one has returned.
// User-interface thread only. The caller makes sure no playback or recording of the editor runs.
#include "devices/WaveDevice.h"
#include "effects/run/EffectPass.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class PreviewResult {
    Started,
    NothingToPlay, // an empty range, or its first block read no sound
    DeviceRefused, // the player would not open, or took no buffer
};

// What the preview plays: with a selection, its first `seconds` (the whole selection when shorter);
// without one, from the cursor to the end of the sound.
EffectRange PreviewRangeFor(const EffectRange& selection, bool haveSelection, uint64_t cursor, uint64_t frameCount,
    uint32_t rate, unsigned seconds);

class CEffectPreview {
public:
    using DeviceFactory = std::function<std::unique_ptr<CWaveDevice>(DWORD bufferSize, HWND notifyWindow)>;

    // The default factory makes the real player.
    explicit CEffectPreview(DeviceFactory factory = {});
    // Stops and drains what still plays.
    ~CEffectPreview();
    CEffectPreview(const CEffectPreview&) = delete;
    CEffectPreview& operator=(const CEffectPreview&) = delete;

    // Clears the processor (null: plays unprocessed) and starts playing the range of the sound.
    PreviewResult Start(
        HWND notifyWindow, CAudioSequence& sequence, EffectProcessor* processor, const EffectRange& range);
    // Queues blocks until kQueued are out or the range is done.
    void TopUp();
    // A buffer came back; false when it is not one of this preview's.
    bool OnWomDone(WAVEHDR* header);
    // Stops at once: the device returns every buffer through the notify window.
    void Stop();
    // Stops and handles the returned buffers until the device is closed; false when they did not
    // all come back in time.
    bool Drain(DWORD timeoutMs = 5000);

    // The device is open: something plays or is draining.
    bool IsActive() const { return m_pDevice != nullptr; }
    unsigned GetBuffersOut() const { return unsigned(m_queued.size()); }

    static constexpr unsigned kQueued = 3;

private:
    struct Buffer {
        std::unique_ptr<CDataBlock> block;
        TransportChain chain {};
    };

    bool QueueNext();
    void CloseDevice();

    DeviceFactory m_factory;
    std::unique_ptr<CWaveDevice> m_pDevice;
    std::optional<CEffectPass> m_pass;
    std::vector<std::unique_ptr<Buffer>> m_queued;
    unsigned m_frameSize = 0;
    bool m_bStopping = false;
    bool m_bPassDone = false;
    bool m_bRefused = false; // the device refused a buffer
};
