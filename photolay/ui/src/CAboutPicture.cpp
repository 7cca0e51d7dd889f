/*
 * Shows one picture centred in a child window, inside a sunken frame, over a background from the
 * parent's dialog colour. SetPicture hands over the CDib, which the window deletes when another
 * replaces it or when it is destroyed. OnPaint asks FitPicture for the rectangle and may swap the
 * held picture for a copy of that size.
 */
#include "ui/CAboutPicture.h"

#include "sources/DiscUtilities.h"

#include <classlib/CDC.h>

#include <memory>

BEGIN_MESSAGE_MAP(CAboutPicture, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CAboutPicture::~CAboutPicture()
{
    delete m_pDib;
}

void CAboutPicture::SetPicture(CDib* pDib)
{
    delete m_pDib;
    m_pDib = pDib;
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

// The largest rectangle of the picture's proportions that leaves 2 pixels free on each side. A 300
// x 200 picture in a 104 x 104 client gives 100 x 66 at (2, 19).
CRect CAboutPicture::FitPicture(int picW, int picH, int clientW, int clientH)
{
    const int availW = clientW - 4, availH = clientH - 4;
    if (picW <= 0 || picH <= 0 || availW <= 0 || availH <= 0)
        return CRect(0, 0, 0, 0);
    int w, h;
    if (picW * availH < availW * picH) {
        h = availH;
        w = picW * availH / picH;
    } else {
        w = availW;
        h = picH * availW / picW;
    }
    const int x = (clientW - w - 4) / 2 + 2, y = (clientH - h - 4) / 2 + 2;
    return CRect(x, y, x + w, y + h);
}

void CAboutPicture::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CWnd* parent = GetParent();
    auto brush = parent
        ? reinterpret_cast<HBRUSH>(parent->SendMessage(WM_CTLCOLORDLG, WPARAM(dc.GetSafeHdc()), LPARAM(parent->m_hWnd)))
        : nullptr;
    ::FillRect(dc.GetSafeHdc(), &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    if (!m_pDib || m_pDib->IsEmpty())
        return;
    const CRect place = FitPicture(m_pDib->Width(), m_pDib->Height(), client.Width(), client.Height());
    if (place.Width() <= 0 || place.Height() <= 0)
        return;
    if (place.Width() != m_pDib->Width() && place.Height() != m_pDib->Height()) {
        const int colours = m_pDib->m_nBitCount <= 8
            ? int(m_pDib->m_pHeader->biClrUsed ? m_pDib->m_pHeader->biClrUsed : 1u << m_pDib->m_nBitCount)
            : 0;
        // The scaled copy takes the picture's place, so later paints at this size skip the
        // stretch.
        auto fitted = std::make_unique<CDib>(place.Width(), place.Height(), int(m_pDib->m_nBitCount),
            colours ? m_pDib->m_pInfo->bmiColors : nullptr, colours);
        if (!fitted->IsEmpty()) {
            fitted->StretchFrom(*m_pDib);
            delete m_pDib;
            m_pDib = fitted.release();
        }
    }
    DrawSunkenFrame(&dc, place);
    m_pDib->Draw(&dc, place.left, place.top, place.Width(), place.Height());
}
