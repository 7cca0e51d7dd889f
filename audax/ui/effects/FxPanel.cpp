/*
 * Paints a waveform miniature by picking one display column for each pixel column and joining the
 * samples with lines; a panel without a display gets just the background and a zero line.
 */
#include "FxPanel.h"

#include <algorithm>
#include <cmath>

size_t MiniatureColumn(int x, int width, size_t columns)
{
    if (columns == 0 || width <= 0)
        return 0;
    // Pixel 90 of 180 over 500 columns reads column 250. The product is formed in 64 bits so that
    // long displays do not overflow it.
    return std::min(columns - 1, size_t(uint64_t(std::max(x, 0)) * columns / unsigned(width)));
}

void DrawMiniature(CDC& dc, const RECT& client, const std::vector<int8_t>& display, unsigned channels)
{
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    const int w = client.right - client.left, h = client.bottom - client.top;
    const unsigned n = std::max(channels, 1u);
    const size_t columns = display.size() / n;
    CPen grid(PS_SOLID, 1, RGB(128, 128, 128));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    // Keeps a full swing inside its channel: in a mono panel 280 high, -128 lands at 140 - 128 =
    // 12. Two channels halve the scale.
    const double scale = h / (n * 280.0);
    for (unsigned c = 0; c < n && c < 2; ++c) {
        const int base = client.top + (n == 1 ? h / 2 : (c == 0 ? h / 4 : 3 * h / 4));
        {
            CSelection pen(dc, grid);
            dc.MoveTo(client.left, base);
            dc.LineTo(client.right, base);
        }
        if (columns == 0 || w <= 0)
            continue;
        CSelection pen(dc, red);
        for (int i = 0; i < w; ++i) {
            const int y = int(std::trunc(display[MiniatureColumn(i, w, columns) * n + c] * scale)) + base;
            if (i == 0)
                dc.MoveTo(client.left, y);
            else
                dc.LineTo(client.left + i, y);
        }
    }
}

BEGIN_MESSAGE_MAP(CFxPanel, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CFxPanel::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    static const std::vector<int8_t> none;
    DrawMiniature(dc, client, m_pDisplay ? *m_pDisplay : none, m_nChannels);
}
