#pragma once
// The properties of the source disc (dialog 103): its format, its volume label (or, without one,
// its serial number), its image count and its date. Loose files show the disk they lie on in place
// of a CD format. All four fields are read-only.
#include "sources/ImageSource.h"

#include <classlib/CDialog.h>

class CSourceDiskDlg : public CDialog {
public:
    CSourceDiskDlg(CWnd* pParent, BOOL bFiles, BOOL bNoLabel);

    // The dialog for `source`, shown by the source pane whose image path is `imagePath`; the date
    // is written with the program's date and time patterns, or "Unknown" when the disc has none.
    static void FillFrom(CSourceDiskDlg& dialog, CImageSource& source, const CString& imagePath,
        const CString& datePattern, const CString& timePattern);

    CString m_strTime;
    CString m_strFormat;
    CString m_strLabel;
    int m_nImages = 0;
    BOOL m_bFiles = FALSE;
    BOOL m_bNoLabel = FALSE;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
