// The status-bar progress drawn into a window that stands for the status bar: blocks up to the
// fraction asked for, none for a range of 0, the Photo CD library's callback form, and nothing at
// all without a bar.
#include "ui/CStatusProgress.h"

#include <pcdlib32/pcdlib32.h>

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);

COLORREF At(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

} // namespace

TEST(StatusProgress, BlocksFollowThePositionWithinTheBar)
{
    HWND bar = CreateWindowExA(
        0, "STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 420, 22, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(bar, nullptr);
    UpdateWindow(bar);
    Pump();
    {
        CStatusProgress progress("Reading ", CWnd::FromHandle(bar));
        const int fit = progress.BlockCount();
        ASSERT_GT(fit, 10);
        const int step = progress.m_nBlockWidth + 1;
        const int y = progress.m_nTop + progress.m_nBlockHeight / 2;
        auto block = [&](int i) { return At(bar, progress.m_nFirstX + i * step + 1, y); };
        // The last block ends inside the bar.
        EXPECT_LE(progress.m_nFirstX + fit * step + progress.m_nBlockWidth, 420);
        progress.Advance(5, 0);
        EXPECT_EQ(progress.m_nDrawn, -1);
        EXPECT_NE(block(0), kNavy);
        progress.Advance(50, 100);
        EXPECT_EQ(progress.m_nDrawn, fit / 2);
        EXPECT_EQ(block(0), kNavy);
        EXPECT_EQ(block(fit / 2), kNavy);
        EXPECT_NE(block(fit / 2 + 1), kNavy);
        // As the Photo CD library calls it; past the range it stops at the end of the row.
        CStatusProgress::AdvanceCallback(300, 257, &progress);
        EXPECT_EQ(progress.m_nDrawn, fit);
        EXPECT_EQ(block(fit), kNavy);
        // 16-bit numbers: 65536 + 10 is 10, below what is drawn, and draws nothing more.
        progress.Advance(65546, 100);
        EXPECT_EQ(progress.m_nDrawn, fit);
    }
    CStatusProgress none("Reading ", nullptr);
    EXPECT_EQ(none.BlockCount(), 0);
    none.Advance(1, 2);
    EXPECT_EQ(none.m_nDrawn, -1);
    DestroyWindow(bar);
}
