#include "ui/CStatusProgress.h"

#include "sources/DiscUtilities.h"

#include <algorithm>

CStatusProgress::CStatusProgress(const CString& text, CWnd* pStatusBar)
{
    if (pStatusBar == nullptr || pStatusBar->m_hWnd == nullptr)
        return;
    m_pBar = pStatusBar;
    m_pDC = std::make_unique<CClientDC>(pStatusBar);
    CRect area;
    pStatusBar->GetClientRect(&area);
    // On Windows 95 the bar's size grip takes a square at the right.
    if (IsWindows95())
        area.right -= area.Height();
    if (IsWindows95())
        m_pDC->SelectStockObject(DEFAULT_GUI_FONT);
    TEXTMETRICA metrics {};
    m_pDC->GetTextMetrics(&metrics);
    const int average = metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 1;
    const int textHeight = metrics.tmHeight;
    m_pDC->FillSolidRect(area.left, area.top + 2, area.Width(), area.Height() - 3, GetSysColor(COLOR_BTNFACE));
    m_pDC->SetBkMode(TRANSPARENT);
    m_pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    m_pDC->TextOut(area.left + average, area.top + (area.Height() - textHeight) / 2, text);
    const CSize extent = m_pDC->GetTextExtent(text);
    m_nBlockWidth = 2 * average;
    m_nBlockHeight = textHeight / 2;
    m_nTop = area.top + (area.Height() - textHeight / 2) / 2 + 1;
    m_nFirstX = area.left + extent.cx + 2 * average;
    m_nFit = std::max(0, (area.Width() - m_nFirstX) / (m_nBlockWidth + 1) - 1);
    m_brush.CreateSolidBrush(RGB(0, 0, 128));
}

CStatusProgress::~CStatusProgress()
{
    End();
}

void CStatusProgress::Advance(int position, int range)
{
    if (!m_pDC)
        return;
    const int pos = short(position), r = short(range);
    if (r <= 0)
        return;
    const int target = std::min(m_nFit, std::min(pos, r) * m_nFit / r);
    while (m_nDrawn < target) {
        ++m_nDrawn;
        const int x = m_nFirstX + m_nDrawn * (m_nBlockWidth + 1);
        const CRect block(x, m_nTop, x + m_nBlockWidth, m_nTop + m_nBlockHeight);
        m_pDC->FillRect(&block, &m_brush);
    }
}

void PCDAPI CStatusProgress::AdvanceCallback(int position, int range, void* data)
{
    if (data)
        static_cast<CStatusProgress*>(data)->Advance(position, range);
}

void CStatusProgress::End()
{
    if (!m_pDC)
        return;
    m_brush.DeleteObject();
    m_pDC.reset();
    m_pBar->Invalidate();
}
