#include <classlib/CFrameWnd.h>
#include <classlib/CToolBar.h>
#include <classlib/ResourceChain.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

constexpr UINT_PTR kLeaveTimer = 0xE001;

// A button of the bar for the update handlers.
class CToolCmdUI : public CCmdUI {
public:
    CToolBar* bar = nullptr;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        bar->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELONG(bOn ? TRUE : FALSE, 0));
    }
    void SetCheck(int nCheck) override
    {
        bar->SendMessage(TB_CHECKBUTTON, m_nID, MAKELONG(nCheck ? TRUE : FALSE, 0));
        bar->SendMessage(TB_INDETERMINATE, m_nID, MAKELONG(nCheck == 2 ? TRUE : FALSE, 0));
    }
    void SetText(LPCSTR) override { }
};

} // namespace

CToolBar::~CToolBar()
{
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);
    // The frame places the bar itself.
    DWORD style = (dwStyle & 0xFFFF0000u & ~CBRS_ALIGN_ANY) | WS_CHILD | CCS_NOPARENTALIGN | CCS_NORESIZE
        | CCS_NODIVIDER | TBSTYLE_FLAT | TBSTYLE_WRAPABLE;
    style &= ~static_cast<DWORD>(CBRS_ALIGN_ANY);
    if (dwStyle & CBRS_TOOLTIPS)
        style |= TBSTYLE_TOOLTIPS;
    style |= dwStyle & WS_VISIBLE;
    JoinFrame(pParentWnd, dwStyle, nID);
    // The control lays its buttons out in the width it has: made as wide as the screen, they stay on
    // one row until the frame gives the bar its own width.
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, style, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
            m_sizeButton.cy + 4, pParentWnd ? pParentWnd->m_hWnd : nullptr,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(m_sizeImage.cx, m_sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(m_sizeButton.cx, m_sizeButton.cy));
    return TRUE;
}

BOOL CToolBar::LoadBitmap(LPCSTR lpszResourceName)
{
    const HINSTANCE hInstance = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    if (!hInstance)
        return FALSE;
    // The button greys and black follow the system's colours.
    const HBITMAP bitmap = ::CreateMappedBitmap(hInstance, reinterpret_cast<INT_PTR>(lpszResourceName), 0, nullptr, 0);
    if (!bitmap)
        return FALSE;
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = bitmap;
    m_nImages = m_sizeImage.cx > 0 ? info.bmWidth / m_sizeImage.cx : 0;
    TBADDBITMAP add = {nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
    return SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(m_nImages), reinterpret_cast<LPARAM>(&add)) != -1;
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    return LoadBitmap(MAKEINTRESOURCEA(nIDResource));
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON button = {};
        if (lpIDArray && lpIDArray[i] != ID_SEPARATOR) {
            button.idCommand = static_cast<int>(lpIDArray[i]);
            button.iBitmap = image++;
            button.fsStyle = TBSTYLE_BUTTON;
            button.fsState = TBSTATE_ENABLED;
        } else {
            button.fsStyle = TBSTYLE_SEP;
            button.iBitmap = 6;
        }
        if (!SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button)))
            return FALSE;
    }
    SendMessage(TB_AUTOSIZE);
    return TRUE;
}

int CToolBar::GetButtonCount() const
{
    return static_cast<int>(SendMessage(TB_BUTTONCOUNT));
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, nIDFind));
}

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON button = {};
    if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button)))
        return 0;
    return (button.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(button.idCommand);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        ::SetRectEmpty(lpRect);
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    const int count = GetButtonCount();
    CSize size;
    if (bHorz) {
        // One row: as long as the buttons.
        CRect all;
        for (int i = 0; i < count; ++i) {
            CRect item;
            GetItemRect(i, item);
            ::UnionRect(all, all, item);
        }
        size = CSize(
            all.right + m_cxLeftBorder, std::max<int>(all.bottom, m_sizeButton.cy) + m_cyTopBorder + m_cyBottomBorder);
    } else {
        // Upright: one button a row; the control wraps its buttons to the narrow width it is given.
        int height = m_cyTopBorder;
        for (int i = 0; i < count; ++i)
            height += GetItemID(i) == ID_SEPARATOR ? 8 : m_sizeButton.cy;
        size = CSize(m_sizeButton.cx + m_cxLeftBorder, height + m_cyBottomBorder);
    }
    return Stretched(size, bStretch, bHorz);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    const int count = GetButtonCount();
    state.m_nIndexMax = static_cast<UINT>(count);
    for (int i = 0; i < count; ++i) {
        TBBUTTON button = {};
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        if (button.fsStyle & TBSTYLE_SEP)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = static_cast<UINT>(button.idCommand);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CToolBar::ShowPrompt(UINT nID)
{
    if (m_nHotID == nID)
        return;
    m_nHotID = nID;
    if (!m_pDockSite)
        return;
    // The prompt is the frame's to show: the active frame's status bar, else its own.
    CFrameWnd* top
        = m_pDockSite->GetTopLevelParent() ? dynamic_cast<CFrameWnd*>(m_pDockSite->GetTopLevelParent()) : nullptr;
    CFrameWnd* frame = top ? top : m_pDockSite;
    frame->SetMessageText(nID ? nID : AFX_IDS_IDLEMESSAGE);
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((m_dwStyle & CBRS_FLYBY) && message == WM_MOUSEMOVE) {
        POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const int index = static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&at)));
        const UINT id = index >= 0 ? GetItemID(index) : 0;
        ShowPrompt(id);
        // The pointer leaving the bar ends the prompt; a timer notices.
        SetTimer(kLeaveTimer, 200);
    } else if (message == WM_TIMER && wParam == kLeaveTimer) {
        POINT cursor = {};
        ::GetCursorPos(&cursor);
        CRect window;
        GetWindowRect(window);
        if (!window.PtInRect(cursor)) {
            KillTimer(kLeaveTimer);
            ShowPrompt(0);
        }
        return 0;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
