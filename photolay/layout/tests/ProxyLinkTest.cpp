// The layout's link to Burnwell through the automation drivers. Unregistered, a start that fails is
// reported with its code and calls without the server's objects fail as automation failures. With
// the stand-in registered, the document connects, every change of the layout reaches Burnwell's
// \VELTRIX, Create CD hands over the catalog and INFO.INI, the jewel case takes its pictures, and
// closing ends the server's document.
#include "LayoutDoubles.h"
#include "layout/BurnwellProxyLink.h"

#include <classlib/AfxOle.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string WindowsFolder()
{
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return folder;
}

std::string Log(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The server's layout holds the file: renaming it to its own name succeeds only then.
bool InBurnwell(CBurnwellLink& link, const char* folder, const CString& name)
{
    return link.RenameFile(folder, name, name) != FALSE;
}

} // namespace

TEST(ProxyLink, WithoutBurnwellEveryCallFailsCleanly)
{
    ASSERT_TRUE(AfxOleInit());
    {
        CBurnwellProxyLink link;
        EXPECT_THROW(link.SetCurrentFolder("\\VELTRIX"), CBurnwellError);
        EXPECT_THROW(link.RemoveFile("\\VELTRIX", "A.PCD"), CBurnwellError);
        EXPECT_THROW(link.PlacePicture("x.bmp", "LumoOb0", 0, 0, 1, 1), CBurnwellError);
        EXPECT_THROW(link.GetSpaceRemaining(), CBurnwellError);
    }
    AfxOleTerm();
}

TEST(ProxyLink, TheLayoutMirrorsIntoTheRealServer)
{
    ASSERT_TRUE(AfxOleInit());
    testkit::Process reg(testkit::BinFolder() + "\\burnwell.exe /RegServer");
    ASSERT_TRUE(reg.Started());
    ASSERT_EQ(reg.WaitForExit(), std::optional<DWORD>(0));
    testkit::TempDir dir;
    const std::string log = dir.File("calls.log");
    {
        std::ofstream ini(WindowsFolder() + "\\burnwell.ini", std::ios::binary | std::ios::trunc);
        ini << "[Burnwell]\r\nLog=" << log << "\r\nQuiet=1\r\nOutput=" << dir.File("discs") << "\r\n";
    }
    SetEnvironmentVariableA("TEMP", dir.Path().c_str());
    {
        FakeSource source("HOLIDAY", {"IMG0001.PCD", "IMG0002.PCD", "IMG0003.PCD"});
        source.m_strRoot = CString(dir.Path().c_str()) + "\\";
        source.m_strImageFolder = "";
        for (const char* name : {"IMG0001.PCD", "IMG0002.PCD", "IMG0003.PCD"})
            dir.Write(name, std::string(3000, name[6]));
        CBurnwellProxyLink link;
        RecordingLayoutHost host;
        CPcdLayout doc(link, host);
        ASSERT_TRUE(doc.Connect());
        EXPECT_GT(doc.m_nDiscCapacity, 300000u);

        doc.AddBatch(source, 1, 3, TRUE, nullptr);
        for (const char* name : {"IMG0001.PCD", "IMG0002.PCD", "IMG0003.PCD"})
            EXPECT_TRUE(InBurnwell(link, "\\VELTRIX", name)) << name;
        CString renamed("HARBOUR");
        EXPECT_TRUE(doc.RenameImage(renamed, 0));
        EXPECT_TRUE(InBurnwell(link, "\\VELTRIX", "HARBOUR.PCD"));
        EXPECT_FALSE(InBurnwell(link, "\\VELTRIX", "IMG0001.PCD"));
        doc.RemoveSelected(2, 2);
        EXPECT_FALSE(InBurnwell(link, "\\VELTRIX", "IMG0002.PCD"));
        doc.OnUndo();
        EXPECT_TRUE(InBurnwell(link, "\\VELTRIX", "IMG0002.PCD"));
        doc.RenameAllTo("TRIP");
        for (const char* name : {"TRIP001.PCD", "TRIP002.PCD", "TRIP003.PCD"})
            EXPECT_TRUE(InBurnwell(link, "\\VELTRIX", name)) << name;

        host.createCd.m_strCatalogName = "PHOTOS.CLC";
        host.createCd.m_strVolumeLabel = "VELTRI_0001";
        doc.OnCreateCd();
        EXPECT_TRUE(InBurnwell(link, "\\", "PHOTOS.CLC"));
        EXPECT_TRUE(InBurnwell(link, "\\UTILS", "INFO.INI"));
        const std::string calls = Log(log);
        EXPECT_NE(calls.find("PrepareRecording"), std::string::npos) << calls;
        EXPECT_NE(calls.find("RecordLayout"), std::string::npos) << calls;

        doc.OnCreateJewelCase();
        EXPECT_NE(Log(log).find("InsertPicture"), std::string::npos);
        EXPECT_TRUE(host.messages.empty()) << host.messages.size();
        doc.Shutdown();
        EXPECT_TRUE(host.messages.empty());
        EXPECT_NE(Log(log).find("Close"), std::string::npos);
    }
    DeleteFileA((WindowsFolder() + "\\burnwell.ini").c_str());
    SetEnvironmentVariableA("TEMP", nullptr);
    AfxOleTerm();
}
