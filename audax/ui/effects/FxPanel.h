#pragma once
// One side panel of the effect sheet: a miniature of the document's waveform. Each pixel column of
// the panel shows the display column it covers, channel by channel (the display holds one signed
// byte per column and channel, interleaved), so a stereo sound shows its left channel above and its
// right below whatever the widths of view and panel. Positive samples point down, as in the view.
#include <classlib/CDC.h>
#include <classlib/CWnd.h>

#include <cstdint>
#include <vector>

// Draws the miniature of `display` (`channels` interleaved; mono and stereo are drawn) into `dc`
// over `client`: the grey zero line of each channel, then its red trace. Nothing is read outside
// the display.
void DrawMiniature(CDC& dc, const RECT& client, const std::vector<int8_t>& display, unsigned channels);

// Where column `x` of a panel `width` pixels wide reads the display of `columns` columns.
size_t MiniatureColumn(int x, int width, size_t columns);

class CFxPanel : public CWnd {
public:
    const std::vector<int8_t>* m_pDisplay = nullptr;
    unsigned m_nChannels = 1;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};
