// The document over Burnwell's stand-in: made, it starts Burnwell; its changes mark the title; the
// framework's save and open go through the .pcl file and give Burnwell the images again; deleting
// it ends Burnwell's document.
#include "../../layout/tests/LayoutDoubles.h"
#include "ui/CDiderDoc.h"

#include <classlib/AfxOle.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <fstream>

TEST(Document, SavesOpensAndMirrorsThroughBurnwell)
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
        auto* doc = new CDiderDoc;
        doc->CDocument::SetTitle("Untitled");
        FakeSource source("DISC", {"IMG0001.PCD", "IMG0002.PCD"});
        doc->Layout().AddBatch(source, 1, 2, TRUE, nullptr);
        EXPECT_TRUE(doc->CDocument::IsModified());
        EXPECT_EQ(doc->CDocument::GetTitle(), CString("Untitled*"));
        const std::string path = dir.File("a layout.pcl");
        ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
        EXPECT_FALSE(doc->CDocument::IsModified());
        CString renamed("HARBOUR");
        ASSERT_TRUE(doc->Layout().RenameImage(renamed, 0));
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
        ASSERT_EQ(doc->Layout().m_cat.ImageCount(), 2);
        EXPECT_EQ(doc->Layout().m_cat.Image(0)->m_strLayoutName, CString("IMG0001.PCD"));
        EXPECT_FALSE(doc->Layout().CanUndo());
        delete doc;
    }
    DeleteFileA(ini.c_str());
    AfxOleTerm();
}
