/*
 * Runs the status bar at a frame's edge on top of the common control. The pane table m_panes is
 * the master copy of ids, styles, widths and texts; ApplyPanes and SetPaneText copy it into the
 * control, which is asked back only for the pane rectangles. The bar draws itself from the table
 * in Paint. Update handlers reach the panes through a small command object, and the window's own
 * text is redirected to the message pane. SetIndicators needs the window to exist, as it measures
 * text with the bar's font.
 */
#include <classlib/CFrameWnd.h>
#include <classlib/CStatusBar.h>

#include <string>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

// A pane of the bar for the update handlers.
class CStatusCmdUI : public CCmdUI {
public:
    // Has to be set before any handler runs, as the methods below go through it without a check.
    // The pane they change is the one in m_nIndex.
    CStatusBar* bar = nullptr;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        const UINT changed = bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
        if (changed != style)
            bar->SetPaneStyle(static_cast<int>(m_nIndex), changed);
    }
    void SetCheck(int nCheck) override
    {
        // Any nonzero check shows the pane raised, so 2 looks the same as 1.
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex), nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(LPCSTR lpszText) override { bar->SetPaneText(static_cast<int>(m_nIndex), lpszText); }
};

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);
    // The frame gets the caller's style in full, while the window below keeps only its visible and
    // clip-siblings bits.
    JoinFrame(pParentWnd, dwStyle, nID);
    // The frame places the bar; a size grip only belongs to a bar at the frame's bottom right.
    const DWORD style
        = (dwStyle & (WS_VISIBLE | WS_CLIPSIBLINGS)) | WS_CHILD | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, style, 0, 0, 100, 20, pParentWnd ? pParentWnd->m_hWnd : nullptr,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return TRUE;
}

// Replaces the whole pane table. A null array makes every pane a separator; nIDCount must not be
// negative, as it is cast to an unsigned size.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.assign(static_cast<size_t>(nIDCount), Pane {});
    CClientDC dc(this);
    // A new DC starts with the system font, so the bar's font is selected first; otherwise the
    // widths would not fit the text that Paint draws.
    const HGDIOBJ old
        = ::SelectObject(dc, GetFont() ? static_cast<HGDIOBJ>(GetFont()) : ::GetStockObject(DEFAULT_GUI_FONT));
    for (int i = 0; i < nIDCount; ++i) {
        Pane& pane = m_panes[static_cast<size_t>(i)];
        pane.nID = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        if (pane.nID != ID_SEPARATOR) {
            CString sizing;
            // The resource string sets both the first text and the width. SetPaneText does not
            // measure again, so the string should be as long as the longest text the pane has to
            // show.
            if (sizing.LoadString(pane.nID))
                pane.cxText = dc.GetTextExtent(sizing).cx;
            pane.text = sizing;
        } else {
            pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
        }
    }
    // Only the first separator stretches.
    bool stretching = false;
    // For a separator, an indicator and another separator, the last one loses its stretch but
    // stays borderless, and is laid out as a fixed pane.
    for (Pane& pane : m_panes) {
        if ((pane.nStyle & SBPS_STRETCH) && stretching)
            pane.nStyle &= ~SBPS_STRETCH;
        stretching = stretching || (pane.nStyle & SBPS_STRETCH);
    }
    ::SelectObject(dc, old);
    if (!m_panes.empty() && m_panes[0].nID == ID_SEPARATOR)
        m_panes[0].nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
    ApplyPanes();
    return TRUE;
}

// Sends the whole table to the control: first the edges, then the texts. It does nothing until
// there are both a window and panes, so it can be called at any time.
void CStatusBar::ApplyPanes()
{
    if (!m_hWnd || m_panes.empty())
        return;
    CRect client;
    GetClientRect(client);
    // Fixed panes take their text's width plus a margin; what is left goes to the stretching pane.
    constexpr int kMargin = 8;
    int fixed = 0;
    // The pane count stands for no stretching pane, as it is no valid index. In that case the
    // panes simply end where their widths run out.
    size_t stretch = m_panes.size();
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if ((m_panes[i].nStyle & SBPS_STRETCH) && stretch == m_panes.size())
            stretch = i;
        else
            fixed += m_panes[i].cxText + kMargin;
    }
    const int grip = 0;
    // Zero when the fixed panes need more than the client width; the panes at the right then run
    // past the edge.
    const int stretchWidth = std::max(0, static_cast<int>(client.Width()) - fixed - grip);
    std::vector<int> edges(m_panes.size());
    int x = 0;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        // The control wants right edges, not widths. In a client of 400 with a stretching pane and
        // text widths of 40 and 52, the fixed panes take 48 and 60, the first gets 292 and the
        // edges are 292, 340 and 400.
        x += i == stretch ? stretchWidth : m_panes[i].cxText + kMargin;
        edges[i] = x;
    }
    // The parts must exist before the loop below gives them text.
    SendMessage(SB_SETPARTS, static_cast<WPARAM>(edges.size()), reinterpret_cast<LPARAM>(edges.data()));
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& pane = m_panes[i];
        // A disabled pane shows nothing.
        const LPCSTR text = (pane.nStyle & SBPS_DISABLED) ? "" : static_cast<LPCSTR>(pane.text);
        // The SBPS styles share their bit values with the control's SBT drawing types. The mask
        // drops the disabled and stretch bits, which the control does not know, and the rest is
        // joined to the pane index in the low byte.
        const UINT drawing = pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
        CWnd::DefWindowProc(SB_SETTEXTA, i | drawing, reinterpret_cast<LPARAM>(text));
    }
}

// Depends on the parts set by ApplyPanes, since the rectangles come from the control. A pane
// without a rectangle is left out.
void CStatusBar::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ oldFont
        = ::SelectObject(dc, GetFont() ? static_cast<HGDIOBJ>(GetFont()) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& pane = m_panes[i];
        RECT r = {};
        if (!SendMessage(SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)))
            continue;
        if (!(pane.nStyle & SBPS_NOBORDERS))
            ::DrawEdge(dc, &r, (pane.nStyle & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        // The border is already drawn, so a disabled pane keeps its frame but loses its contents.
        // Because this comes before the owner-draw test, the parent is not asked to draw a
        // disabled pane.
        if (pane.nStyle & SBPS_DISABLED)
            continue;
        if (pane.nStyle & SBPS_OWNERDRAW) {
            // An owner-drawn pane is the parent's to draw, as the control would ask it.
            DRAWITEMSTRUCT item = {};
            item.CtlID = static_cast<UINT>(GetDlgCtrlID());
            item.itemID = static_cast<UINT>(i);
            item.hwndItem = m_hWnd;
            item.hDC = dc;
            item.rcItem = r;
            // Points into the pane's own string, so the parent can use it only while it handles
            // the message.
            item.itemData = reinterpret_cast<ULONG_PTR>(static_cast<LPCSTR>(pane.text));
            ::SendMessageA(::GetParent(m_hWnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
            continue;
        }
        // The 3 pixels on each side come out of the margin of 8 that ApplyPanes adds, which leaves
        // the measured text its full width.
        RECT text = {r.left + 3, r.top, r.right - 3, r.bottom};
        ::DrawTextA(dc, pane.text, pane.text.GetLength(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    ::SelectObject(dc, oldFont);
    ::EndPaint(m_hWnd, &ps);
}

// Returns the first match, so among several separators the leftmost is found, or -1 when no pane
// has the id.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetPaneCount() ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        ::SetRectEmpty(lpRect);
}

// The width reported is the text width without the margin, so for a stretching pane it is not what
// the screen shows. An index out of range sets all three results to zero.
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetPaneCount()) {
        nID = nStyle = 0, cxWidth = 0;
        return;
    }
    const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    nID = pane.nID, nStyle = pane.nStyle, cxWidth = pane.cxText;
}

// Keeps the pane's text and lays out the whole bar again, since one width moves the edges after
// it. cxWidth is without the margin: 50 gives a fixed pane of 58.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.nID = nID, pane.nStyle = nStyle, pane.cxText = cxWidth;
    // One pane stretches: the one given the style last.
    if (nStyle & SBPS_STRETCH)
        for (size_t i = 0; i < m_panes.size(); ++i)
            if (static_cast<int>(i) != nIndex)
                m_panes[i].nStyle &= ~SBPS_STRETCH;
    ApplyPanes();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetPaneCount() ? m_panes[static_cast<size_t>(nIndex)].nStyle : 0;
}

// Goes through SetPaneInfo with the old id and width, so the rule of one stretching pane holds
// here too. An unchanged style causes no new layout, which matters as update handlers set it again
// and again.
void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return;
    UINT id = 0, style = 0;
    int width = 0;
    GetPaneInfo(nIndex, id, style, width);
    if (style != nStyle)
        SetPaneInfo(nIndex, id, nStyle, width);
}

// Returns the stored text even for a disabled pane, which shows none.
CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetPaneCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    const CString text(lpszNewText ? lpszNewText : "");
    // An equal text ends here without a repaint, so handlers that set the same text repeatedly
    // cause no flicker.
    if (pane.text == text)
        return TRUE;
    pane.text = text;
    if (m_hWnd) {
        // A disabled pane keeps the new text in the table and shows nothing; once it is enabled,
        // ApplyPanes sends the stored text.
        const LPCSTR shown = (pane.nStyle & SBPS_DISABLED) ? "" : static_cast<LPCSTR>(pane.text);
        const UINT drawing = pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
        CWnd::DefWindowProc(SB_SETTEXTA, static_cast<WPARAM>(nIndex) | drawing, reinterpret_cast<LPARAM>(shown));
        // Paints at once instead of waiting for the message queue, so a message is seen even while
        // the program is busy.
        if (bUpdate)
            UpdateWindow();
    }
    return TRUE;
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    HFONT font = GetFont();
    CClientDC dc(this);
    const HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics = {};
    dc.GetTextMetrics(&metrics);
    ::SelectObject(dc, old);
    // A font height of 13 without external leading gives 21. bHorz decides whether this is the
    // bar's height or its width.
    const int height = metrics.tmHeight + metrics.tmExternalLeading + 8;
    return bHorz ? CSize(32767, height) : CSize(height, 32767);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // One object serves all panes, so index and id are set again before each update. Separators
    // are skipped, which leaves the message line to WM_SETTEXT.
    CStatusCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].nID == ID_SEPARATOR)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[i].nID;
        // A pane without a handler stays as it is, blank and disabled by default.
        if (!state.DoUpdate(pTarget, FALSE) && bDisableIfNoHndler)
            state.Enable(FALSE);
    }
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        // The message line is pane 0. A subclass may refuse it first through its own map.
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        // Without a separator the text goes to pane 0. The control is not given the message, since
        // Paint draws from the table.
        const int line = CommandToIndex(ID_SEPARATOR);
        SetPaneText(line < 0 ? 0 : line, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    }
    case WM_GETTEXT: {
        const int line = std::max(CommandToIndex(ID_SEPARATOR), 0);
        const CString text = GetPaneText(line);
        // A buffer of size 0 has no room even for the terminator. Otherwise the copy is cut to
        // fit: "Ready" in a buffer of 5 becomes "Read", and 4 is returned.
        if (!wParam)
            return 0;
        lstrcpynA(reinterpret_cast<LPSTR>(lParam), text, static_cast<int>(wParam));
        return lstrlenA(reinterpret_cast<LPSTR>(lParam));
    }
    // Counts the characters without the terminator, so the caller has to add one for its buffer.
    case WM_GETTEXTLENGTH:
        return GetPaneText(std::max(CommandToIndex(ID_SEPARATOR), 0)).GetLength();
    case WM_SIZE: {
        // The base class handles the size first; the edges are then worked out again, because the
        // stretching pane depends on the client width.
        const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
        ApplyPanes();
        return result;
    }
    // Reports the background as erased without touching it, as Paint fills the whole client area
    // itself; erasing first would flicker.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        // The bar paints itself: the control fills its panes with an opaque text background, which
        // a palette display shows black where the button face is not one of its colours; a brush
        // is dithered instead.
        Paint();
        return 0;
    default:
        return CControlBar::WindowProc(message, wParam, lParam);
    }
}
