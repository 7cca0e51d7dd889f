#include "ui/CToolTipBar.h"

#include <classlib/CFrameWnd.h>
#include <classlib/CWinApp.h>

#include <algorithm>

namespace {
constexpr UINT kIdlePrompt = 57345;
constexpr int kTipLength = 63;
constexpr LPCSTR kSection = "ToolTips";

BOOL DoubleByteSystem()
{
    return ::GetSystemMetrics(SM_DBCSENABLED) != 0;
}

// The text of a menu item without its accelerator, its "..." and its mnemonics.
CString PlainMenuText(CString text)
{
    for (LPCSTR cut : {"...", "(&", "\t"}) {
        const int at = text.Find(cut);
        if (at >= 0)
            text = text.Left(at);
    }
    text.Remove('&');
    return text;
}

// The text of the command's item in a menu and its sub-menus; FALSE when it has none.
BOOL FindMenuText(HMENU menu, UINT nID, CString& text)
{
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (FindMenuText(sub, nID, text))
                return TRUE;
            continue;
        }
        if (::GetMenuItemID(menu, i) != nID)
            continue;
        char buffer[256] = {};
        ::GetMenuStringA(menu, UINT(i), buffer, sizeof buffer, MF_BYPOSITION);
        text = PlainMenuText(buffer);
        return TRUE;
    }
    return FALSE;
}
} // namespace

// ----- the tip window

BEGIN_MESSAGE_MAP(CTipWnd, CWnd)
ON_WM_PAINT()
ON_WM_CLOSE()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

CTipWnd::CTipWnd(const CString& text, CFont* pFont, int nStyle, const CString& windowClass)
    : m_nStyle(nStyle < 0 || nStyle > 2 ? 0 : nStyle)
    , m_pFont(pFont)
    , m_strText(text)
    , m_strClass(windowClass)
{
}

CSize CTipWnd::Measure()
{
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = m_pFont && m_pFont->m_hObject ? ::SelectObject(dc, m_pFont->m_hObject) : nullptr;
    // One character more than the text, so the box never hugs it.
    const CString measured = m_strText + "1";
    SIZE size {};
    ::GetTextExtentPoint32A(dc, measured, measured.GetLength(), &size);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    const int extra = m_nStyle == 2 ? 8 : 2;
    return CSize(size.cx + extra, size.cy + extra + size.cy / 4);
}

BOOL CTipWnd::Show(CWnd* pOwner, int x, int y)
{
    const CSize size = Measure();
    x = std::min(x, ::GetSystemMetrics(SM_CXSCREEN) - 6 - int(size.cx));
    x = std::max(0, x);
    y = std::max(0, y);
    // The text is the window's too, for whoever reads the screen.
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, m_strClass, m_strText, WS_POPUP, x, y, size.cx, size.cy,
            pOwner ? pOwner->m_hWnd : nullptr, nullptr))
        return FALSE;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow();
    return TRUE;
}

void CTipWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    const auto frame = [&](RECT& box, int topLeft, int bottomRight) {
        HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(topLeft));
        HPEN dark = ::CreatePen(PS_SOLID, 1, ::GetSysColor(bottomRight));
        HGDIOBJ old = ::SelectObject(dc, light);
        ::MoveToEx(dc, box.left, box.bottom - 1, nullptr);
        ::LineTo(dc, box.left, box.top);
        ::LineTo(dc, box.right - 1, box.top);
        ::SelectObject(dc, dark);
        ::LineTo(dc, box.right - 1, box.bottom - 1);
        ::LineTo(dc, box.left, box.bottom - 1);
        ::SelectObject(dc, old);
        ::DeleteObject(light);
        ::DeleteObject(dark);
        ::InflateRect(&box, -1, -1);
    };
    if (m_nStyle == 2) {
        RECT inside = r;
        ::InflateRect(&inside, -1, -1);
        ::FillRect(dc, &inside, HBRUSH(::GetStockObject(LTGRAY_BRUSH)));
        RECT box = r;
        ::FrameRect(dc, &box, HBRUSH(::GetStockObject(BLACK_BRUSH)));
        ::InflateRect(&box, -1, -1);
        frame(box, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        ::FrameRect(dc, &box, ::GetSysColorBrush(COLOR_BTNFACE));
        ::InflateRect(&box, -1, -1);
        frame(box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    } else {
        HBRUSH yellow = ::CreateSolidBrush(RGB(255, 255, 128));
        HGDIOBJ oldBrush = ::SelectObject(dc, yellow);
        HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        if (m_nStyle == 1)
            ::RoundRect(dc, r.left, r.top, r.right, r.bottom, 5, 10);
        else
            ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(yellow);
    }
    HGDIOBJ oldFont = m_pFont && m_pFont->m_hObject ? ::SelectObject(dc, m_pFont->m_hObject) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::DrawTextA(dc, m_strText, m_strText.GetLength(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont)
        ::SelectObject(dc, oldFont);
    ::EndPaint(m_hWnd, &ps);
}

// ----- the bar

IMPLEMENT_DYNAMIC(CToolTipBar, CToolBar)

CToolTipBar::CToolTipBar() = default;

CToolTipBar::~CToolTipBar()
{
    CloseTipWindow();
    SaveSettings();
    delete m_pTipFont;
}

BOOL CToolTipBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    CWinApp* app = AfxGetApp();
    m_bFlyBy = app->GetProfileInt(kSection, "FlyBy", 1);
    m_bTips = app->GetProfileInt(kSection, "Tips", 1);
    m_nWait = app->GetProfileInt(kSection, "Wait", 500);
    m_nBoxStyle = app->GetProfileInt(kSection, "BoxStyle", 0);
    m_bDisplay = app->GetProfileInt(kSection, "Display", 1);
    m_bSystemFont = app->GetProfileInt(kSection, "SystemFont", 0);
    m_strTipClass = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
    SetSystemFont(m_bSystemFont);
    // The bar shows its own tips and prompts, not the library's.
    return CToolBar::Create(pParentWnd, dwStyle & ~DWORD(CBRS_TOOLTIPS | CBRS_FLYBY), nID);
}

void CToolTipBar::SaveSettings()
{
    if (m_bSaved || m_strTipClass.IsEmpty())
        return;
    m_bSaved = TRUE;
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    app->WriteProfileInt(kSection, "FlyBy", m_bFlyBy ? 1 : 0);
    app->WriteProfileInt(kSection, "Tips", m_bTips ? 1 : 0);
    app->WriteProfileInt(kSection, "Wait", m_nWait);
    app->WriteProfileInt(kSection, "BoxStyle", m_nBoxStyle);
    app->WriteProfileInt(kSection, "Display", m_bDisplay ? 1 : 0);
    app->WriteProfileInt(kSection, "SystemFont", m_bSystemFont ? 1 : 0);
}

void CToolTipBar::SetSystemFont(BOOL bSystemFont)
{
    m_bSystemFont = bSystemFont;
    LOGFONTA font {};
    ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof font, &font);
    font.lfHeight = font.lfHeight > 0 ? font.lfHeight - 2 : font.lfHeight + 2;
    font.lfWidth = 0;
    font.lfWeight = FW_NORMAL;
    if (!bSystemFont && !DoubleByteSystem())
        lstrcpynA(font.lfFaceName, "MS Sans Serif", LF_FACESIZE);
    auto* made = new CFont;
    if (!made->CreateFontIndirect(&font)) {
        delete made;
        return;
    }
    delete m_pTipFont;
    m_pTipFont = made;
}

void CToolTipBar::SetTipTexts(const std::pair<UINT, UINT>* pTexts, int nCount)
{
    m_pTipTexts.assign(pTexts, pTexts + nCount);
}

CString CToolTipBar::TipText(UINT nID) const
{
    CString text;
    for (const auto& [command, string] : m_pTipTexts)
        if (command == nID && text.LoadString(string))
            return text.Left(kTipLength);
    CWnd* frame = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
    if (frame && FindMenuText(frame->GetMenu(), nID, text) && !text.IsEmpty())
        return text.Left(kTipLength);
    if (text.LoadString(nID)) {
        const int open = text.Find('(');
        if (open >= 0) {
            const int close = text.Find(')', open + 1);
            text = close > open ? text.Mid(open + 1, close - open - 1) : text.Mid(open + 1);
        } else {
            const int blank = text.Find(' ');
            if (blank >= 0)
                text = text.Left(blank);
        }
        return text.Left(kTipLength);
    }
    return "Not Defined";
}

void CToolTipBar::CloseTipWindow()
{
    if (m_pTipWnd) {
        CTipWnd* tip = m_pTipWnd;
        m_pTipWnd = nullptr;
        if (tip->m_hWnd)
            tip->DestroyWindow();
        else
            delete tip;
    }
}

void CToolTipBar::HideTip()
{
    if (m_bShowing) {
        m_bShowing = 0;
        if (CWnd* frame = GetParent())
            frame->PostMessage(WM_SETMESSAGESTRING, kIdlePrompt, 0);
    }
    CloseTipWindow();
    m_dwStart = 0;
}

void CToolTipBar::ShowTip(UINT nID)
{
    CWnd* frame = GetParent();
    if (m_bFlyBy && frame)
        frame->PostMessage(WM_SETMESSAGESTRING, nID, 0);
    m_dwStart = 0;
    m_nTipId = int(nID);
    m_bShowing = 1;
    CloseTipWindow();
    if (!m_bTips)
        return;
    POINT cursor {};
    ::GetCursorPos(&cursor);
    const int cursorHeight = ::GetSystemMetrics(SM_CYCURSOR);
    const BOOL arrow = ::GetCursor() == ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    int y = arrow ? cursor.y + cursorHeight / 2 + 2 : cursor.y + cursorHeight - 10;
    LOGFONTA font {};
    if (m_pTipFont)
        m_pTipFont->GetLogFont(&font);
    const int fontHeight = std::abs(font.lfHeight);
    if (y + fontHeight > ::GetSystemMetrics(SM_CYSCREEN)) {
        y = cursor.y - fontHeight - (m_nBoxStyle == 2 ? 10 : 5);
        if (m_bSystemFont)
            y -= 2;
    }
    auto* tip = new CTipWnd(TipText(nID), m_pTipFont, m_nBoxStyle, m_strTipClass);
    if (!tip->Show(this, std::max(0, int(cursor.x)), std::max(0, y))) {
        delete tip;
        return;
    }
    m_pTipWnd = tip;
}

void CToolTipBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    CWnd* main = AfxGetApp()->m_pMainWnd;
    POINT cursor {};
    ::GetCursorPos(&cursor);
    CRect bar;
    GetWindowRect(bar);
    const BOOL usable = main && main->IsWindowEnabled() && !main->IsIconic() && IsWindowVisible()
        && (m_bFlyBy || m_bTips) && !m_bMouseDown && bar.PtInRect(cursor);
    if (!usable) {
        if (m_bShowing || m_pTipWnd)
            HideTip();
        m_dwStart = 0;
        return;
    }
    POINT client = cursor;
    ScreenToClient(&client);
    const int index = int(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&client)));
    const UINT id = index >= 0 && index < GetButtonCount() ? GetItemID(index) : 0;
    if (id == 0 || id == ID_SEPARATOR || ::WindowFromPoint(cursor) != m_hWnd) {
        if (m_bShowing || m_pTipWnd)
            HideTip();
        if (m_nTipId)
            m_nTipId = -1;
        return;
    }
    if (int(id) == m_nTipId && m_bShowing) {
        m_dwStart = 0;
        return;
    }
    const DWORD now = ::GetTickCount();
    if (m_bShowing) {
        // Another button while a tip is up: the next tip follows at once.
        HideTip();
        m_dwStart = now - DWORD(m_nWait) - 1;
        if (m_dwStart == 0)
            m_dwStart = 1;
    } else if (m_dwStart == 0) {
        m_dwStart = now ? now : 1;
    }
    if (!m_bTips || now - m_dwStart > DWORD(m_nWait))
        ShowTip(id);
    // More idle time while the timing runs or a tip is up.
    if (m_dwStart || m_bShowing)
        PostMessage(WM_NULL);
}

LRESULT CToolTipBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        HideTip();
        m_bMouseDown = 1;
        break;
    case WM_LBUTTONUP:
        m_bMouseDown = 0;
        break;
    case WM_DESTROY:
        CloseTipWindow();
        SaveSettings();
        break;
    default:
        break;
    }
    return CToolBar::WindowProc(message, wParam, lParam);
}
