#include "WavePreview.h"

#include "ResourceText.h"

#include "res/AudaxIds.h"
#include "sound/WaveFile.h"

#include <classlib/ResourceChain.h>

#include <cmath>
#include <cstdio>

CString FormatThousands(unsigned number)
{
    if (number == 0)
        return CString("0");
    std::string text;
    while (number >= 1000) {
        char group[8];
        std::snprintf(group, sizeof group, ",%03u", number % 1000);
        text.insert(0, group);
        number /= 1000;
    }
    text.insert(0, std::to_string(number));
    return CString(text.c_str());
}

CString FormatDuration(double seconds)
{
    const auto hundredths = static_cast<unsigned long long>(std::llround(seconds * 100.0));
    char text[32];
    if (hundredths < 100)
        std::snprintf(text, sizeof text, ".%02llu", hundredths);
    else
        std::snprintf(text, sizeof text, "%llu.%02llu", hundredths / 100, hundredths % 100);
    return CString(text);
}

bool ReadWaveFileFacts(const CString& path, WaveFileFacts& facts)
{
    if (path.IsEmpty())
        return false;
    WIN32_FILE_ATTRIBUTE_DATA attributes {};
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &attributes)
        || (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    CWaveFile file(path, nullptr);
    const bool opened = file.OpenFile() == 1;
    WaveFileFacts read;
    if (opened) {
        read.nSampleRate = file.GetSampleRate();
        read.nBitsPerSample = file.GetBitsPerSample();
        read.nChannels = file.GetChannels();
        read.nDataLength = file.GetDataLength();
        read.nFrames = file.GetFrameCount();
    }
    // Closed on every path, so that the dialog never keeps the file from being written.
    if (file.IsOpen())
        file.Close();
    // A zero rate, channel count or block align would divide by zero later: not a WAVE file here.
    if (!opened || read.nSampleRate == 0 || read.nChannels == 0 || file.GetBlockAlign() == 0)
        return false;
    read.modified = attributes.ftLastWriteTime;
    facts = read;
    return true;
}

CWavePreview::CWavePreview(CTransport& transport, const CAppSettings& settings)
    : m_transport(transport)
    , m_settings(settings)
{
}

CWavePreview::~CWavePreview()
{
    WindDown();
    // A device that never gave its buffers back must not keep reading a freed sequence.
    if (m_pSequence)
        m_transport.Release(*m_pSequence);
}

void CWavePreview::Attach(HWND notify, HWND panel, bool literalTexts)
{
    m_hNotify = notify;
    m_hPanel = panel;
    m_bLiteralTexts = literalTexts;
}

void CWavePreview::SetButtonText(bool playing)
{
    if (!m_hPanel)
        return;
    const char* literal = playing ? "Stop" : "Preview";
    const CString text
        = m_bLiteralTexts ? CString(literal) : LoadText(playing ? IDS_STOP_BUTTON : IDS_PREVIEW_BUTTON, literal);
    SetDlgItemTextA(m_hPanel, IDC_FD_PREVIEW, text);
}

void CWavePreview::OnPreview(const CString& path)
{
    // While anything plays, the button stops it.
    if (m_transport.IsBusy()) {
        StopPreview(true);
        return;
    }
    if (path.IsEmpty())
        return;
    // A sequence still held by a draining preview goes first.
    if (m_pSequence) {
        m_transport.Drain();
        ReleaseWhenDone();
        if (m_pSequence)
            return;
    }
    auto sequence = std::make_unique<CAudioSequence>(
        path, m_settings.GetBlockSize(), int(m_settings.GetNumberOfBlocks()), m_settings);
    // Only a file that opens, holds sound and is plain PCM is played.
    if (sequence->Open() != 1 || sequence->GetFrameCount() == 0 || !sequence->IsPlainPcm()) {
        sequence->Close();
        return;
    }
    SetButtonText(true);
    m_pSequence = std::move(sequence);
    // The whole file plays: the effect preview's length does not apply here.
    const TransportResult result = m_transport.Play(*this, *m_pSequence, 0, m_pSequence->GetFrameCount());
    if (result != TransportResult::Started) {
        // Nothing plays: the device is gone again, and so is the sequence.
        m_pSequence->Close();
        m_pSequence.reset();
        SetButtonText(false);
    }
}

void CWavePreview::StopPreview(bool setButton)
{
    m_transport.Stop();
    if (setButton)
        SetButtonText(false);
    ReleaseWhenDone();
}

void CWavePreview::PlaybackEnded()
{
    SetButtonText(false);
    if (m_hPanel && !m_bSelectionPlayable)
        EnableWindow(GetDlgItem(m_hPanel, IDC_FD_PREVIEW), FALSE);
}

void CWavePreview::ReleaseWhenDone()
{
    if (!m_pSequence)
        return;
    if (m_transport.GetState() != TransportState::Idle && m_transport.GetSequence() == m_pSequence.get())
        return;
    m_pSequence->Close();
    m_pSequence.reset();
}

LRESULT CWavePreview::OnWaveOutDone(WAVEHDR* header)
{
    m_transport.OnWomDone(header);
    ReleaseWhenDone();
    return 0;
}

void CWavePreview::WindDown()
{
    if (!m_pSequence)
        return;
    if (m_transport.IsBusy())
        StopPreview(false);
    // The returned buffers are taken off the notify window's queue here, before it goes.
    m_transport.Drain();
    ReleaseWhenDone();
}
