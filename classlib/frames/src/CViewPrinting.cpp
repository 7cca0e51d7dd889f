// Printing and print preview of views.
#include <classlib/CFrameWnd.h>
#include <classlib/CView.h>
#include <classlib/CWinApp.h>
#include <classlib/MessageBox.h>

#include "FrameStrings.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The page a preview shows when there is no printer: 8.5 x 11 inches at 300 dots per inch.
constexpr int kFallbackWidth = 2550;
constexpr int kFallbackHeight = 3300;

void SetDrawRectangle(CDC* pDC, CPrintInfo* pInfo, bool fallback)
{
    if (fallback)
        ::SetRect(&pInfo->m_rectDraw, 0, 0, kFallbackWidth, kFallbackHeight);
    else
        ::SetRect(&pInfo->m_rectDraw, 0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    pDC->DPtoLP(&pInfo->m_rectDraw);
}

} // namespace

CPrintInfo::CPrintInfo()
{
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_RETURNDC;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo()
{
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
    if (m_pd.hDevMode)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames)
        ::GlobalFree(m_pd.hDevNames);
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    // The preview needs no dialog: the default printer if there is one, else the fallback page.
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        PRINTDLGA defaults = {};
        defaults.lStructSize = sizeof defaults;
        defaults.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
        if (::PrintDlgA(&defaults)) {
            pInfo->m_pd.hDC = defaults.hDC;
            pInfo->m_pd.hDevMode = defaults.hDevMode;
            pInfo->m_pd.hDevNames = defaults.hDevNames;
        }
        return TRUE;
    }
    pInfo->m_pd.hwndOwner = AfxGetApp()->m_pMainWnd ? AfxGetApp()->m_pMainWnd->m_hWnd : m_hWnd;
    if (!::PrintDlgA(&pInfo->m_pd)) {
        if (::CommDlgExtendedError() == PDERR_NODEFAULTPRN)
            AfxMessageBox("No printers are installed.", MB_ICONEXCLAMATION);
        return FALSE;
    }
    return pInfo->m_pd.hDC != nullptr;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) { }
void CView::OnEndPrinting(CDC*, CPrintInfo*) { }

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

UINT CView::PrintPages(CDC* pDC, CPrintInfo* pInfo, BOOL bPages)
{
    pDC->m_bPrinting = TRUE;
    const bool fallback = pDC->GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER && !pInfo->m_pd.hDC;
    // A caller printing into a context of its own (a bitmap, a metafile) may give the page's size in
    // device units as m_rectDraw; otherwise such a context gets the fallback page.
    const RECT ownPage = pInfo->m_rectDraw;
    const bool givenPage = fallback && !::IsRectEmpty(&ownPage);
    OnBeginPrinting(pDC, pInfo);
    UINT printed = 0;
    const UINT last = pInfo->GetToPage();
    for (pInfo->m_nCurPage = pInfo->GetFromPage(); pInfo->m_nCurPage <= last; ++pInfo->m_nCurPage) {
        // Without a page count, a page is printed while the view keeps the flag set.
        pInfo->m_bContinuePrinting = TRUE;
        const int saved = pDC->SaveDC();
        OnPrepareDC(pDC, pInfo);
        if (!pInfo->m_bContinuePrinting) {
            pDC->RestoreDC(saved);
            break;
        }
        if (bPages && pDC->StartPage() < 0) {
            pDC->RestoreDC(saved);
            break;
        }
        if (givenPage) {
            pInfo->m_rectDraw = ownPage;
            pDC->DPtoLP(&pInfo->m_rectDraw);
        } else {
            SetDrawRectangle(pDC, pInfo, fallback);
        }
        OnPrint(pDC, pInfo);
        ++printed;
        if (bPages)
            pDC->EndPage();
        pDC->RestoreDC(saved);
        if (!pInfo->m_bContinuePrinting)
            break;
    }
    OnEndPrinting(pDC, pInfo);
    pDC->m_bPrinting = FALSE;
    return printed;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info) || !info.m_pd.hDC)
        return;
    CDC printer;
    printer.Attach(info.m_pd.hDC);
    info.m_pd.hDC = nullptr;
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString(AfxGetAppName());
    if (printer.StartDoc(title) <= 0) {
        AfxMessageBox("The document could not be printed.", MB_ICONEXCLAMATION);
        return;
    }
    CWaitCursor wait;
    PrintPages(&printer, &info, TRUE);
    printer.EndDoc();
}

namespace {

// The preview: a window over the frame that shows one page at a time, drawn by the view into a
// metafile and played scaled onto a white page. Its buttons page through and print or close.
class CPreviewWnd : public CWnd {
public:
    enum { IDC_PRINT = 100, IDC_NEXT, IDC_PREV, IDC_CLOSE };
    CView* m_pView = nullptr;
    std::unique_ptr<CPrintInfo> m_info;
    std::vector<HENHMETAFILE> m_pages;
    UINT m_nPage = 0;
    CSize m_pageSize;

    ~CPreviewWnd() override
    {
        for (HENHMETAFILE page : m_pages)
            ::DeleteEnhMetaFile(page);
    }
    // Records every page the view prints into metafiles of the page's size.
    void RecordPages()
    {
        CClientDC screen(nullptr);
        const HDC reference = m_info->m_pd.hDC ? m_info->m_pd.hDC : screen.m_hDC;
        const bool fallback = !m_info->m_pd.hDC;
        m_pageSize = fallback ? CSize(kFallbackWidth, kFallbackHeight)
                              : CSize(::GetDeviceCaps(reference, HORZRES), ::GetDeviceCaps(reference, VERTRES));
        // A metafile's device units are the reference device's pixels, whatever page it stands
        // for, and playing it maps its frame onto the page shown. The frame, in hundredths of a
        // millimetre as the reference measures them, therefore covers exactly the page's device
        // units: the view lays out the same page that is shown, the fallback page's 300 dots per
        // inch included, although the screen stands in for that printer.
        const int millimetresX = ::GetDeviceCaps(reference, HORZSIZE), pixelsX = ::GetDeviceCaps(reference, HORZRES);
        const int millimetresY = ::GetDeviceCaps(reference, VERTSIZE), pixelsY = ::GetDeviceCaps(reference, VERTRES);
        if (millimetresX <= 0 || pixelsX <= 0 || millimetresY <= 0 || pixelsY <= 0)
            return;
        const RECT frame = {0, 0, MulDiv(m_pageSize.cx, millimetresX * 100, pixelsX),
            MulDiv(m_pageSize.cy, millimetresY * 100, pixelsY)};
        m_pView->OnBeginPrinting(&screen, m_info.get());
        for (UINT page = m_info->GetFromPage(); page <= m_info->GetToPage() && m_pages.size() < 500; ++page) {
            CDC record;
            if (!record.Attach(::CreateEnhMetaFileA(reference, nullptr, &frame, nullptr)))
                break;
            record.m_bPrinting = TRUE;
            m_info->m_nCurPage = page;
            m_info->m_bContinuePrinting = TRUE;
            m_pView->OnPrepareDC(&record, m_info.get());
            if (!m_info->m_bContinuePrinting) {
                ::DeleteEnhMetaFile(::CloseEnhMetaFile(record.Detach()));
                break;
            }
            ::SetRect(&m_info->m_rectDraw, 0, 0, m_pageSize.cx, m_pageSize.cy);
            record.DPtoLP(&m_info->m_rectDraw);
            m_pView->OnPrint(&record, m_info.get());
            m_pages.push_back(::CloseEnhMetaFile(record.Detach()));
            if (!m_info->m_bContinuePrinting)
                break;
        }
        m_pView->OnEndPrinting(&screen, m_info.get());
    }
    int OnCreate(LPCREATESTRUCT)
    {
        const struct {
            int id;
            const char* text;
        } buttons[]
            = {{IDC_PRINT, "&Print..."}, {IDC_NEXT, "&Next Page"}, {IDC_PREV, "Pre&v Page"}, {IDC_CLOSE, "&Close"}};
        int x = 4;
        for (const auto& b : buttons) {
            const HWND button = ::CreateWindowExA(0, "BUTTON", b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 4, 90,
                24, m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), GetModuleHandleA(nullptr), nullptr);
            ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
            x += 94;
        }
        return 0;
    }
    void UpdateButtons()
    {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_NEXT), m_nPage + 1 < m_pages.size());
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PREV), m_nPage > 0);
    }
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(client);
        dc.FillSolidRect(client, ::GetSysColor(COLOR_APPWORKSPACE));
        CRect area(client.left + 16, client.top + 40, client.right - 16, client.bottom - 16);
        if (area.IsRectEmpty() || m_pageSize.cx <= 0 || m_pageSize.cy <= 0)
            return;
        // The page as large as fits, keeping its shape.
        int width = area.Width();
        int height = MulDiv(width, m_pageSize.cy, m_pageSize.cx);
        if (height > area.Height()) {
            height = area.Height();
            width = MulDiv(height, m_pageSize.cx, m_pageSize.cy);
        }
        const CRect page(area.left + (area.Width() - width) / 2, area.top,
            area.left + (area.Width() - width) / 2 + width, area.top + height);
        dc.FillSolidRect(CRect(page.left + 3, page.top + 3, page.right + 3, page.bottom + 3), RGB(0, 0, 0));
        dc.FillSolidRect(page, RGB(255, 255, 255));
        if (m_nPage < m_pages.size())
            ::PlayEnhMetaFile(dc, m_pages[m_nPage], page);
        CString text("Page ");
        text += CString(std::to_string(m_nPage + 1).c_str());
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(4 * 94 + 12, 10, text);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        switch (LOWORD(wParam)) {
        case IDC_NEXT:
            if (m_nPage + 1 < m_pages.size())
                ++m_nPage;
            break;
        case IDC_PREV:
            if (m_nPage > 0)
                --m_nPage;
            break;
        case IDC_PRINT: {
            CView* view = m_pView;
            DestroyWindow();
            view->OnFilePrint();
            return TRUE;
        }
        case IDC_CLOSE:
            DestroyWindow();
            return TRUE;
        default:
            return CWnd::OnCommand(wParam, lParam);
        }
        UpdateButtons();
        Invalidate(FALSE);
        return TRUE;
    }
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPreviewWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

void CView::OnFilePrintPreview()
{
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = TRUE;
    if (!OnPreparePrinting(info.get()))
        return;
    auto* preview = new CPreviewWnd;
    preview->m_pView = this;
    preview->m_info = std::move(info);
    preview->RecordPages();
    CWnd* frame = GetTopLevelParent();
    CRect place;
    if (frame)
        frame->GetWindowRect(place);
    else
        place.SetRect(0, 0, 800, 600);
    if (!preview->CreateEx(0, nullptr, "Print Preview", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE,
            place.left, place.top, place.Width(), place.Height(), frame ? frame->m_hWnd : nullptr, nullptr)) {
        delete preview;
        return;
    }
    preview->UpdateButtons();
}
