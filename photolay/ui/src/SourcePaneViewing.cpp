// The source pane's commands that look at its images without changing the layout: the slide show,
// Find and Find Next over the descriptions, and an image's properties.
#include "pictures/CDib.h"
#include "pictures/Resample.h"
#include "ui/CCDView.h"
#include "ui/CFindDlg.h"
#include "ui/CLayoutApp.h"
#include "ui/CMainFrame.h"
#include "ui/CSlideShowDlg.h"
#include "ui/CSourcePropsDlg.h"
#include "ui/CStatusProgress.h"

#include <classlib/CCmdUI.h>
#include <classlib/CTime.h>
#include <classlib/MessageBox.h>

#include <algorithm>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
constexpr UINT_PTR kSlideTimer = 100;
constexpr UINT kSlidePeriod = 500;
constexpr UINT kResizing = 29, kReadingImage = 31, kBriefLabel = 52, kTextNotFound = 58;

CString Str(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The status-bar progress as the resampler reports it.
class ScaleOnStatusBar : public pictures::ScaleProgress {
public:
    explicit ScaleOnStatusBar(CStatusProgress& progress)
        : m_progress(progress)
    {
    }
    int BlockCount() const override { return m_progress.BlockCount(); }
    void Advance(int position, int range) override { m_progress.Advance(position, range); }

private:
    CStatusProgress& m_progress;
};

CString DatePattern()
{
    if (auto* app = dynamic_cast<CLayoutApp*>(AfxGetApp()))
        return app->m_strDateFormat + "   " + app->m_strTimeFormat;
    return "%m/%d/%y   %H:%M:%S";
}
} // namespace

// ----- enabling

void CCDView::OnUpdateViewSelected(CCmdUI* pCmdUI)
{
    int first = 0, last = 0;
    GetSelection(first, last);
    pCmdUI->Enable(m_nSourceKind && m_nSourceKind != kindStockLibrary && m_nCell > 0 && first != 0);
}

void CCDView::OnUpdateViewAll(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nSourceKind && m_nSourceKind != kindStockLibrary && m_nCell > 0);
}

void CCDView::OnUpdateHasSelection(CCmdUI* pCmdUI)
{
    int first = 0, last = 0;
    GetSelection(first, last);
    pCmdUI->Enable(m_nSourceKind && m_nCell > 0 && first != 0);
}

void CCDView::OnUpdateSourceProperties(CCmdUI* pCmdUI)
{
    int first = 0, last = 0;
    GetSelection(first, last);
    pCmdUI->Enable(m_nSourceKind && first != 0);
}

// ----- slide show

void CCDView::OnViewSelected()
{
    int first = 0, last = 0;
    GetSelection(first, last);
    if (first)
        RunSlideShow(first, last ? last : first);
}

void CCDView::OnViewAll()
{
    RunSlideShow(1, m_nCount);
}

void CCDView::RunSlideShow(int first, int last)
{
    if (!m_nSourceKind || !m_pSource || m_nSourceKind == kindStockLibrary || first < 1 || last < first)
        return;
    CMainFrame* frame = CMainFrame::Of(this);
    CSlideShowDlg dialog(AfxGetApp()->m_pMainWnd, frame ? frame->m_bSlideAuto : TRUE, frame ? frame->m_nSlideDelay : 2);
    dialog.m_nRemaining = last - first + 1;
    m_pSlideShow = &dialog;
    // A disc change seen while the show runs would take its source away under it.
    StopPolling();
    // The show opens on the first picture that can be read; each one that cannot is counted as
    // shown, so that the show still ends.
    int n = first;
    while (n <= last && !LoadSlide(n, TRUE)) {
        dialog.SkipOne();
        ++n;
    }
    if (!dialog.HasPending()) {
        m_pSlideShow = nullptr;
        StartPolling();
        AfxMessageBox(IDS_PCD_IMAGE_ERROR, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (n < last) {
        m_nNextSlide = n + 1;
        m_nLastSlide = last;
        ::SetTimer(m_hWnd, kSlideTimer, kSlidePeriod, &CCDView::SlideTimerProc);
    }
    dialog.DoModal();
    ::KillTimer(m_hWnd, kSlideTimer);
    m_pSlideShow = nullptr;
    m_nNextSlide = m_nLastSlide = 0;
    StartPolling();
}

void CALLBACK CCDView::SlideTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    auto* pane = dynamic_cast<CCDView*>(CWnd::FromHandlePermanent(hwnd));
    if (!pane || !pane->m_pSlideShow || pane->m_pSlideShow->HasPending())
        return;
    while (pane->m_nNextSlide <= pane->m_nLastSlide) {
        const int n = pane->m_nNextSlide++;
        if (pane->LoadSlide(n, FALSE))
            return;
        pane->m_pSlideShow->SkipOne();
    }
}

BOOL CCDView::LoadSlide(int n, BOOL bInitial)
{
    CSlideShowDlg* show = m_pSlideShow;
    if (!show || !m_pSource)
        return FALSE;
    BeginWaitCursor();
    const CSize frameSize = CSlideShowDlg::GetFrameSize();
    const int availWidth = std::max(1, ::GetSystemMetrics(SM_CXSCREEN) - int(frameSize.cx));
    const int availHeight = std::max(1, ::GetSystemMetrics(SM_CYSCREEN) - int(frameSize.cy));
    CMainFrame* frame = CMainFrame::Of(this);
    const int viewSize = frame ? frame->m_nViewSize : 0;
    int resolution = PCD_RES_BASE;
    BOOL fit = FALSE;
    switch (viewSize) {
    case 0:
        resolution = PCD_RES_BASE4;
        break;
    case 2:
        resolution = std::max(availWidth, availHeight) >= 1024 ? PCD_RES_4BASE : PCD_RES_BASE;
        break;
    case 3:
        fit = TRUE;
        break;
    default:
        break;
    }
    CString name;
    m_pSource->GetImageName(WORD(n), name);
    const CString path = m_pSource->m_strRoot + m_pSource->m_strImageFolder + name;
    CWnd* statusBar = frame ? frame->GetMessageBar() : nullptr;
    CDib* picture = nullptr;
    HPCDIMAGE image = nullptr;
    if (!name.IsEmpty() && PcdOpenImage(path, &image) == PCD_OK) {
        BYTE info[PCD_IMAGE_INFO_SIZE];
        if (PcdReadImageInfo(image, info) == PCD_OK) {
            CStatusProgress progress(Str(kReadingImage), statusBar);
            PcdSetProgress(image, &CStatusProgress::AdvanceCallback, &progress);
            picture = new CDib(image, resolution, PCD_FORMAT_RGB24, IsPaletteDisplay());
            PcdSetProgress(image, nullptr, nullptr);
        }
        PcdCloseImage(image);
    }
    if (picture && picture->IsEmpty()) {
        delete picture;
        picture = nullptr;
    }
    if (!picture) {
        EndWaitCursor();
        return FALSE;
    }
    const int w = picture->Width(), h = picture->Height();
    if (bInitial) {
        const int side = std::max(w, h);
        if (fit) {
            show->m_nAreaWidth = availWidth;
            show->m_nAreaHeight = availHeight;
        } else if (std::min(availWidth, availHeight) < side) {
            show->m_nAreaWidth = std::min(availWidth, side);
            show->m_nAreaHeight = std::min(availHeight, side);
        }
    }
    if (fit || w > availWidth || h > availHeight) {
        int width, height;
        if (w * availHeight < h * availWidth) {
            width = std::max(1, w * availHeight / h);
            height = availHeight;
        } else {
            width = availWidth;
            height = std::max(1, h * availWidth / w);
        }
        const int bits = int(picture->m_nBitCount);
        int colours = bits <= 8 ? int(picture->m_pHeader->biClrUsed) : 0;
        if (bits <= 8 && colours == 0)
            colours = 1 << bits;
        auto* scaled = new CDib(width, height, bits, picture->m_pInfo->bmiColors, colours);
        if (!scaled->IsEmpty()) {
            CStatusProgress progress(Str(kResizing), statusBar);
            ScaleOnStatusBar scale(progress);
            scaled->StretchFrom(*picture, &scale);
            delete picture;
            picture = scaled;
        } else {
            delete scaled;
        }
    }
    show->SetPending(picture, name, Str(kBriefLabel) + ": " + m_pSource->GetImageDescription(WORD(n)));
    EndWaitCursor();
    return TRUE;
}

// ----- find

void CCDView::OnFind()
{
    CFindDlg dialog(AfxGetApp()->m_pMainWnd, m_bFindUp);
    dialog.m_strText = m_strFindText;
    if (dialog.DoModal() != IDOK || dialog.m_strText.IsEmpty())
        return;
    m_strFindText = dialog.m_strText;
    m_bFindUp = dialog.m_nDirection == 0;
    Search();
}

void CCDView::OnFindNext()
{
    if (m_strFindText.IsEmpty())
        OnFind();
    else
        Search();
}

void CCDView::Search()
{
    if (m_strFindText.IsEmpty() || !m_pSource || !m_nSourceKind)
        return;
    int first = 0, last = 0;
    GetSelection(first, last);
    const int found = FindDescription(
        m_strFindText, first, m_nCount, m_bFindUp, [this](int n) { return m_pSource->GetImageDescription(WORD(n)); });
    if (!found) {
        AfxMessageBox(kTextNotFound, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The match is shown selected in the pane that now has the focus.
    if (!HasFocus())
        SetFocus();
    SendMessage(UM_SELECTITEM, WPARAM(found), 0);
    UpdateWindow();
}

// ----- properties

void CCDView::OnSourceProperties()
{
    int first = 0, last = 0;
    GetSelection(first, last);
    if (!first || !m_pSource || !m_nSourceKind)
        return;
    const WORD n = WORD(first);
    CSourcePropsDlg dialog(AfxGetApp()->m_pMainWnd);
    m_pSource->GetImageName(n, dialog.m_strName);
    dialog.m_strBrief = m_pSource->GetImageDescription(n);
    dialog.m_strSize.Format("%ld", long(m_pSource->GetImageSize(n)));
    dialog.m_strDate = CTime(std::time_t(m_pSource->GetImageDate(n))).Format(DatePattern());
    dialog.DoModal();
}
