#pragma once
// A property sheet that lays out its own row of OK, Cancel, Apply Now and Help, each with a caption
// (and, after a line feed in it, a width in dialog units) of the caller's choice, trims the system
// menu to Move and Close, and can widen itself by extra margins.
#include <classlib/CPropertySheet.h>

class CFancyPropertySheet : public CPropertySheet {
    DECLARE_DYNAMIC(CFancyPropertySheet)
public:
    CFancyPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);

    // Extra room around the sheet's contents, in dialog units unless inPixels.
    int m_extraTop = 0, m_extraLeft = 0, m_extraRight = 0;
    BOOL m_extraInPixels = FALSE;
    // Caption string of each button (OK, Cancel, Apply Now, Help); 0 for the library's own.
    UINT m_captionIds[4] = {0, 0, 0, 0};

    static constexpr UINT kButtonIds[4] = {IDOK, IDCANCEL, kApplyNowId, kHelpId};

protected:
    int OnCreate(LPCREATESTRUCT create);
    void Layout();
    void ApplyExtraMargins();

    int m_buttonWidths[4] = {0, 0, 0, 0};

    DECLARE_MESSAGE_MAP()
};

// Moves the focus off an item before disabling it (to focusId, unless it is -1), then enables or
// disables the item.
void EnableItem(HWND dialog, int id, BOOL enable, int focusId);
