// The sheet's miniature of the waveform, pixel by pixel: each panel column shows the display column
// it covers, the left channel above and the right below, for displays narrower and much wider than
// the panel; and what a panel of a shown sheet puts on the screen is that drawing.
#include "FxPanel.h"
#include "FxSheet.h"
#include "res/AudaxIds.h"

#include "testkit/WindowDriver.h"

#include <gtest/gtest.h>

#include <classlib/CDC.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// A 32-bit picture in memory that a CDC draws into and the test reads back.
struct Canvas {
    int w, h;
    CDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;

    Canvas(int width, int height)
        : w(width)
        , h(height)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // With the negative height, row y starts at bits[y * w], which is where Red looks for it;
        // at 32 bits a pixel the rows need no padding.
        info.bmiHeader.biHeight = -h; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        dc.Attach(CreateCompatibleDC(screen));
        ReleaseDC(nullptr, screen);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        // The replaced bitmap is kept because the destructor must select it back first: GDI does
        // not delete a bitmap that is still selected into a DC.
        old = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
    }
    // A pixel of the section reads 0x00RRGGBB, so pure red is 0xFF0000 here, although the COLORREF
    // of the same red is 0x0000FF. The top byte holds no colour and is masked off. A row outside
    // the picture counts as not red; x is not checked and must lie in 0..w-1.
    bool Red(int x, int y) const { return y >= 0 && y < h && (bits[size_t(y) * w + x] & 0xFFFFFF) == 0xFF0000; }
};

// The row where channel c's trace passes column x, by the drawing's own rule.
int TraceRow(const std::vector<int8_t>& display, unsigned n, unsigned c, int x, int w, int h)
{
    // The display must hold at least one column, or columns - 1 below would wrap round.
    const size_t columns = display.size() / n;
    // With 50 columns over 178 pixels, pixel 177 shows column 177 * 50 / 178 = 49; with 5000
    // columns, neighbouring pixels lie about 28 columns apart.
    const size_t column = std::min(columns - 1, size_t(x) * columns / size_t(w));
    const int base = n == 1 ? h / 2 : (c == 0 ? h / 4 : 3 * h / 4);
    // Positive samples go down from the base line. In a stereo panel 108 high, a left sample of
    // 100 gives 100 * 108 / 560 = 19.28, cut to 19, plus 27: row 46. Cutting before the base is
    // added rounds towards the base line on both sides of it.
    return int(std::trunc(display[column * n + c] * (h / (n * 280.0)))) + base;
}

std::vector<int8_t> Display(size_t columns, unsigned n, const std::function<int(size_t, unsigned)>& sample)
{
    std::vector<int8_t> display;
    for (size_t i = 0; i < columns; ++i)
        for (unsigned c = 0; c < n; ++c)
            display.push_back(int8_t(sample(i, c)));
    return display;
}

} // namespace

TEST(Miniature, EveryColumnShowsItsOwnDisplayColumnAndChannel)
{
    const int w = 178, h = 108; // a panel's client area inside its border
    struct Case {
        const char* name;
        unsigned channels;
        size_t columns;
        std::function<int(size_t, unsigned)> sample;
    } cases[] = {
        {"mono, narrower than the panel", 1, 50, [](size_t i, unsigned) { return int(i * 5) - 125; }},
        {"stereo ramp and constant", 2, 400, [](size_t i, unsigned c) { return c == 0 ? int(i % 250) - 125 : -90; }},
        {"stereo, one even step apart", 2, 356, [](size_t i, unsigned c) { return c == 0 ? 100 : -100 + int(i % 3); }},
        {"stereo, far wider than the panel", 2, 5000,
            [](size_t i, unsigned c) { return int(120 * std::sin(i / (c ? 300.0 : 700.0))); }},
        {"stereo, narrower than the panel", 2, 7, [](size_t i, unsigned c) { return c ? -int(i) * 15 : int(i) * 15; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::vector<int8_t> display = Display(k.columns, k.channels, k.sample);
        Canvas canvas(w, h);
        DrawMiniature(canvas.dc, RECT {0, 0, w, h}, display, k.channels);
        // The last column is left out because the check also needs the trace's row at x + 1.
        for (int x = 0; x + 1 < w; ++x) {
            for (unsigned c = 0; c < k.channels; ++c) {
                const int y = TraceRow(display, k.channels, c, x, w, h);
                ASSERT_TRUE(canvas.Red(x, y)) << "channel " << c << " at column " << x << " misses row " << y;
                // The channel's half holds only its own trace: between its rows at this column and
                // the next, the segments that meet here.
                const int top = k.channels == 1 || c == 0 ? 0 : h / 2, bottom = k.channels == 1 || c == 1 ? h : h / 2;
                // In the ramp case the left trace is at row 3 in column 0 and at row 4 in column
                // 1, so column 0 may be red in rows 3 to 4. The constant right channel gives 64
                // three times, which leaves it that single row.
                const int ends[] = {y, TraceRow(display, k.channels, c, std::max(x - 1, 0), w, h),
                    TraceRow(display, k.channels, c, x + 1, w, h)};
                const auto [lo, hi] = std::minmax_element(std::begin(ends), std::end(ends));
                for (int row = top; row < bottom; ++row) {
                    if (canvas.Red(x, row)) {
                        ASSERT_TRUE(row >= *lo && row <= *hi) << "column " << x << " row " << row;
                    }
                }
            }
        }
    }
}

TEST(Miniature, AnEmptyDisplayDrawsTheZeroLinesOnly)
{
    Canvas canvas(60, 40);
    DrawMiniature(canvas.dc, RECT {0, 0, 60, 40}, {}, 2);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_FALSE(canvas.Red(x, y));
    // For a height of 40 the two lines lie at rows 10 and 30; column 30 is the middle of the 60.
    const uint32_t grey = canvas.bits[size_t(10) * 60 + 30] & 0xFFFFFF;
    EXPECT_EQ(grey, 0x808080u) << "the left channel's zero line at h / 4";
    EXPECT_EQ(canvas.bits[size_t(30) * 60 + 30] & 0xFFFFFF, 0x808080u) << "the right's at 3h / 4";
}

TEST(Miniature, BothPanelsOfAShownSheetShowTheDrawing)
{
    FxSheetSource source;
    source.channels = 2;
    source.display = Display(640, 2, [](size_t i, unsigned c) { return c ? -70 : int(i % 200) - 100; });
    CFxSheet sheet("Miniature", source, nullptr);
    CPropertyPage page(IDD_FX_INVERT);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    ::SetWindowPos(sheet.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    testkit::WaitFor([] { return false; }, testkit::Millis(300));
    for (UINT id : {CFxSheet::kPanel1, CFxSheet::kPanel2}) {
        SCOPED_TRACE(id);
        HWND panel = ::GetDlgItem(sheet.m_hWnd, int(id));
        ASSERT_NE(panel, nullptr);
        ::RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT client;
        ::GetClientRect(panel, &client);
        // Both canvases take the panel's real client size, since the rows and columns of the
        // drawing depend on it.
        Canvas expected(client.right, client.bottom), shown(client.right, client.bottom);
        DrawMiniature(expected.dc, client, source.display, 2);
        HDC window = ::GetDC(panel);
        BitBlt(shown.dc, 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY);
        ::ReleaseDC(panel, window);
        // Differing pixels are counted, not asserted one by one, so that a failure reports how
        // much of the panel is wrong.
        size_t differ = 0;
        for (size_t i = 0; i < size_t(client.right) * client.bottom; ++i)
            differ += (expected.bits[i] & 0xFFFFFF) != (shown.bits[i] & 0xFFFFFF);
        EXPECT_EQ(differ, 0u) << "pixels of the panel that are not the miniature";
    }
    // The page is declared after the sheet and so is destructed before it; the window has to be
    // gone by then.
    sheet.DestroyWindow();
}
