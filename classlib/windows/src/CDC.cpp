/*
 * Wraps device contexts, mostly by passing each call to the GDI function of the same name. Drawing
 * goes through m_hDC; text measurement, coordinate conversion and device capabilities go through
 * m_hAttribDC. m_release records how the handle must be given back, and the destructors act on it.
 * FromHandle wraps a handle owned elsewhere in a temporary of the calling thread, and CSelection
 * puts back the object that was selected before it.
 */
#include <classlib/CDC.h>
#include <classlib/CWnd.h>
#include <classlib/Exceptions.h>

#include "Temporaries.h"

#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {
// Selecting "no object" leaves the DC as it is and reports failure.
HGDIOBJ HandleOf(const CGdiObject* pObject)
{
    return pObject ? pObject->m_hObject : nullptr;
}
} // namespace

// The thread's temporary DC objects. They are held by pointer, so an address already handed out
// stays good when the vector grows.
struct DCTemporaries {
    std::vector<std::unique_ptr<CDC>> objects;
    static DCTemporaries& Mine() { return classlib::PerThread<DCTemporaries>(); }
    CDC* Find(HDC hDC)
    {
        // The same handle gives the same object until the next Clear.
        for (auto& object : objects)
            if (object->m_hDC == hDC)
                return object.get();
        auto made = std::make_unique<CDC>();
        made->m_hDC = made->m_hAttribDC = hDC;
        made->m_bTemporary = true;
        objects.push_back(std::move(made));
        return objects.back().get();
    }
    void Clear()
    {
        // The handles are blanked before the objects are destroyed, since they belong to someone
        // else.
        for (auto& object : objects)
            object->m_hDC = object->m_hAttribDC = nullptr;
        objects.clear();
    }
    ~DCTemporaries() { Clear(); }
};

// Affects the calling thread only; pointers it got from FromHandle are invalid afterwards.
void classlib::DeleteTemporaryDCs()
{
    DCTemporaries::Mine().Clear();
}

CDC* CDC::FromHandle(HDC hDC)
{
    return hDC ? DCTemporaries::Mine().Find(hDC) : nullptr;
}

CDC::~CDC()
{
    // Only DCs to be deleted are dealt with here. Paint, client and window DCs are given back by
    // their own destructors, which know the window.
    if (!m_bTemporary && m_release == Release::Delete)
        DeleteDC();
}

BOOL CDC::Attach(HDC hDC)
{
    // Refuses to replace a held handle, which would otherwise be lost without being given back.
    if (m_hDC || !hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    m_release = Release::Delete;
    return TRUE;
}

// The caller now has to give the handle back. The derived destructors also do nothing after this,
// as they find no handle.
HDC CDC::Detach()
{
    m_hAttribDC = nullptr;
    m_release = Release::None;
    return std::exchange(m_hDC, nullptr);
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // Made before the old DC is deleted, so a failure leaves this object unchanged and pDC may
    // even be this object. A null pDC gives a DC compatible with the screen.
    const HDC made = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    if (!made)
        return FALSE;
    if (m_release == Release::Delete)
        DeleteDC();
    return Attach(made);
}

BOOL CDC::DeleteDC()
{
    // A DC from BeginPaint or GetDC is refused, because it must be given back in another way.
    if (!m_hDC || m_release != Release::Delete)
        return FALSE;
    m_hAttribDC = nullptr;
    m_release = Release::None;
    return ::DeleteDC(std::exchange(m_hDC, nullptr));
}

int CDC::SaveDC()
{
    return ::SaveDC(m_hDC);
}
// Takes the number SaveDC returned, or a negative one counted back from the latest: -1 restores
// the last saved state.
BOOL CDC::RestoreDC(int nSavedDC)
{
    return ::RestoreDC(m_hDC, nSavedDC);
}
int CDC::GetDeviceCaps(int nIndex) const
{
    return ::GetDeviceCaps(m_hAttribDC, nIndex);
}
CWnd* CDC::GetWindow() const
{
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    const HGDIOBJ stock = ::GetStockObject(nIndex);
    // The previous object comes back as a temporary; select it back before the thread's idle time
    // ends the wrapper.
    return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}
CPen* CDC::SelectObject(CPen* pPen)
{
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, HandleOf(pPen))));
}
CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, HandleOf(pBrush))));
}
CFont* CDC::SelectObject(CFont* pFont)
{
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, HandleOf(pFont))));
}
// GDI selects a bitmap only into a memory DC, and into one DC at a time.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, HandleOf(pBitmap))));
}
CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, HandleOf(pObject)));
}
// The system copies the region, so the caller may delete it afterwards. Null removes the clipping,
// and the result is a region type, not an old object.
int CDC::SelectObject(CRgn* pRgn)
{
    return ::SelectClipRgn(m_hDC, pRgn ? HRGN(*pRgn) : nullptr);
}
// The palette must not be null. Its colours take effect once RealizePalette is called.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, *pPalette, bForceBackground));
}
UINT CDC::RealizePalette()
{
    return ::RealizePalette(m_hDC);
}
COLORREF CDC::SetTextColor(COLORREF c)
{
    return ::SetTextColor(m_hDC, c);
}
COLORREF CDC::SetBkColor(COLORREF c)
{
    return ::SetBkColor(m_hDC, c);
}
int CDC::SetBkMode(int nBkMode)
{
    return ::SetBkMode(m_hDC, nBkMode);
}
int CDC::SetStretchBltMode(int nStretchMode)
{
    return ::SetStretchBltMode(m_hDC, nStretchMode);
}
int CDC::SetMapMode(int nMapMode)
{
    return ::SetMapMode(m_hDC, nMapMode);
}
CPoint CDC::SetViewportOrg(int x, int y)
{
    // Zeroed, so a failed call returns 0, 0.
    POINT old = {};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::SetViewportOrg(POINT p)
{
    return SetViewportOrg(p.x, p.y);
}
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    ::DPtoLP(m_hAttribDC, lpPoints, nCount);
}
// A RECT has the layout of two POINTs, top left and then bottom right, hence the count of 2.
void CDC::DPtoLP(LPRECT lpRect) const
{
    ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    ::LPtoDP(m_hAttribDC, lpPoints, nCount);
}
void CDC::LPtoDP(LPRECT lpRect) const
{
    ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2);
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    return ::GetClipBox(m_hDC, lpRect);
}
CPoint CDC::MoveTo(int x, int y)
{
    POINT old = {};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::MoveTo(POINT p)
{
    return MoveTo(p.x, p.y);
}
// The end point itself is not drawn, but it becomes the current position for the next line.
BOOL CDC::LineTo(int x, int y)
{
    return ::LineTo(m_hDC, x, y);
}
BOOL CDC::LineTo(POINT p)
{
    return LineTo(p.x, p.y);
}
// The current pen draws the outline and the current brush fills the inside.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}
BOOL CDC::Rectangle(LPCRECT r)
{
    return Rectangle(r->left, r->top, r->right, r->bottom);
}
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
// The brush must not be null. The right column and bottom row of the rectangle are not filled.
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, *pBrush);
}
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FrameRect(m_hDC, lpRect, *pBrush);
}
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // ETO_OPAQUE fills with the background colour, which is restored after.
    const COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    const RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, clrTopLeft, clrBottomRight);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left strips stop one short, leaving the top right and bottom left corners to the
    // second colour.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // A width of -1 makes the strip run back into the rectangle: with x 10 and cx 20 it spans 30
    // to 29 and so colours column 29, the last one inside.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}
// Drawn by XOR, so a second call with the same rectangle removes it.
void CDC::DrawFocusRect(LPCRECT lpRect)
{
    ::DrawFocusRect(m_hDC, lpRect);
}
// With BF_ADJUST in nFlags, lpRect is shrunk to the area inside the edge.
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}
BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    return ::DrawIcon(m_hDC, x, y, hIcon);
}
BOOL CDC::DrawIcon(POINT p, HICON hIcon)
{
    return DrawIcon(p.x, p.y, hIcon);
}
BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    return ::FillRgn(m_hDC, *pRgn, *pBrush);
}
BOOL CDC::InvertRgn(CRgn* pRgn)
{
    return ::InvertRgn(m_hDC, *pRgn);
}
// Gives CLR_INVALID for a point outside the clipping region.
COLORREF CDC::GetPixel(int x, int y) const
{
    return ::GetPixel(m_hDC, x, y);
}
COLORREF CDC::GetPixel(POINT p) const
{
    return GetPixel(p.x, p.y);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // A null source is meant for raster operations that use none, such as BLACKNESS.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}
BOOL CDC::StretchBlt(
    int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(
        m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    return ::TextOutA(m_hDC, x, y, lpszString, nCount);
}
BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return TextOut(x, y, str, str.GetLength());
}
// A count of -1 means the text ends at its null. With DT_CALCRECT nothing is drawn and lpRect
// receives the size needed.
int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}
int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str, str.GetLength(), lpRect, nFormat);
}
CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    // Measured with the font selected now, so select the font first. A failed call returns a zero
    // size.
    SIZE s = {};
    ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &s);
    return s;
}
CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str, str.GetLength());
}
BOOL CDC::GetTextMetrics(LPTEXTMETRICA lpMetrics) const
{
    return ::GetTextMetricsA(m_hAttribDC, lpMetrics);
}

// Printing runs in order: StartDoc, then StartPage and EndPage around each page, then EndDoc.
int CDC::StartDoc(LPDOCINFOA lpDocInfo)
{
    return ::StartDocA(m_hDC, lpDocInfo);
}
int CDC::StartDoc(LPCSTR lpszDocName)
{
    // Zeroed so that no output file is named and the job goes to the DC's own device.
    DOCINFOA info = {};
    info.cbSize = sizeof info;
    info.lpszDocName = lpszDocName;
    return StartDoc(&info);
}
int CDC::StartPage()
{
    return ::StartPage(m_hDC);
}
int CDC::EndPage()
{
    return ::EndPage(m_hDC);
}
int CDC::EndDoc()
{
    return ::EndDoc(m_hDC);
}
int CDC::Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData)
{
    return ::Escape(m_hDC, nEscape, nCount, lpszInData, lpOutData);
}

CPaintDC::CPaintDC(CWnd* pWnd)
    : m_hWnd(pWnd->m_hWnd)
{
    // For use while handling WM_PAINT: BeginPaint also validates the update region, and EndPaint
    // needs the same window and m_ps again.
    m_hDC = m_hAttribDC = ::BeginPaint(m_hWnd, &m_ps);
    if (!m_hDC)
        AfxThrowResourceException();
    // Set only once there is a handle, so m_release never asks for an EndPaint that has no
    // BeginPaint.
    m_release = Release::EndPaint;
}
CPaintDC::~CPaintDC()
{
    if (m_hDC && m_release == Release::EndPaint)
        ::EndPaint(m_hWnd, &m_ps);
    // Cleared so that the base destructor, which runs next, finds no handle.
    m_hDC = m_hAttribDC = nullptr;
}

CClientDC::CClientDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // A null pWnd gives the DC of the whole screen.
    m_hDC = m_hAttribDC = ::GetDC(m_hWnd);
    if (!m_hDC)
        AfxThrowResourceException();
    m_release = Release::ReleaseDC;
}
CClientDC::~CClientDC()
{
    if (m_hDC && m_release == Release::ReleaseDC)
        ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = m_hAttribDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // Covers the whole window with title bar and borders, so 0, 0 is the window's corner and not
    // that of the client area.
    m_hDC = m_hAttribDC = ::GetWindowDC(m_hWnd);
    if (!m_hDC)
        AfxThrowResourceException();
    m_release = Release::ReleaseDC;
}
CWindowDC::~CWindowDC()
{
    if (m_hDC && m_release == Release::ReleaseDC)
        ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = m_hAttribDC = nullptr;
}

CSelection::CSelection(CDC& dc, CGdiObject& object)
    : CSelection(dc.m_hDC, object.m_hObject)
{
}
// With a null DC or object nothing is selected, and the destructor then has nothing to undo.
CSelection::CSelection(HDC hDC, HGDIOBJ hObject)
    : m_hDC(hDC)
    , m_hOld(hDC && hObject ? ::SelectObject(hDC, hObject) : nullptr)
{
    // HGDI_ERROR is a failure value and must not be selected back as if it were an object.
    if (m_hOld == HGDI_ERROR)
        m_hOld = nullptr;
}
// The DC must still exist here, so declare the selection after it. Several selections on one DC
// are undone in reverse order.
CSelection::~CSelection()
{
    if (m_hOld)
        ::SelectObject(m_hDC, m_hOld);
}
