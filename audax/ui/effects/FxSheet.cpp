/*
 * Extends a property sheet with two waveform panels and a Preview button, and plays previews
 * without leaving the sheet. OnPreview starts playback and then runs its own message loop until
 * the preview ends, so the other handlers can be called from inside it. They tell by
 * m_bPreviewIdle whether a preview is running. Finished sound buffers come back as window
 * messages, which that loop must keep dispatching.
 */
#include "FxSheet.h"

#include "res/AudaxIds.h"

#include <algorithm>
#include <cmath>

BEGIN_MESSAGE_MAP(CFxSheet, CPropertySheet)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_FX_PREVIEW, OnPreview)
ON_MESSAGE(MM_WOM_DONE, OnWomDone)
END_MESSAGE_MAP()

CFxSheet::CFxSheet(UINT nIDCaption, const FxSheetSource& source, EffectProcessor* processor)
    : CPropertySheet(nIDCaption)
    , m_source(source)
    , m_pProcessor(processor)
    , m_preview(source.devices)
{
}

CFxSheet::CFxSheet(LPCSTR caption, const FxSheetSource& source, EffectProcessor* processor)
    : CPropertySheet(caption)
    , m_source(source)
    , m_pProcessor(processor)
    , m_preview(source.devices)
{
}

// Lets the base class build the sheet first, then widens it and puts the panels and the button
// into the added strip. Returning -1 makes the creation of the window fail.
int CFxSheet::OnCreate(LPCREATESTRUCT create)
{
    if (CPropertySheet::OnCreate(create) == -1)
        return -1;
    // Wider for the panels, and high enough that the panels and the button below them fit.
    CRect frame;
    GetWindowRect(frame);
    const int w = frame.Width(), h = std::max(frame.Height(), kLeastHeight);
    SetWindowPos(nullptr, 0, 0, w + kWider, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(client);
    // The width before widening is the left edge of the new strip. The panels are 180 by 110 and
    // lie at heights 30 to 140 and 155 to 265.
    const int left = w;
    for (int i = 0; i < 2; ++i) {
        m_panels[i].m_pDisplay = &m_source.display;
        m_panels[i].m_nChannels = m_source.channels;
        const RECT r {left, 30 + 125 * i, left + 180, 140 + 125 * i};
        if (!m_panels[i].CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, r.left, r.top,
                r.right - r.left, r.bottom - r.top, m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(i ? kPanel2 : kPanel1))))
            return -1;
    }
    CString text;
    text.LoadString(IDS_PREVIEW);
    // Measured from the frame's height, which includes the caption and borders, so the call below
    // also limits it to 30 above the client's bottom. The button is 23 high and then still has 7
    // to spare.
    const int y = h - (GetSystemMetrics(SM_DBCSENABLED) ? 54 : 60);
    if (!m_previewButton.CreateEx(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, left + 50,
            std::min(y, int(client.bottom) - 30), 75, 23, m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(IDC_FX_PREVIEW))))
        return -1;
    m_previewButton.SetFont(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    return 0;
}

// Serves as both Preview and Stop. A second click arrives through the loop further down, while the
// first call is still running; it only asks the preview to stop, and the first call restores the
// buttons.
void CFxSheet::OnPreview()
{
    if (!m_bPreviewIdle) {
        // The button reads "Stop": the pump loop below ends once the buffers are back.
        m_preview.Stop();
        return;
    }
    CPropertyPage* page = GetActivePage();
    // UpdateData takes over numbers still being typed, so the preview uses them; if the page
    // refuses its input, nothing is played.
    if (!m_source.sequence || (page && page->m_hWnd && !page->UpdateData(TRUE)))
        return;
    if (m_source.transportBusy && m_source.transportBusy())
        return;
    const EffectRange selection
        = EffectRangeFor(m_source.selection, m_source.selStart, m_source.selEnd, m_source.sequence->GetFrameCount());
    const EffectRange range = PreviewRangeFor(selection, m_source.selection, m_source.cursor,
        m_source.sequence->GetFrameCount(), m_source.sequence->GetBlockFormat().rate, m_source.previewSeconds);
    if (m_preview.Start(m_hWnd, *m_source.sequence, m_pProcessor, range) != PreviewResult::Started)
        return;
    // Cleared before the loop starts, because the handlers it dispatches to depend on it.
    m_bPreviewIdle = FALSE;
    CString stop, preview;
    stop.LoadString(IDS_STOP);
    preview.LoadString(IDS_PREVIEW);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
    m_previewButton.SetWindowText(stop);
    // The sheet stays alive while the preview plays; a quit message ends both and stays queued.
    while (m_preview.IsActive() && !m_bQuit) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (message.message == WM_QUIT) {
                m_bQuit = true;
                break;
            }
            GetMessageA(&message, nullptr, 0, 0);
            // The sheet sees each message first, so its filter for Enter and Escape and its
            // keyboard navigation work in this loop as well.
            if (!PreTranslateMessage(&message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            continue;
        }
        // Reached only with an empty queue. The wait ends at the next message or after 50 ms, so
        // the preview is topped up even when no input comes.
        m_preview.TopUp();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    // Also needed when a quit message broke the loop while the preview was still active.
    m_preview.Drain();
    m_bPreviewIdle = TRUE;
    // A message handled in the loop may have destroyed the window, and then there are no buttons
    // left to restore.
    if (!IsWindow())
        return;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), TRUE);
    m_previewButton.SetWindowText(preview);
}

LRESULT CFxSheet::OnWomDone(WPARAM, LPARAM lParam)
{
    m_preview.OnWomDone(reinterpret_cast<WAVEHDR*>(lParam));
    return 0;
}

void CFxSheet::StopPreview()
{
    if (m_preview.IsActive())
        m_preview.Drain();
}

// Returning TRUE swallows the key. Escape acts like the Stop button, and Enter does nothing until
// the preview is over.
BOOL CFxSheet::PreTranslateMessage(MSG* pMsg)
{
    // While a preview plays, Enter and Escape must not end the sheet under it.
    if (!m_bPreviewIdle && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        if (pMsg->wParam == VK_ESCAPE)
            m_preview.Stop();
        return TRUE;
    }
    return CPropertySheet::PreTranslateMessage(pMsg);
}

// Refuses to close during a preview even if the command arrives by a way other than the disabled
// button. Cancel differs: it ends the preview and then goes ahead.
void CFxSheet::OnOK()
{
    if (!m_bPreviewIdle)
        return;
    CPropertySheet::OnOK();
}

void CFxSheet::OnCancel()
{
    StopPreview();
    CPropertySheet::OnCancel();
}

void CFxSheet::OnClose()
{
    // Closing the sheet while it previews stops the preview first.
    StopPreview();
    CPropertySheet::OnClose();
}
