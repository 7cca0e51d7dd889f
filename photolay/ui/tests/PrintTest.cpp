// The layout pane over thirty images: printed into a bitmap of a page's size, as on a printer, the
// list view goes four rows of three to a page, so three pages, the third holding six; and the pane
// takes the focus when its size changes.
#include "../../app/tests/ProgramRun.h"
#include "../../layout/tests/LayoutDoubles.h"
#include "ui/CDiderDoc.h"
#include "ui/CDiderView.h"
#include "ui/CLayoutApp.h"

#include <classlib/AfxOle.h>
#include <classlib/CFrameWnd.h>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Logical units of the printed page to device pixels: every unit is 100/55 pixels.
int ToDevice(int logical)
{
    return logical * 100 / 55;
}
} // namespace

class LayoutPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        m_burnwell = std::make_unique<BurnwellRun>(m_dir);
        m_app = std::make_unique<CLayoutApp>();
        m_doc = new CDiderDoc;
        std::vector<std::string> names;
        for (int n = 1; n <= 30; ++n)
            names.push_back("IMG" + std::to_string(1000 + n) + ".PCD");
        FakeSource source("DISC", names);
        m_doc->Layout().AddBatch(source, 1, 30, TRUE, nullptr);
        ASSERT_EQ(m_doc->Layout().m_cat.ImageCount(), 30);

        m_frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CDiderView);
        context.m_pCurrentDoc = m_doc;
        ASSERT_TRUE(m_frame->Create(
            nullptr, "Layout", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480), nullptr, nullptr, 0, &context));
        m_frame->InitialUpdateFrame(m_doc, FALSE);
        m_view = dynamic_cast<CDiderView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
    }

    void TearDown() override
    {
        if (m_frame)
            m_frame->DestroyWindow();
        m_app.reset();
        AfxOleTerm();
        m_burnwell.reset();
    }

    testkit::TempDir m_dir;
    std::unique_ptr<BurnwellRun> m_burnwell;
    std::unique_ptr<CLayoutApp> m_app;
    CDiderDoc* m_doc = nullptr;
    CFrameWnd* m_frame = nullptr;
    CDiderView* m_view = nullptr;
};

TEST_F(LayoutPane, PrintsThirtyImagesFourRowsOfThreeOnThreePages)
{
    // A page 5.5 rows high and 11 rows wide: four rows of three list entries.
    const int m = m_doc->Layout().m_cat.m_nMaxThumb + 3 + 4;
    const int pageWidth = ToDevice(11 * m), pageHeight = ToDevice(5 * m + m / 2);
    CClientDC screen(nullptr);
    CDC page;
    ASSERT_TRUE(page.Attach(CreateCompatibleDC(screen)));
    HBITMAP bitmap = CreateCompatibleBitmap(screen, pageWidth, pageHeight);
    HGDIOBJ old = SelectObject(page, bitmap);

    CPrintInfo all;
    ::SetRect(&all.m_rectDraw, 0, 0, pageWidth, pageHeight);
    EXPECT_EQ(m_view->PrintPages(&page, &all, FALSE), 3u);
    EXPECT_EQ(m_view->m_nPrintRows, 4);
    EXPECT_EQ(m_view->m_nPrintColumns, 3);

    // Page 3 alone, on a white page: entries 25 to 30 fill its first two rows.
    PatBlt(page, 0, 0, pageWidth, pageHeight, WHITENESS);
    CPrintInfo third;
    ::SetRect(&third.m_rectDraw, 0, 0, pageWidth, pageHeight);
    third.m_pd.Flags |= PD_PAGENUMS;
    third.m_pd.nFromPage = third.m_pd.nToPage = 3;
    EXPECT_EQ(m_view->PrintPages(&page, &third, FALSE), 1u);
    const int pitch = 3 * m + 4;
    for (int slot = 0; slot < 12; ++slot) {
        const int x = ToDevice(m / 2 + (slot % 3) * pitch + 4), y = ToDevice(m / 2 + (slot / 3) * m + m / 2);
        const bool printed = GetPixel(page, x, y) != RGB(255, 255, 255);
        EXPECT_EQ(printed, slot < 6) << "slot " << slot;
    }
    SelectObject(page, old);
    DeleteObject(bitmap);
}

TEST_F(LayoutPane, TakesTheFocusWhenItsSizeChangesWhileItsFrameIsActive)
{
    m_frame->ShowWindow(SW_SHOW);
    m_frame->SetForegroundWindow();
    // Another control of the frame holds the focus, as the tool bar's chooser may.
    HWND chooser = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 60, 20, m_frame->m_hWnd, nullptr,
        GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(chooser, nullptr);
    SetFocus(chooser);
    ASSERT_EQ(GetFocus(), chooser);
    CRect window;
    m_frame->GetWindowRect(&window);
    m_frame->MoveWindow(window.left, window.top, window.Width() + 40, window.Height() + 20);
    EXPECT_EQ(GetFocus(), m_view->m_hWnd);

    // While another window is active (a dialog, say), a size change leaves the focus alone.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
        GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(other);
    SetFocus(other);
    ASSERT_EQ(GetActiveWindow(), other);
    m_frame->MoveWindow(window.left, window.top, window.Width(), window.Height());
    EXPECT_EQ(GetFocus(), other);
    DestroyWindow(other);
}
