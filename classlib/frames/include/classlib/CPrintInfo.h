#pragma once
// One print job or preview of a view: the pages asked for, the page being printed, and the drawing
// rectangle of the page in device units. Without a printer, the preview and PrintPages on a
// caller's DC use a page of 8.5 x 11 inches at the DC's own resolution.
#include <classlib/CString.h>

#include <windows.h>

#include <commdlg.h>

struct CLASSLIB_API CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    UINT GetMinPage() const { return m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pd.nMaxPage; }
    UINT GetFromPage() const { return (m_pd.Flags & PD_PAGENUMS) ? m_pd.nFromPage : GetMinPage(); }
    UINT GetToPage() const { return (m_pd.Flags & PD_PAGENUMS) ? m_pd.nToPage : GetMaxPage(); }

    // The system's print dialog record; its hDC is the printer's once DoPreparePrinting succeeded.
    PRINTDLGA m_pd {};
    PRINTDLGA* m_pPD = &m_pd;
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    // Cleared by OnPrepareDC or OnPrint to end the job after this page (when no page count is known).
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc;
    LPVOID m_lpUserData = nullptr;
    RECT m_rectDraw {};
};
