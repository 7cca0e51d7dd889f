#pragma once
// The picture of the About box (control 1119): the picture it holds, fitted into the control less
// a 2-pixel border with its proportions kept, centred and framed sunken, on the dialog's own
// background. A picture whose fitted size differs in both directions is resampled once, so that
// later paints only copy it.
#include "pictures/CDib.h"

#include <classlib/CWnd.h>
#include <classlib/Geometry.h>

class CAboutPicture : public CWnd {
public:
    CAboutPicture() = default;
    ~CAboutPicture() override;

    // Takes the picture over (null for none) and repaints at once.
    void SetPicture(CDib* pDib);
    // Where a picture of picW x picH goes in a client area of clientW x clientH.
    static CRect FitPicture(int picW, int picH, int clientW, int clientH);

    CDib* m_pDib = nullptr;

    void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()
};
