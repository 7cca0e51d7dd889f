// The waveform view's clipboard commands. The clipboard holds no audio: Copy leaves a record that
// names this view and its selected frames, and the paste and play commands read those frames from
// that view's sound when they run. A record is followed only to a live view of this process whose
// window owns the clipboard, so one written by another instance, or left by a closed view, names
// nothing.
#include "views/WaveView.h"

#include "devices/ClipSamples.h"
#include "devices/Transport.h"
#include "document/ChangeBracket.h"
#include "res/AudaxIds.h"

#include <classlib/CCmdUI.h>
#include <classlib/MessageBox.h>

#include <cstring>

BOOL g_bCutDone = FALSE;
BOOL g_bCopyDone = FALSE;

namespace {

// The views that copied, each with its window.
CClipSources<CWAVEView> g_clipSources;

UINT SamplesFormat()
{
    static const UINT format = [] {
        CString name;
        name.LoadString(IDS_CF_SAMPLES);
        return ::RegisterClipboardFormatA(name.IsEmpty() ? "CF_SAMPLES" : static_cast<LPCSTR>(name));
    }();
    return format;
}

void Tell(UINT message)
{
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// The clipboard opened on a window for one scope.
class CClipboardOpen {
public:
    explicit CClipboardOpen(HWND window)
        : m_bOpen(::OpenClipboard(window) != FALSE)
    {
    }
    ~CClipboardOpen()
    {
        if (m_bOpen)
            ::CloseClipboard();
    }
    CClipboardOpen(const CClipboardOpen&) = delete;
    CClipboardOpen& operator=(const CClipboardOpen&) = delete;
    bool IsOpen() const { return m_bOpen; }

private:
    bool m_bOpen;
};

enum class RecordRead { Found, NoData, NotOurs };

// With the clipboard open: the record and the view it names.
RecordRead ReadRecord(ClipSamplesRecord* record, CWAVEView** view)
{
    HGLOBAL data = ::GetClipboardData(SamplesFormat());
    const void* bytes = data ? ::GlobalLock(data) : nullptr;
    if (!bytes)
        return RecordRead::NoData;
    const CWAVEView* found = g_clipSources.Find(bytes, ::GlobalSize(data), ::GetClipboardOwner(), record);
    ::GlobalUnlock(data);
    if (!found)
        return RecordRead::NotOurs;
    *view = const_cast<CWAVEView*>(found);
    return (*view)->GetSequence() ? RecordRead::Found : RecordRead::NotOurs;
}

bool SomethingCopied()
{
    return g_bCutDone || g_bCopyDone;
}

} // namespace

void CWAVEView::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    // A sound made by recording has no saved data yet: what counts is the sound as it is.
    pCmdUI->Enable(m_bSelection && FrameCount() > 0);
}

void CWAVEView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    const CAudioSequence* sequence = GetSequence();
    const IWaveDocHost* host = GetDocHost();
    pCmdUI->Enable(
        SomethingCopied() && sequence && sequence->IsEditable() && !IsRecording() && !(host && host->IsBusy()));
}

void CWAVEView::OnUpdatePlayClipboard(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SomethingCopied());
}

void CWAVEView::OnEditCopy()
{
    if (!m_bSelection || FrameCount() == 0) {
        Tell(IDP_NO_SELECTION);
        return;
    }
    CClipboardOpen clipboard(m_hWnd);
    if (!clipboard.IsOpen()) {
        Tell(IDP_CLIPBOARD_NOT_OPEN);
        return;
    }
    // Emptying makes this view the clipboard's owner, which the record's readers check.
    ::EmptyClipboard();
    CopyToClipboard();
}

BOOL CWAVEView::CopyToClipboard()
{
    g_bCopyDone = TRUE;
    HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(ClipSamplesRecord));
    if (!data) {
        Tell(IDP_NO_MEMORY);
        return FALSE;
    }
    void* bytes = ::GlobalLock(data);
    if (!bytes) {
        Tell(IDP_NO_MEMORY);
        ::GlobalFree(data);
        return FALSE;
    }
    const ClipSamplesRecord record = CClipSources<CWAVEView>::Record(this, m_nSelStart, m_nSelEnd);
    std::memcpy(bytes, &record, sizeof record);
    ::GlobalUnlock(data);
    if (!::SetClipboardData(SamplesFormat(), data)) {
        Tell(IDP_CLIPBOARD_NOT_SET);
        ::GlobalFree(data);
        return FALSE;
    }
    // The clipboard owns the memory from here on.
    m_hClipData = data;
    g_clipSources.Remove(this);
    g_clipSources.Add(this, m_hWnd);
    return TRUE;
}

void CWAVEView::OnDestroyClipboard()
{
    // The clipboard frees the record itself; the copy flags stay as they are.
    m_hClipData = nullptr;
}

void CWAVEView::OnEditPaste()
{
    PasteFromClipboard(PasteMode::Over);
}

void CWAVEView::OnMixPaste()
{
    PasteFromClipboard(PasteMode::Mix);
}

void CWAVEView::PasteFromClipboard(PasteMode mode)
{
    if (!SomethingCopied()) {
        if (mode == PasteMode::Mix)
            Tell(IDP_CLIPBOARD_EMPTY);
        return;
    }
    // The command's own rule once more: a sound that is recording, read-only or busy takes nothing.
    const CAudioSequence* sequence = GetSequence();
    const IWaveDocHost* host = GetDocHost();
    if (!sequence || !sequence->IsEditable() || IsRecording() || (host && host->IsBusy()))
        return;
    if (!::IsClipboardFormatAvailable(SamplesFormat())) {
        Tell(IDP_CLIPBOARD_FORMAT);
        return;
    }
    ClipSamplesRecord record {};
    CWAVEView* source = nullptr;
    {
        CClipboardOpen clipboard(m_hWnd);
        if (!clipboard.IsOpen()) {
            Tell(IDP_CLIPBOARD_NOT_OPEN);
            return;
        }
        switch (ReadRecord(&record, &source)) {
        case RecordRead::NoData:
            Tell(IDP_CLIPBOARD_NO_DATA);
            return;
        case RecordRead::NotOurs:
            Tell(IDP_CLIPBOARD_FORMAT);
            return;
        case RecordRead::Found:
            break;
        }
    }
    // The paste itself runs with the clipboard closed again: it takes a while and pumps nothing.
    PasteFrom(*source, PasteRange {record.firstFrame, record.lastFrame}, mode);
}

void CWAVEView::PasteFrom(CWAVEView& source, PasteRange range, PasteMode mode)
{
    CWAVEDoc* document = GetDocument();
    CAudioSequence& destination = *document->GetSequence();
    CAudioSequence& from = *source.GetSequence();
    IWaveDocHost* host = GetDocHost();
    CQuietProgress quiet;
    IOperationProgress& progress = host ? host->GetProgress() : quiet;
    SoundFailure failure;
    bool done = false;
    {
        // The worker stops before the sound changes; afterwards the length is clamped to, the zoom
        // set up again and every view of the document drawn anew.
        CChangeBracket bracket(this);
        BeginWaitCursor();
        done = PasteFrames(from, range, destination, m_nCursor, mode, progress, &failure);
        EndWaitCursor();
        if (document->IsNewDocument() && destination.GetFrameCount() > 0)
            document->ClearNewDocument();
    }
    if (!done)
        document->ReportFailure(failure, FALSE);
    // Modified unless a failed write put the sound back to its saved file.
    document->NoteChangeOutcome();
}

void CWAVEView::OnPlayClipboard()
{
    IWaveDocHost* host = GetDocHost();
    UINT message = IDP_CLIPBOARD_EMPTY;
    if (host && host->IsTransportBusy()) {
        message = IDP_DEVICE_IN_USE;
    } else if (SomethingCopied()) {
        CClipboardOpen clipboard(m_hWnd);
        if (!clipboard.IsOpen()) {
            message = IDP_CLIPBOARD_NOT_OPEN;
        } else {
            PlayClipboard();
            message = 0;
        }
    }
    if (message)
        Tell(message);
}

BOOL CWAVEView::PlayClipboard()
{
    ClipSamplesRecord record {};
    CWAVEView* source = nullptr;
    if (ReadRecord(&record, &source) != RecordRead::Found) {
        Tell(IDP_CLIPBOARD_NO_DATA);
        return FALSE;
    }
    IWaveDocHost* host = GetDocHost();
    auto* owner = dynamic_cast<ITransportView*>(this);
    if (!host || !owner)
        return FALSE;
    // The range as the record gives it, its last frame excluded as in any playback; the end is
    // fixed now, so a later copy or click does not move it.
    const TransportResult result
        = host->GetTransport().PlayClipboard(*owner, *source->GetSequence(), record.firstFrame, record.lastFrame);
    if (result == TransportResult::Busy)
        Tell(IDP_DEVICE_IN_USE);
    return result == TransportResult::Started;
}

void CWAVEView::ForgetClipboard()
{
    g_clipSources.Remove(this);
    // The clipboard still holds this view's record exactly while it has not told the view that it
    // was emptied: nothing can play or paste that range once the view is gone.
    if (!m_hClipData || !m_hWnd)
        return;
    m_hClipData = nullptr;
    g_bCutDone = FALSE;
    g_bCopyDone = FALSE;
    CClipboardOpen clipboard(m_hWnd);
    if (clipboard.IsOpen())
        ::EmptyClipboard();
}
