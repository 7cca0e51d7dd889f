// The layout pane printed into a bitmap of a page's size, as on a printer: thirty images in the list
// view go four rows of three to a page, so three pages, the third holding six.
#include "../../layout/tests/LayoutDoubles.h"
#include "ui/CDiderDoc.h"
#include "ui/CDiderView.h"
#include "ui/CLayoutApp.h"

#include <classlib/AfxOle.h>
#include <classlib/CFrameWnd.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {
// Logical units of the printed page to device pixels: every unit is 100/55 pixels.
int ToDevice(int logical)
{
    return logical * 100 / 55;
}
} // namespace

TEST(LayoutPrinting, ThirtyImagesGoFourRowsOfThreeOnThreePages)
{
    ASSERT_TRUE(AfxOleInit());
    testkit::Process reg(testkit::BinFolder() + "\\burnwell.exe /RegServer");
    ASSERT_TRUE(reg.Started());
    ASSERT_EQ(reg.WaitForExit(), std::optional<DWORD>(0));
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string ini = std::string(windows) + "\\burnwell.ini";
    testkit::TempDir dir;
    {
        std::ofstream out(ini, std::ios::binary | std::ios::trunc);
        out << "[Burnwell]\r\nQuiet=1\r\nOutput=" << dir.File("discs") << "\r\n";
    }
    {
        CLayoutApp app;
        auto* doc = new CDiderDoc;
        std::vector<std::string> names;
        for (int n = 1; n <= 30; ++n)
            names.push_back("IMG" + std::to_string(1000 + n) + ".PCD");
        FakeSource source("DISC", names);
        doc->Layout().AddBatch(source, 1, 30, TRUE, nullptr);
        ASSERT_EQ(doc->Layout().m_cat.ImageCount(), 30);

        auto* frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CDiderView);
        context.m_pCurrentDoc = doc;
        ASSERT_TRUE(
            frame->Create(nullptr, "Print", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480), nullptr, nullptr, 0, &context));
        frame->InitialUpdateFrame(doc, FALSE);
        auto* view = dynamic_cast<CDiderView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);

        // A page 5.5 rows high and 11 rows wide: four rows of three list entries.
        const int m = doc->Layout().m_cat.m_nMaxThumb + 3 + 4;
        const int pageWidth = ToDevice(11 * m), pageHeight = ToDevice(5 * m + m / 2);
        CClientDC screen(nullptr);
        CDC page;
        ASSERT_TRUE(page.Attach(CreateCompatibleDC(screen)));
        HBITMAP bitmap = CreateCompatibleBitmap(screen, pageWidth, pageHeight);
        HGDIOBJ old = SelectObject(page, bitmap);

        CPrintInfo all;
        ::SetRect(&all.m_rectDraw, 0, 0, pageWidth, pageHeight);
        EXPECT_EQ(view->PrintPages(&page, &all, FALSE), 3u);
        EXPECT_EQ(view->m_nPrintRows, 4);
        EXPECT_EQ(view->m_nPrintColumns, 3);

        // Page 3 alone, on a white page: entries 25 to 30 fill its first two rows.
        PatBlt(page, 0, 0, pageWidth, pageHeight, WHITENESS);
        CPrintInfo third;
        ::SetRect(&third.m_rectDraw, 0, 0, pageWidth, pageHeight);
        third.m_pd.Flags |= PD_PAGENUMS;
        third.m_pd.nFromPage = third.m_pd.nToPage = 3;
        EXPECT_EQ(view->PrintPages(&page, &third, FALSE), 1u);
        const int pitch = 3 * m + 4;
        for (int slot = 0; slot < 12; ++slot) {
            const int x = ToDevice(m / 2 + (slot % 3) * pitch + 4), y = ToDevice(m / 2 + (slot / 3) * m + m / 2);
            const bool printed = GetPixel(page, x, y) != RGB(255, 255, 255);
            EXPECT_EQ(printed, slot < 6) << "slot " << slot;
        }
        SelectObject(page, old);
        DeleteObject(bitmap);
        frame->DestroyWindow();
    }
    DeleteFileA(ini.c_str());
    AfxOleTerm();
}
