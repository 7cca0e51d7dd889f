#pragma once
// The disc information bar under the panes: a strip that fills as the layout takes up the disc, a
// ruler of the disc's capacity under it, a status picture (fits, fits past the audio length, too
// full) and two lines with the space remaining and the space used by so many pictures from so many
// discs.
#include <classlib/CControlBar.h>
#include <classlib/Gdi.h>

#include <utility>

// A scale of sizes in units of m_nUnitBytes (or of times at m_nRate units a second), labelled at
// every major mark.
class CTimeRuler : public CWnd {
public:
    void SetRate(int rate);
    void SetRange(unsigned range);
    virtual void FormatValue(unsigned value, CString& text) const;
    virtual void ComputeTick();

    void OnPaint();
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM);

    int m_nRate = 1;
    unsigned m_nRange = 0;
    int m_nTick = 0;
    int m_nMargin = 4;
    int m_bEndMark = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

class CSpaceRuler : public CTimeRuler {
public:
    void FormatValue(unsigned value, CString& text) const override;
    void ComputeTick() override;
    int m_nUnitMode = 1;
    int m_nUnitBytes = 2048;
};

class CDiscInfoBar : public CControlBar {
public:
    CDiscInfoBar();
    ~CDiscInfoBar() override;

    BOOL Create(CWnd* pParent, DWORD dwStyle, UINT nID);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Which status picture a used size shows: 0 within the audio length, 1 within the capacity, 2 over.
    static int StatusPicture(unsigned used, unsigned capacity);
    // The two text lines for a layout of `used` sectors, `images` pictures from `discs` discs.
    static void TextLines(unsigned used, unsigned capacity, int images, int discs, CString& line1, CString& line2);

    void OnPaint();
    LRESULT OnEraseBackground(WPARAM, LPARAM) { return TRUE; }
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnSysColorChange(WPARAM, LPARAM);

    unsigned m_nUsedSectors = 0;
    CSpaceRuler m_ruler;
    HBITMAP m_hIcons = nullptr;
    CBrush m_patternBrush;
    int m_nTextHeight = 13;
    CString m_strTimeLabel, m_strSpaceLabel, m_strTempLabel;
    int m_nTabStop = 0;
    int m_bShowText = 1;

protected:
    void LoadIcons();
    DECLARE_MESSAGE_MAP()
};

// A bitmap resource drawn into a device-compatible bitmap, each listed colour (0x00RRGGBB) of its
// colour table replaced first; with `pPalette` a palette of its table for 8-bit pictures too.
HBITMAP LoadMappedBitmap(UINT id, const std::pair<DWORD, COLORREF>* pMap, int nMap, HPALETTE* pPalette);
