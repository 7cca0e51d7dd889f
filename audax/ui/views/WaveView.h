#pragma once
// The waveform view: one document's sound as one signed byte per pixel column and channel (the
// display samples), with a cursor, a mouse selection, horizontal scrolling and zoom.
//
// The sound is read only when the display samples are computed (creation, scrolling, zooming, a
// change of the document), never on a mere repaint. Each column shows the first frame it covers.
// After every change of the sound's length the cursor, the selection and the scroll position are
// kept within the sound. User-interface thread only.
#include "devices/Paste.h"
#include "devices/Transport.h"
#include "document/WaveDoc.h"
#include "sound/LowResThread.h"

#include <classlib/CScrollBar.h>
#include <classlib/CView.h>
#include <classlib/Gdi.h>

#include <vector>

class CWAVEMDIChildWnd;

// Set once a view placed its range on the clipboard; cleared when that view goes. Cut is never
// offered, so g_bCutDone stays clear.
extern BOOL g_bCutDone;
extern BOOL g_bCopyDone;

class CWAVEView : public CView, public IWaveDocView, public ITransportView, public ILowResSource {
    DECLARE_DYNCREATE(CWAVEView)
public:
    CWAVEView();
    ~CWAVEView() override;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    CWAVEDoc* GetDocument() const { return static_cast<CWAVEDoc*>(m_pDocument); }
    CAudioSequence* GetSequence() const { return GetDocument() ? GetDocument()->GetSequence() : nullptr; }
    // The frame count N of the sound, read anew at each use; 0 without a sound.
    UINT FrameCount() const;

    int FrameToX(UINT frame) const;
    UINT XToFrame(int x) const;
    BOOL IsFrameVisible(UINT frame) const;
    void SetupZoom();
    void ComputeDisplay(BOOL bProgress);
    void ResetScrollRange();
    void DrawGrid(CDC* pDC, const RECT* rect) const;
    // Keeps cursor, selection and scroll position within the sound after its length changed.
    void ClampToLength();
    CWAVEMDIChildWnd* GetChildFrame() const;
    CWnd* GetOverview() const;
    CWnd* GetRuler() const;

    // IWaveDocView (StopWorker serves the transport too).
    void StopWorker() override;
    void RestartWorker() override;
    void StopTransport() override;
    bool IsRecording() const override;
    bool GetSelection(uint64_t* first, uint64_t* last) const override;
    uint64_t GetCursor() const override { return m_nCursor; }
    std::vector<int8_t> GetDisplay(unsigned* channels) const override;

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnRewindCursor();
    void OnCursorToEnd();
    void OnEditCut() { }
    void OnUpdateEditCut(CCmdUI* pCmdUI);
    void OnUpdateAlways(CCmdUI* pCmdUI);
    void OnDestroy();

    // The clipboard: Copy puts a reference to this view and its selection there; Paste Over, Mix
    // Paste and Play Clipboard read the frames from that view's sound when they run.
    void OnEditCopy();
    void OnEditPaste();
    void OnMixPaste();
    void OnPlayClipboard();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnUpdatePlayClipboard(CCmdUI* pCmdUI);
    void OnDestroyClipboard();
    BOOL CopyToClipboard();
    // With the clipboard open: plays the copied range; FALSE when nothing could start.
    BOOL PlayClipboard();

    // The transport: playback, pause, stop and recording through the editor's one wave device, the
    // device's notifications, and the 100 ms timer that moves the play line and feeds the meter.
    void OnPlay();
    void OnRecord();
    void OnPause();
    void OnStop();
    void OnUpdatePlay(CCmdUI* pCmdUI);
    void OnUpdateRecord(CCmdUI* pCmdUI);
    void OnUpdatePause(CCmdUI* pCmdUI);
    void OnUpdateStop(CCmdUI* pCmdUI);
    LRESULT OnWomDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnWimData(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nIDEvent);
    // Starts a waveform worker when the settings ask for one; a running one starts its pass over.
    void StartWorker();

    // ITransportView.
    HWND GetNotifyWindow() const override { return m_hWnd; }
    void StartPlayTimer() override;
    void StopPlayTimer() override;
    void PlaybackEnded() override;
    void RecordingEnded(const SoundFailure* failure) override;

    // ILowResSource, asked on the worker's thread.
    CAudioSequence* GetLowResSequence() override { return GetSequence(); }
    bool IsLowResEmpty() override;
    unsigned GetLowResTop() override { return m_nFitZoom; }

    static constexpr UINT_PTR kPlayTimer = 0;
    static constexpr UINT kPlayTimerMs = 100;

    static constexpr int kScrollRange = 31744;

    UINT m_nCursor = 0;
    UINT m_nScreenWidth = 0;
    std::vector<signed char> m_display;
    WORD m_nChannels;
    UINT m_nZoom = 1;
    UINT m_nFitZoom = 1;
    UINT m_nFirstFrame = 0;
    CRgn m_rgnSelection;
    int m_xAnchor = 0;
    int m_xEnd = 0;
    UINT m_nSelStart = 0;
    UINT m_nMouseFrame = 0;
    UINT m_nSelEnd = 0;
    HGLOBAL m_hClipData = nullptr;
    BOOL m_bSelection = FALSE;
    UINT m_nPlayPos = 0;
    BOOL m_bTransportActive = FALSE;
    BOOL m_bRecomputing = FALSE;
    BOOL m_bThumbTracking = TRUE;
    COLORREF m_crWave;
    COLORREF m_crGrid;
    CLowResData m_lowRes;

private:
    // The store's columns for display columns from 0 on; answers how many it had.
    unsigned CopyFromStore(UINT first, UINT frames);
    // Invalidates the play line's strip from frame `from` to frame `to` in the view and overview.
    void InvalidatePlayStrip(UINT from, UINT to);
    CTransport* Transport() const;
    CLowResWorker m_worker {m_lowRes};
    CDataBlock* m_pMeterBlock = nullptr; // the meter's read buffer, kept while playback runs
    void DrawWave(CDC* pDC, const RECT& rect) const;
    void DrawLine(CDC* pDC, UINT frame, const RECT& rect) const;
    void DrawSelection(CDC* pDC, const RECT& rect);
    void SampleToColumn(unsigned column, const CDataBlock& block, unsigned offset);
    void InvalidatePanes();
    // The clipboard side of Paste Over and Mix Paste, and the paste itself.
    void PasteFromClipboard(PasteMode mode);
    void PasteFrom(CWAVEView& source, PasteRange range, PasteMode mode);
    // Before the window goes: a clipboard record that names this view is taken back.
    void ForgetClipboard();
    DECLARE_MESSAGE_MAP()
};
