/*
 * Shows two channels' levels on rows of small child windows, one per segment. AddLeds creates the
 * segments without a size, and the bar's own OnPaint gives them their places from the count set by
 * SetLedCount. ShowLevel asks the scale how many segments a level lights, changes their flags and
 * invalidates those that differ, and the erase that follows draws the colour. The rows own their
 * segments until RemoveLeds.
 */
#include "views/LevelMeterBar.h"
#include "views/GuiFont.h"

#include <classlib/CDC.h>

BEGIN_MESSAGE_MAP(CLedWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CLevelMeterBar, CDialogBar)
ON_WM_PAINT()
END_MESSAGE_MAP()

int CLedWnd::s_nCount = 0;
CLevelMeterBar* CLevelMeterBar::s_pMain = nullptr;

CLedWnd::CLedWnd()
{
    ++s_nCount;
}

CLedWnd::~CLedWnd()
{
    --s_nCount;
}

BOOL CLedWnd::CreateLed(CWnd* parent, COLORREF lit, COLORREF dark)
{
    m_colorLit = lit;
    m_colorDark = dark;
    // The constructor has already counted this segment, so the first in the process gets window id
    // 1. The empty rectangle stands until MoveLed.
    CRect none(0, 0, 0, 0);
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, none, parent, UINT(s_nCount));
}

void CLedWnd::MoveLed(const RECT& rect)
{
    m_rect = rect;
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

BOOL CLedWnd::OnEraseBkgnd(HDC hdc)
{
    // The colour is drawn here, not at paint time: a segment changes only through an erase.
    const COLORREF colour = m_bLit ? m_colorLit : m_colorDark;
    CRect client;
    GetClientRect(&client);
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CSelection penIn(hdc, pen.m_hObject);
    CSelection brushIn(hdc, brush.m_hObject);
    ::Rectangle(hdc, client.left, client.top, client.right, client.bottom);
    return TRUE;
}

void CLedWnd::OnPaint()
{
    // Beginning the paint erases the background where asked, which draws the colour; nothing else.
    CPaintDC dc(this);
}

CLevelMeterBar::CLevelMeterBar()
{
    CreateGuiFont(m_font);
}

CLevelMeterBar::~CLevelMeterBar()
{
    // GetMain must not go on handing out a bar that no longer exists.
    if (s_pMain == this)
        s_pMain = nullptr;
    RemoveLeds();
}

int CLevelMeterBar::SetLedCount(int count)
{
    m_nLeds = count;
    m_scale.SetLedCount(count);
    return 1;
}

int CLevelMeterBar::AddLeds(COLORREF lit, COLORREF dark, int count)
{
    for (int i = 0; i < count; ++i)
        for (std::vector<CLedWnd*>* row : {&m_left, &m_right}) {
            auto* led = new CLedWnd;
            // A segment that gets no window is deleted at once and the count so far returned; the
            // earlier ones stay in their rows.
            if (!led->CreateLed(this, lit, dark)) {
                delete led;
                return int(m_right.size());
            }
            row->push_back(led);
        }
    return int(m_right.size());
}

void CLevelMeterBar::SetRange(int minimum, int maximum)
{
    m_scale.SetRange(minimum, maximum);
}

void CLevelMeterBar::ShowLevel(int level, int channel)
{
    const int lit = m_scale.LitCount(level);
    if (lit < 0)
        return;
    std::vector<CLedWnd*>& row = channel == 0 ? m_left : m_right;
    for (int i = 0; i < int(row.size()); ++i) {
        CLedWnd* led = row[size_t(i)];
        // With 3 lit, segments 0 to 2 go on and the rest off.
        const bool on = i < lit;
        if (bool(led->IsLit()) == on)
            continue;
        if (on)
            led->SetLit();
        else
            led->SetDark();
        // TRUE asks for the erase that draws the new colour; without it OnPaint would draw
        // nothing.
        if (led->m_hWnd)
            led->InvalidateRect(nullptr, TRUE);
    }
}

void CLevelMeterBar::ResetLevels()
{
    if (!m_scale.HasRange())
        return;
    ShowLevel(m_scale.GetMinimum(), 0);
    ShowLevel(m_scale.GetMinimum(), 1);
}

void CLevelMeterBar::RemoveLeds()
{
    for (std::vector<CLedWnd*>* row : {&m_left, &m_right}) {
        for (CLedWnd* led : *row) {
            if (led->m_hWnd)
                led->DestroyWindow();
            delete led;
        }
        row->clear();
    }
}

int CLevelMeterBar::LitCount(int channel) const
{
    int lit = 0;
    for (const CLedWnd* led : channel == 0 ? m_left : m_right)
        lit += led->IsLit() ? 1 : 0;
    return lit;
}

void CLevelMeterBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    {
        CSelection font(dc, m_font);
        dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        dc.SetBkColor(::GetSysColor(COLOR_BTNFACE));
        dc.TextOut(4, 2, "L", 1);
        dc.TextOut(4, 15, "R", 1);
    }
    if (m_nLeds <= 0)
        return;
    // Each segment takes w pixels: gap, body, gap. With a client width of 175 and 10 segments, w
    // is 16, g 2 and s 12, so the first spans 17 to 29 and the second 33 to 45.
    const int w = (client.right - 15) / m_nLeds;
    const int g = w / 8;
    const int s = w - 2 * g;
    // At a height of 32 the rows span 7 to 15 and 19 to 27.
    const int h8 = client.bottom / 8;
    const int h4 = client.bottom / 4;
    auto place = [&](std::vector<CLedWnd*>& row, int top, int bottom) {
        CRect rect(15, top, 15 + s, bottom);
        for (CLedWnd* led : row) {
            rect.OffsetRect(g, 0);
            led->MoveLed(rect);
            rect.OffsetRect(s + g, 0);
        }
    };
    place(m_left, h8 + 3, h8 + h4 + 3);
    place(m_right, 2 * h8 + h4 + 3, 2 * (h8 + h4) + 3);
}
