/*
 * Shows how full a disc is: a strip for the used share, a ruler in minutes and seconds, a status
 * picture and two lines of text. OnUpdateCmdUI turns the active document's byte total into
 * 2048-byte sectors, stores the count and invalidates; OnPaint then draws from that stored count.
 * The ruler is a child window whose rate must be set before its range, because setting the range
 * computes the tick from both. OnPaint places the strip, picture and text relative to the ruler's
 * current rectangle, so they follow when OnSize moves it.
 */
#include "ui/CDiscInfoBar.h"

#include "layout/DiscSpace.h"
#include "sources/DiscUtilities.h"
#include "ui/CDiderDoc.h"
#include "ui/CLayoutApp.h"

#include <classlib/CFrameWnd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr UINT kTimeLabel = 3, kTempLabel = 4, kSpaceLabel = 5, kOvertime = 6, kOneDisc = 10, kDiscs = 11;
constexpr UINT kChecker = 105, kStatusPictures = 106;
constexpr int kRulerId = 1020;

CString Str(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

// LineTo leaves out the end pixel, so callers pass an end one past the last pixel they want. The
// old pen goes back first because GDI does not delete a pen that is still selected.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}
} // namespace

// Builds a screen-compatible bitmap from a bitmap resource, replacing colours in a private copy of
// the colour table. Keys in pMap are 0xRRGGBB, while the replacements are COLORREFs with red in
// the low byte. The caller owns the returned bitmap and the palette stored through pPalette; a
// missing resource returns null before *pPalette is written.
HBITMAP LoadMappedBitmap(UINT id, const std::pair<DWORD, COLORREF>* pMap, int nMap, HPALETTE* pPalette)
{
    HINSTANCE instance = AfxGetApp()->m_hInstance;
    HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
    HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
    const auto* info = loaded ? static_cast<const BITMAPINFO*>(::LockResource(loaded)) : nullptr;
    if (!info)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int colours = int(h.biClrUsed);
    // A zero biClrUsed means a full table at these depths, so a 4-bit picture gets 1 << 4 = 16
    // entries.
    if (!colours && h.biBitCount <= 8)
        colours = 1 << h.biBitCount;
    const std::size_t headerSize = h.biSize + std::size_t(colours) * sizeof(RGBQUAD);
    // Resource memory is read-only, so the header and table are copied before an entry is changed.
    std::vector<BYTE> header(headerSize);
    std::memcpy(header.data(), info, headerSize);
    auto* copy = reinterpret_cast<BITMAPINFO*>(header.data());
    for (int i = 0; i < colours; ++i) {
        RGBQUAD& c = copy->bmiColors[i];
        const DWORD rgb = (DWORD(c.rgbRed) << 16) | (DWORD(c.rgbGreen) << 8) | c.rgbBlue;
        // The key was taken before the entry changes and the first match ends the search, so a
        // replacement is not mapped a second time.
        for (int m = 0; m < nMap; ++m)
            if (pMap[m].first == rgb) {
                c.rgbRed = GetRValue(pMap[m].second);
                c.rgbGreen = GetGValue(pMap[m].second);
                c.rgbBlue = GetBValue(pMap[m].second);
                break;
            }
    }
    if (pPalette) {
        *pPalette = nullptr;
        // At other depths *pPalette stays null, and the drawing below then skips the palette
        // steps.
        if (h.biBitCount == 8 && colours > 0) {
            std::vector<BYTE> block(sizeof(LOGPALETTE) + std::size_t(colours) * sizeof(PALETTEENTRY));
            auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
            log->palVersion = 0x300;
            log->palNumEntries = WORD(colours);
            for (int i = 0; i < colours; ++i)
                log->palPalEntry[i]
                    = {copy->bmiColors[i].rgbRed, copy->bmiColors[i].rgbGreen, copy->bmiColors[i].rgbBlue, 0};
            *pPalette = ::CreatePalette(log);
        }
    }
    // The pixels follow the colour table directly and are read in place from the resource; only
    // the table comes from the copy.
    const BYTE* bits = reinterpret_cast<const BYTE*>(info) + headerSize;
    // A negative height marks a top-down picture. The bitmap needs the positive size, while the
    // copied header keeps the sign so that StretchDIBits still knows the row order.
    const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    // Either object can fail alone, so whichever one exists is released.
    if (!bitmap || !memory) {
        if (bitmap)
            ::DeleteObject(bitmap);
        if (memory)
            ::DeleteDC(memory);
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // On a palette display the picture keeps its own colours only through its own palette.
    HPALETTE oldPalette = pPalette && *pPalette ? ::SelectPalette(memory, *pPalette, FALSE) : nullptr;
    if (oldPalette)
        ::RealizePalette(memory);
    ::StretchDIBits(memory, 0, 0, width, height, 0, 0, width, height, bits, copy, DIB_RGB_COLORS, SRCCOPY);
    if (oldPalette)
        ::SelectPalette(memory, oldPalette, TRUE);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return bitmap;
}

// ----- rulers

BEGIN_MESSAGE_MAP(CTimeRuler, CWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

void CTimeRuler::SetRate(int rate)
{
    // A call to SetRange has to follow. Until then the zero range keeps OnPaint from using a tick
    // computed for the old rate.
    m_nRate = rate;
    m_nRange = 0;
}

void CTimeRuler::SetRange(unsigned range)
{
    m_nRange = range;
    ComputeTick();
    if (m_hWnd)
        Invalidate();
}

// Each row holds a limit in seconds and the step for ranges below it. The limits must descend: the
// walk stops at the first limit the range reaches and keeps the step of the row before. At rate 75
// a range of 333000 is 4440 seconds, which passes only the first row, so the step is 1200 seconds
// and the tick 90000. A range of 1500 seconds passes three rows and gets 300.
void CTimeRuler::ComputeTick()
{
    static const unsigned steps[7][2]
        = {{0xFFFFFFFFu, 1200}, {3600, 600}, {1800, 300}, {600, 60}, {120, 10}, {60, 5}, {20, 1}};
    // A zero tick makes OnPaint draw no marks, and leaving here avoids dividing by a zero rate.
    if (!m_nRange || !m_nRate) {
        m_nTick = 0;
        return;
    }
    const unsigned seconds = m_nRange / unsigned(m_nRate);
    unsigned step = steps[0][1];
    for (const auto& entry : steps) {
        if (seconds >= entry[0])
            break;
        step = entry[1];
    }
    m_nTick = int(unsigned(m_nRate) * step);
}

// At rate 75 a minute is 4500 units, so 4650 gives 1 minute and 150 / 75 = 2 seconds, "1:02". The
// rate must not be zero; OnPaint calls this only with a nonzero tick, which needs a nonzero rate.
void CTimeRuler::FormatValue(unsigned value, CString& text) const
{
    const unsigned perMinute = unsigned(m_nRate) * 60;
    char buffer[32];
    wsprintfA(buffer, "%lu:%02lu", (unsigned long)(value / perMinute),
        (unsigned long)((value % perMinute) / unsigned(m_nRate)));
    text = buffer;
}

// In unit mode 1 the labels are byte sizes, so the tick is a fixed 64000 units whatever the range.
// With units of 2048 bytes that is 131072000 bytes, exactly 125 times 1048576.
void CSpaceRuler::ComputeTick()
{
    if (m_nUnitMode != 1) {
        CTimeRuler::ComputeTick();
        return;
    }
    m_nTick = (m_nRange && m_nRate) ? 64000 : 0;
}

void CSpaceRuler::FormatValue(unsigned value, CString& text) const
{
    if (m_nUnitMode != 1) {
        CTimeRuler::FormatValue(value, text);
        return;
    }
    // The product is 32 bits wide, so the value times the unit size has to stay below 4 GiB.
    text = CLayoutApp::FormatByteSize(DWORD(value) * DWORD(m_nUnitBytes));
}

LRESULT CTimeRuler::OnEraseBackground(WPARAM wParam, LPARAM)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(HDC(wParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
    // A nonzero result tells Windows that the background is already erased.
    return TRUE;
}

void CTimeRuler::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT scale = {client.left + m_nMargin, client.top, client.right - m_nMargin, client.bottom - 1};
    Line(dc, scale.left, scale.top, scale.right, scale.top, ::GetSysColor(COLOR_BTNSHADOW));
    Line(dc, scale.left, scale.top + 1, scale.right, scale.top + 1, ::GetSysColor(COLOR_BTNTEXT));
    Line(dc, scale.left, scale.top + 2, scale.right, scale.top + 2, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(ANSI_VAR_FONT));
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    // Drawn over the face already filled: on a palette display the face is a dithered brush that an
    // opaque text background would not match.
    ::SetBkMode(dc, TRANSPARENT);
    TEXTMETRICA tm {};
    ::GetTextMetricsA(dc, &tm);
    const COLORREF dark = ::GetSysColor(COLOR_BTNTEXT), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // A dark line with a light one at its right makes the mark look engraved.
    auto mark = [&](int x, int top) {
        Line(dc, x, scale.bottom, x, top, dark);
        Line(dc, x + 1, scale.bottom, x + 1, top, light);
    };
    if (m_nRange && m_nTick) {
        const unsigned width = unsigned(scale.right - scale.left);
        // The product is taken in 64 bits because width times tick can pass 32. At rate 75, width
        // 500, tick 90000 and range 333000 give 135, so marks stand at 0, 135, 270 and 405,
        // labelled 0:00, 20:00, 40:00 and 60:00.
        const unsigned spacing = unsigned((unsigned long long)width * unsigned(m_nTick) / m_nRange);
        // A spacing of 0 would never leave the loop: no marks at all then.
        if (spacing > 0) {
            const unsigned quarter = spacing / 4;
            const int ascent = tm.tmAscent;
            const int quarterTop = (scale.bottom - ascent - 1) + (ascent + scale.top - scale.bottom) / 3;
            const int halfTop = scale.bottom - ascent - 1;
            for (unsigned k = 0;; ++k) {
                const int x = scale.left + int(k * spacing);
                if (x >= scale.right)
                    break;
                mark(x, scale.top + 1);
                // The last interval may be cut short, so each minor mark is tested against the
                // right edge. In the example above the quarter is 33 pixels; after 405 the marks
                // at 438 and 471 fit, and the one at 504 is dropped.
                for (unsigned q : {1u, 3u})
                    if (x + int(q * quarter) < scale.right)
                        mark(x + int(q * quarter), quarterTop);
                if (x + int(2 * quarter) < scale.right)
                    mark(x + int(2 * quarter), halfTop);
                // The label comes from the tick number and not from the pixel position, so
                // rounding in the spacing does not reach it.
                CString label;
                FormatValue(k * unsigned(m_nTick), label);
                ::ExtTextOutA(dc, x + 3, scale.bottom - tm.tmHeight, ETO_CLIPPED, &scale, label,
                    UINT(label.GetLength()), nullptr);
            }
        }
        // The end of the range need not fall on a tick, so it can have a mark of its own.
        if (m_bEndMark) {
            Line(dc, scale.right - 1, scale.bottom, scale.right - 1, scale.top + 1, dark);
            Line(dc, scale.right, scale.bottom, scale.right, scale.top + 1, light);
        }
    }
    ::SelectObject(dc, oldFont);
    ::EndPaint(m_hWnd, &ps);
}

// ----- the bar

BEGIN_MESSAGE_MAP(CDiscInfoBar, CControlBar)
ON_WM_PAINT()
ON_WM_SIZE()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
END_MESSAGE_MAP()

CDiscInfoBar::CDiscInfoBar() = default;

CDiscInfoBar::~CDiscInfoBar()
{
    if (m_hIcons)
        ::DeleteObject(m_hIcons);
}

// The current button face colour replaces the grey of the bitmap at load time, so this has to run
// again after a system colour change. The previous bitmap is released first, and a failed load
// leaves null, which OnPaint takes as no picture.
void CDiscInfoBar::LoadIcons()
{
    if (m_hIcons)
        ::DeleteObject(m_hIcons);
    const std::pair<DWORD, COLORREF> map[] = {{0xC0C0C0, ::GetSysColor(COLOR_BTNFACE)}};
    m_hIcons = LoadMappedBitmap(kStatusPictures, map, 1, nullptr);
}

// Fails only when the bar's or the ruler's window cannot be created. A missing checkerboard or
// status bitmap is tolerated, and OnPaint leaves out the part that needs it.
BOOL CDiscInfoBar::Create(CWnd* pParent, DWORD dwStyle, UINT nID)
{
    JoinFrame(pParent, dwStyle, nID);
    static const char windowClass[] = "PictorumDiscInfoBar";
    WNDCLASSA wc {};
    // The window class is registered once per process; a later bar finds it here.
    if (!::GetClassInfoA(AfxGetApp()->m_hInstance, windowClass, &wc)) {
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetApp()->m_hInstance;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = windowClass;
        ::RegisterClassA(&wc);
    }
    // This height uses m_nTextHeight as it stands before the font is measured further down.
    if (!CWnd::CreateEx(0, windowClass, nullptr, (dwStyle & WS_VISIBLE) | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 100,
            CalcFixedLayout(TRUE, TRUE).cy, pParent->m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(nID))))
        return FALSE;
    m_ruler.m_nMargin = 0;
    m_ruler.m_bEndMark = 1;
    // The 36 pixels at the left leave room for a 32-pixel status picture. Being disabled, the
    // ruler takes no mouse or keyboard input.
    if (!m_ruler.CreateEx(0, "BUTTON", nullptr, WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW, 36, 26, 100, 22,
            m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(kRulerId))))
        return FALSE;
    // A CD plays 75 sectors per second, so a range in sectors reads as playing time.
    m_ruler.SetRate(75);
    m_ruler.SetRange(0);
    CBitmap checker;
    // GDI keeps its own copy of the pattern, so the local bitmap may go out of scope while the
    // brush lives on.
    if (checker.LoadBitmap(kChecker))
        m_patternBrush.CreatePatternBrush(&checker);
    LoadIcons();
    m_strTimeLabel = Str(kTimeLabel);
    m_strSpaceLabel = Str(kSpaceLabel);
    m_strTempLabel = Str(kTempLabel);
    LayoutApp()->ApplyDialogFont(this, FALSE);
    HDC dc = ::GetDC(m_hWnd);
    // OnPaint chooses its font the same way; otherwise the height and tab stop measured here would
    // not fit the text drawn there.
    HGDIOBJ old = ::SelectObject(dc,
        LayoutApp()->m_dialogFont.m_hObject ? LayoutApp()->m_dialogFont.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm {};
    ::GetTextMetricsA(dc, &tm);
    m_nTextHeight = tm.tmHeight;
    int widest = 0;
    for (const CString* label : {&m_strTimeLabel, &m_strSpaceLabel, &m_strTempLabel}) {
        SIZE size {};
        ::GetTextExtentPoint32A(dc, *label, label->GetLength(), &size);
        widest = std::max(widest, int(size.cx));
    }
    // The values start 10 pixels after the widest label, which lines up the second column of both
    // text lines.
    m_nTabStop = widest + 10;
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return TRUE;
}

CSize CDiscInfoBar::CalcFixedLayout(BOOL, BOOL)
{
    // The ruler ends at 26 + 22 = 48 and the text starts 5 pixels below it, at 53. Two text lines
    // and 2 spare pixels make up the rest, so a text height of 13 gives 81 plus the borders.
    return CSize(32767, 2 * m_nTextHeight + 55 + m_cyTopBorder + m_cyBottomBorder);
}

void CDiscInfoBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    unsigned used = 0;
    CDocument* doc = pTarget ? pTarget->GetActiveDocument() : nullptr;
    // A shift by 11 divides by 2048 and drops a partial sector: 5000 bytes count as 2. Without a
    // document of this class the count stays 0.
    if (doc && doc->IsKindOf(RUNTIME_CLASS(CDiderDoc)))
        used = unsigned(static_cast<CDiderDoc*>(doc)->Layout().m_cat.m_nTotalBytes >> 11);
    // Leaving when nothing changed avoids a repaint on each update call.
    if (used == m_nUsedSectors)
        return;
    m_nUsedSectors = used;
    // An empty layout gives a zero range, so the ruler shows no marks.
    m_ruler.SetRange(used ? unsigned(LayoutApp()->m_nDiscCapacity) : 0);
    // OnPaint fills the whole client area itself, so no separate erase is requested.
    Invalidate(FALSE);
}

int CDiscInfoBar::StatusPicture(unsigned used, unsigned capacity)
{
    // Widening before the multiplication matters: 2097152 sectors are already 4 GiB, which no
    // longer fits in 32 bits.
    return layout::ComputeDiscSpace(ULONGLONG(used) * 2048, capacity).picture;
}

void CDiscInfoBar::TextLines(unsigned used, unsigned capacity, int images, int discs, CString& line1, CString& line2)
{
    // Both lines are made from one result, so the remaining and used figures agree.
    const layout::DiscSpace space = layout::ComputeDiscSpace(ULONGLONG(used) * 2048, capacity);
    line1 = layout::SpaceRemainingLine(space, CLayoutApp::SizeTexts(), Str(kSpaceLabel), Str(kOvertime));
    line2 = layout::SpaceUsedLine(space, CLayoutApp::SizeTexts(), images, discs, Str(kOneDisc), Str(kDiscs));
}

void CDiscInfoBar::OnSize(UINT, int cx, int)
{
    // WM_SIZE can arrive before Create has made the ruler, hence the test. A width of 800 keeps 48
    // pixels (6 percent) free at the right, so the ruler is 716 wide; the minimum of 1 covers a
    // very narrow bar.
    if (m_ruler.m_hWnd)
        m_ruler.MoveWindow(36, 26, std::max(1, cx - ::MulDiv(6, cx, 100) - 36), 22);
}

LRESULT CDiscInfoBar::OnSysColorChange(WPARAM, LPARAM)
{
    LoadIcons();
    return 0;
}

void CDiscInfoBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    RECT ruler {};
    ::GetWindowRect(m_ruler.m_hWnd, &ruler);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&ruler), 2);
    // The strip takes its width from the ruler, so the used share lines up with the scale below.
    // With the ruler at 26 it runs from 7 to 22.
    const RECT strip = {ruler.left, ruler.top - 19, ruler.right, ruler.top - 4};
    if (IsWindows95()) {
        RECT top = client;
        ::DrawEdge(dc, &top, EDGE_ETCHED, BF_TOP);
    } else {
        Line(dc, 0, 0, client.right, 0, ::GetSysColor(COLOR_WINDOWFRAME));
    }
    CWnd* main = AfxGetApp()->m_pMainWnd;
    CFrameWnd* frame = main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(main) : nullptr;
    CDocument* docBase = frame ? frame->GetActiveDocument() : nullptr;
    CDiderDoc* doc
        = docBase && docBase->IsKindOf(RUNTIME_CLASS(CDiderDoc)) ? static_cast<CDiderDoc*>(docBase) : nullptr;
    const unsigned capacity = unsigned(LayoutApp()->m_nDiscCapacity);
    if (doc) {
        const unsigned used = m_nUsedSectors;
        const int width = strip.right - strip.left;
        // The fill is clamped to the strip when the layout exceeds the disc, and a zero capacity
        // divides by 1. For a width of 716, 150000 of 333000 sectors give 322 + 1 = 323 pixels;
        // the 1 is there because Rectangle leaves out its right edge.
        const int right = std::min<int>(
            strip.right, strip.left + int((unsigned long long)width * used / std::max(1u, capacity)) + 1);
        if (used && m_patternBrush.m_hObject) {
            HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
            HGDIOBJ oldPen = ::SelectObject(dc, pen);
            HGDIOBJ oldBrush = ::SelectObject(dc, m_patternBrush.m_hObject);
            // With a monochrome pattern brush the text colour paints the 0 bits and the background
            // colour, set to the button face above, the 1 bits.
            const COLORREF oldText = ::SetTextColor(dc, RGB(192, 128, 64));
            ::Rectangle(dc, strip.left, strip.top, right, strip.bottom);
            ::SetTextColor(dc, oldText);
            ::SelectObject(dc, oldBrush);
            ::SelectObject(dc, oldPen);
            ::DeleteObject(pen);
        }
        if (m_hIcons) {
            const int picture = StatusPicture(used, capacity);
            // Pictures 0 and 1 are centred in the space left of the ruler, higher ones in the
            // space right of it. With the ruler at 36 the left position is (36 - 32) / 2 = 2.
            const int x = picture < 2 ? (ruler.left - 32) / 2 : ruler.right + (client.right - ruler.right - 32) / 2;
            HDC memory = ::CreateCompatibleDC(dc);
            HGDIOBJ old = ::SelectObject(memory, m_hIcons);
            ::BitBlt(dc, x, strip.top, 32, 32, memory, 32 * picture, 0, SRCCOPY);
            ::SelectObject(memory, old);
            ::DeleteDC(memory);
        }
    }
    // Shadow at the left and top and highlight at the right and bottom make the strip look sunken.
    // This frame is drawn without a document too.
    Line(dc, strip.left, strip.bottom - 1, strip.left, strip.top, ::GetSysColor(COLOR_BTNSHADOW));
    Line(dc, strip.left, strip.top, strip.right, strip.top, ::GetSysColor(COLOR_BTNSHADOW));
    Line(dc, strip.right, strip.top, strip.right, strip.bottom, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    Line(dc, strip.left, strip.bottom, strip.right + 1, strip.bottom, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    if (m_bShowText && doc) {
        CString line1, line2;
        const CCDcat& cat = doc->Layout().m_cat;
        TextLines(m_nUsedSectors, capacity, cat.ImageCount(), cat.DiscCount(), line1, line2);
        HGDIOBJ oldFont = ::SelectObject(dc,
            LayoutApp()->m_dialogFont.m_hObject ? LayoutApp()->m_dialogFont.m_hObject
                                                : ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        ::SetBkMode(dc, TRANSPARENT);
        const int x = ruler.left / 2;
        // Tab stops count from x, the last argument below, so the stop measured in Create holds
        // wherever the text starts.
        const int tab = m_nTabStop;
        ::TabbedTextOutA(dc, x, ruler.bottom + 5, line1, line1.GetLength(), 1, const_cast<int*>(&tab), x);
        ::TabbedTextOutA(
            dc, x, ruler.bottom + 5 + m_nTextHeight, line2, line2.GetLength(), 1, const_cast<int*>(&tab), x);
        ::SelectObject(dc, oldFont);
    }
    ::EndPaint(m_hWnd, &ps);
}
