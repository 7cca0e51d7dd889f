#pragma once
// The three pages of the Options sheet: the source pane's thumbnail size with a live preview, the
// slide show's picture size and timing, and the layout pane's file names, view mode and text
// lines. Each page copies the main window's values when it is made; the main window takes them
// back after OK (RunOptionsSheet).
#include <classlib/CPropertySheet.h>
#include <classlib/CSpinButtonCtrl.h>

class CDib;
class CMainFrame;

// The thumbnail preview of the Source Images page: a 141-pixel square on the window colour with
// the picture scaled to the chosen size and an outline of that size.
class CThumbPreview : public CWnd {
public:
    // Keeps the pointer (not owned) and the picture's size.
    void SetPicture(const CDib* pPicture);
    // While not enabled nothing happens unless bEnable; an unchanged size does nothing; otherwise
    // the size is stored and the preview repainted at once.
    void SetSize(int size, BOOL bEnable);

    void OnPaint();
    LRESULT OnEraseBackground(WPARAM, LPARAM) { return TRUE; }

    int m_nSize = 0;
    int m_bEnabled = 0;
    const CDib* m_pPicture = nullptr;
    int m_nPicWidth = 0, m_nPicHeight = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

// "Source Images": 0 the source's own size, 1 the Pro Photo CD size, 2 the Photo CD size, 3 a size
// in pixels between 20 and 140.
class COptCDView : public CPropertyPage {
public:
    COptCDView(UINT nIDCaption, CMainFrame* pFrame);
    ~COptCDView() override;

    CSpinButtonCtrl m_spin;
    int m_nMode = 0;
    UINT m_nSize = 0;
    CThumbPreview m_preview;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnModeClicked();
    void OnSizeFocus();
    void OnSizeChanged();

protected:
    // The radio button checked now, -1 for none.
    int CheckedMode() const;
    // The size a mode gives, as the source pane would make it.
    int SizeForMode(int mode) const;

    CMainFrame* m_pFrame;
    CDib* m_pOwnedPicture = nullptr; // the preview picture when the source pane made it
    DECLARE_MESSAGE_MAP()
};

// "Detail View": the slide show's picture size, automatic mode and its delay in seconds.
class CViewOpt : public CPropertyPage {
public:
    CViewOpt(UINT nIDCaption, CMainFrame* pFrame);

    UINT m_nDelay = 2;
    int m_bAutomatic = 1;
    int m_nViewSize = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnAutomaticClicked();

protected:
    void EnableDelay(BOOL bEnable);
    DECLARE_MESSAGE_MAP()
};

// "PCD Layout": long file names, the layout pane's view mode and its five text lines.
class COptionsMisc : public CPropertyPage {
public:
    COptionsMisc(UINT nIDCaption, CMainFrame* pFrame);

    int m_bLongNames = 0;
    int m_bShowNewName = 1, m_bShowBrief = 1, m_bShowDate = 1, m_bShowSize = 1, m_bShowSourceType = 1;
    int m_nViewMode = 1;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnViewModeClicked();

protected:
    DECLARE_MESSAGE_MAP()
};

// Whether a new thumbnail option differs from the stored one: the size counts only in mode 3.
BOOL ThumbSettingChanged(DWORD stored, int mode, int size);

// The Options sheet of the main window; after OK the frame takes the values and tells the panes and
// the document what changed.
void RunOptionsSheet(CMainFrame* pFrame);
