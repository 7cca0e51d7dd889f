#pragma once
// What the editor's Open and Save As dialogs share: the Information panel's values for a selected
// file, and the Preview that plays a selected file through the editor's transport without opening
// it as a document.
//
// Guarantees a caller may rely on:
// - A file that is not a readable PCM WAVE file changes no value of the panel, and the file is
//   closed again on every path, so the dialog never holds it against writing.
// - Preview starts only on a file that opens, holds sound and is plain PCM; otherwise it stays idle.
// - The sequence lives until the transport has given back its last buffer: Stop answers at once
//   (the button reads "Preview" again) and the release follows with the last returned buffer.
// - WindDown returns only when the preview is idle, so the panel's window may go right after.
// User-interface thread only.
#include "devices/Transport.h"
#include "sound/AppSettings.h"
#include "sound/AudioSequence.h"

#include <memory>

// 1,000,000 for a million: groups of three digits from the right, whatever the locale.
CString FormatThousands(unsigned number);
// Seconds rounded to hundredths, with no digit before the point under one second: ".05", "2.50".
CString FormatDuration(double seconds);

// The values the panel shows for a file, as read from its header.
struct WaveFileFacts {
    uint32_t nSampleRate = 0;
    uint16_t nBitsPerSample = 0;
    uint16_t nChannels = 0;
    uint32_t nDataLength = 0;
    uint32_t nFrames = 0;
    FILETIME modified {};
};

// False for anything but a RIFF WAVE file with a usable format (a folder, another file, a zero rate
// or block align). The file is closed before it returns.
bool ReadWaveFileFacts(const CString& path, WaveFileFacts& facts);

class CWavePreview : public ITransportView {
public:
    CWavePreview(CTransport& transport, const CAppSettings& settings);
    // Winds a running preview down.
    ~CWavePreview() override;
    CWavePreview(const CWavePreview&) = delete;
    CWavePreview& operator=(const CWavePreview&) = delete;

    // `notify` receives MM_WOM_DONE; `panel` holds the Preview button.
    void Attach(HWND notify, HWND panel, bool literalTexts);

    // The Preview button: stops whatever plays when the transport is busy, else plays `path`.
    void OnPreview(const CString& path);
    // Stops the transport; the button reads "Preview" again at once.
    void StopPreview(bool setButton);
    // Stops and waits until the last buffer is back and the sequence released.
    void WindDown();
    // MM_WOM_DONE of the notify window.
    LRESULT OnWaveOutDone(WAVEHDR* header);

    bool IsIdle() const { return !m_pSequence; }
    bool IsPlaying() const { return m_pSequence && m_transport.GetSequence() == m_pSequence.get(); }
    CTransport& GetTransport() { return m_transport; }

    // ITransportView: the preview shows no play line and no meter.
    HWND GetNotifyWindow() const override { return m_hNotify; }
    void StartPlayTimer() override { }
    void StopPlayTimer() override { }
    void PlaybackEnded() override;
    void StopWorker() override { }
    void RecordingEnded(const SoundFailure*) override { }

    // The button is enabled while a preview plays, whatever is selected.
    bool m_bSelectionPlayable = true;

private:
    void SetButtonText(bool playing);
    // Releases the sequence once the transport no longer reads it.
    void ReleaseWhenDone();

    CTransport& m_transport;
    const CAppSettings& m_settings;
    std::unique_ptr<CAudioSequence> m_pSequence;
    HWND m_hNotify = nullptr;
    HWND m_hPanel = nullptr;
    bool m_bLiteralTexts = false;
};
