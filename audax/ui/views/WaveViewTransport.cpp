// The waveform view's transport commands: Play, Pause, Stop and Record through the editor's one
// wave device, the device's notifications, and the timer that moves the play line and feeds the
// level meter while a playback runs.
#include "views/WaveView.h"

#include "devices/LevelScale.h"
#include "views/LevelMeterBar.h"
#include "views/Panes.h"

#include <classlib/CCmdUI.h>

#include <algorithm>

CTransport* CWAVEView::Transport() const
{
    IWaveDocHost* host = GetDocHost();
    return host ? &host->GetTransport() : nullptr;
}

bool CWAVEView::IsRecording() const
{
    const CTransport* transport = Transport();
    return transport && transport->GetOwner() == this && transport->GetState() == TransportState::Recording;
}

void CWAVEView::StopTransport()
{
    CTransport* transport = Transport();
    if (!transport)
        return;
    // A playback of this sound from another view (the clipboard's range) stops too.
    if (const CAudioSequence* sequence = GetSequence())
        transport->Release(*sequence);
    transport->Forget(*this);
}

void CWAVEView::OnPlay()
{
    CTransport* transport = Transport();
    CAudioSequence* sequence = GetSequence();
    if (!transport || !sequence || transport->IsBusy() || GetDocument()->IsNewDocument())
        return;
    // A selection plays up to, not including, its end frame; else from the cursor to the end.
    const UINT first = m_bSelection ? m_nSelStart : m_nCursor;
    const UINT end = m_bSelection ? m_nSelEnd : FrameCount();
    if (CLevelMeterBar* meter = CLevelMeterBar::GetMain())
        meter->SetRange(0, sequence->GetBlockFormat().bytesPerSample == 1 ? 127 : 32767);
    if (!m_pMeterBlock)
        m_pMeterBlock = new CDataBlock(0, sequence->GetBlockFormat(), sequence->m_nBlockSize, nullptr);
    m_nPlayPos = first;
    if (transport->Play(*this, *sequence, first, end) == TransportResult::Started) {
        m_bTransportActive = TRUE;
        return;
    }
    m_nPlayPos = 0;
    delete m_pMeterBlock;
    m_pMeterBlock = nullptr;
}

void CWAVEView::OnRecord()
{
    CTransport* transport = Transport();
    CAudioSequence* sequence = GetSequence();
    if (!transport || !sequence || transport->IsBusy() || !sequence->IsEditable())
        return;
    if (transport->Record(*this, *sequence) != TransportResult::Started)
        return;
    m_bTransportActive = TRUE;
    GetDocument()->SetModifiedFlag(TRUE);
}

void CWAVEView::OnPause()
{
    // Pause and resume act on the view that owns the transport, whichever view asked.
    if (CTransport* transport = Transport())
        transport->Pause();
}

void CWAVEView::OnStop()
{
    if (CTransport* transport = Transport())
        transport->Stop();
}

void CWAVEView::OnUpdatePlay(CCmdUI* pCmdUI)
{
    const CTransport* transport = Transport();
    pCmdUI->Enable(transport && !transport->IsBusy());
}

void CWAVEView::OnUpdateRecord(CCmdUI* pCmdUI)
{
    const CTransport* transport = Transport();
    const CAudioSequence* sequence = GetSequence();
    pCmdUI->Enable(transport && !transport->IsBusy() && sequence && sequence->IsEditable());
}

void CWAVEView::OnUpdatePause(CCmdUI* pCmdUI)
{
    const CTransport* transport = Transport();
    pCmdUI->Enable(transport && transport->CanPause());
}

void CWAVEView::OnUpdateStop(CCmdUI* pCmdUI)
{
    // Offered also while idle, but not while paused: a paused playback is resumed first.
    const CTransport* transport = Transport();
    pCmdUI->Enable(!transport || !transport->IsPaused());
}

LRESULT CWAVEView::OnWomDone(WPARAM, LPARAM lParam)
{
    if (CTransport* transport = Transport())
        transport->OnWomDone(reinterpret_cast<WAVEHDR*>(lParam));
    return 0;
}

LRESULT CWAVEView::OnWimData(WPARAM, LPARAM lParam)
{
    if (CTransport* transport = Transport())
        transport->OnWimData(reinterpret_cast<WAVEHDR*>(lParam));
    return 0;
}

void CWAVEView::StartPlayTimer()
{
    if (m_hWnd)
        SetTimer(kPlayTimer, kPlayTimerMs);
}

void CWAVEView::StopPlayTimer()
{
    if (m_hWnd)
        KillTimer(kPlayTimer);
    if (CLevelMeterBar* meter = CLevelMeterBar::GetMain())
        meter->ResetLevels();
}

void CWAVEView::InvalidatePlayStrip(UINT from, UINT to)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    if (IsFrameVisible(from) || IsFrameVisible(to)) {
        const int a = FrameToX(std::min(from, to)), b = FrameToX(std::max(from, to));
        CRect strip(a - 1, client.top, b + 2, client.bottom);
        InvalidateRect(&strip, TRUE);
    }
    auto* overview = dynamic_cast<COverviewWnd*>(GetOverview());
    if (overview && overview->m_hWnd) {
        const int a = overview->FrameToX(std::min(from, to)), b = overview->FrameToX(std::max(from, to));
        CRect all;
        overview->GetClientRect(&all);
        CRect strip(a - 1, all.top, b + 2, all.bottom);
        overview->InvalidateRect(&strip, TRUE);
    }
}

void CWAVEView::PlaybackEnded()
{
    m_bTransportActive = FALSE;
    const UINT p = m_nPlayPos;
    m_nPlayPos = 0;
    InvalidatePlayStrip(p, p);
    if (CLevelMeterBar* meter = CLevelMeterBar::GetMain())
        meter->ResetLevels();
    delete m_pMeterBlock;
    m_pMeterBlock = nullptr;
}

void CWAVEView::OnTimer(UINT_PTR nIDEvent)
{
    CTransport* transport = Transport();
    CAudioSequence* sequence = GetSequence();
    if (nIDEvent != kPlayTimer || !transport || !sequence || transport->GetOwner() != this
        || transport->GetState() != TransportState::Playing)
        return;
    const UINT p = m_nPlayPos;
    m_nPlayPos = std::min(transport->GetPlayPosition(), FrameCount());
    if (m_nPlayPos != p)
        InvalidatePlayStrip(p, m_nPlayPos);
    CLevelMeterBar* meter = CLevelMeterBar::GetMain();
    if (meter && meter->m_hWnd) {
        const ChannelLevels levels = MeasureLevels(*sequence, m_nPlayPos, m_pMeterBlock);
        meter->ShowLevel(levels.left, 0);
        meter->ShowLevel(levels.right, 1);
    }
}

void CWAVEView::RecordingEnded(const SoundFailure* failure)
{
    m_bTransportActive = FALSE;
    CWAVEDoc* doc = GetDocument();
    if (!doc || !m_hWnd)
        return;
    if (doc->IsNewDocument())
        doc->ClearNewDocument();
    // What was recorded up to a failed write stays; the user is told why the rest is not there.
    if (failure)
        doc->ReportFailure(*failure, FALSE);
    doc->NoteChangeOutcome();
    RestartWorker();
}
