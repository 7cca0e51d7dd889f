// The layout's link to Burnwell through the automation drivers. Unregistered, a start that fails is
// reported with its code and calls without the server's objects fail as automation failures. With
// the stand-in registered, the document connects, every change of the layout reaches Burnwell's
// \VELTRIX, Create CD hands over the catalog and INFO.INI, the jewel case takes its pictures, and
// closing ends the server's document.
#include "../../sources/tests/HostDouble.h"
#include "../../sources/tests/PhotoCdWriter.h"
#include "LayoutDoubles.h"
#include "layout/BurnwellProxyLink.h"
#include "sources/ImageSource.h"

#include <classlib/AfxOle.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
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

// Registers the stand-in, points its settings at `dir` and its temporary folder there too.
void StartStandIn(const testkit::TempDir& dir)
{
    testkit::Process reg(testkit::BinFolder() + "\\burnwell.exe /RegServer");
    ASSERT_TRUE(reg.Started());
    ASSERT_EQ(reg.WaitForExit(), std::optional<DWORD>(0));
    std::ofstream ini(WindowsFolder() + "\\burnwell.ini", std::ios::binary | std::ios::trunc);
    ini << "[Burnwell]\r\nLog=" << dir.File("calls.log") << "\r\nQuiet=1\r\nOutput=" << dir.File("discs") << "\r\n";
    SetEnvironmentVariableA("TEMP", dir.Path().c_str());
}

void StopStandIn()
{
    DeleteFileA((WindowsFolder() + "\\burnwell.ini").c_str());
    SetEnvironmentVariableA("TEMP", nullptr);
}

// A Photo CD of two pictures copied into a folder: ImageMagick's image files, an overview of their
// base pictures and INFO.PCD.
std::string MakePhotoCd(const testkit::TempDir& dir)
{
    TestPhotoCd disc;
    for (const char* size : {"768x512", "512x768"}) {
        const std::string pcd = dir.File("picture.pcd");
        const auto made = testkit::RunJudge(
            std::string("convert -size ") + size + " gradient:red-blue PCD:" + testkit::Quote(testkit::HostPath(pcd)));
        EXPECT_EQ(made.exitCode, 0) << made.output;
        disc.images.push_back(testkit::ReadFile(pcd));
    }
    WritePhotoCd(dir.File("CD"), disc);
    return dir.File("CD") + "\\";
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

// The whole road: a Photo CD in a folder, Add All, a rename, a removal undone, Create CD through the
// stand-in; the recorded image holds the pictures byte for byte, the catalog and INFO.INI, and
// read back as the next disc it is a catalog disc with the same names and briefs.
TEST(ProxyLink, APhotoCdComesBackAsACatalogDisc)
{
    ASSERT_TRUE(AfxOleInit());
    testkit::TempDir dir;
    StartStandIn(dir);
    const std::string disc = MakePhotoCd(dir);
    {
        RecordingHost sourceHost;
        CString path(disc.c_str());
        CImageSource* raw = nullptr;
        ASSERT_EQ(DetectSource(path, &raw, sourceHost), kindPhotoCd);
        std::unique_ptr<CImageSource> source(raw);
        CBurnwellProxyLink link;
        RecordingLayoutHost host;
        CPcdLayout doc(link, host);
        ASSERT_TRUE(doc.Connect());
        doc.AddBatch(*source, 1, 2, TRUE, nullptr);
        ASSERT_EQ(doc.m_cat.ImageCount(), 2);
        CString harbour("HARBOUR");
        ASSERT_TRUE(doc.RenameImage(harbour, 1));
        doc.RemoveSelected(1, 1);
        doc.OnUndo();
        ASSERT_EQ(doc.m_cat.ImageCount(), 2);
        host.createCd.m_strCatalogName = "PHOTOS.CLC";
        host.createCd.m_strVolumeLabel = "VELTRI_00AB";
        doc.OnCreateCd();
        EXPECT_TRUE(host.messages.empty()) << host.messages.size();
        doc.Shutdown();
    }
    StopStandIn();
    WIN32_FIND_DATAA found {};
    HANDLE find = FindFirstFileA(dir.File("discs\\*.iso").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << Log(dir.File("calls.log"));
    FindClose(find);
    const std::string iso = dir.File(std::string("discs\\") + found.cFileName);
    const auto label
        = testkit::RunJudge("isoinfo -d -i " + testkit::Quote(testkit::HostPath(iso)) + " | grep 'Volume id'");
    EXPECT_NE(label.output.find("VELTRI_00AB"), std::string::npos) << label.output;
    CreateDirectoryA(dir.File("next").c_str(), nullptr);
    const auto out = testkit::RunJudge("7z x -y -o" + testkit::Quote(testkit::HostPath(dir.File("next"))) + " "
        + testkit::Quote(testkit::HostPath(iso)));
    ASSERT_EQ(out.exitCode, 0) << out.output;
    EXPECT_EQ(testkit::ReadFile(dir.File("next\\VELTRIX\\IMG0001.PCD")),
        testkit::ReadFile(disc + "PHOTO_CD\\IMAGES\\IMG0001.PCD"));
    EXPECT_EQ(testkit::ReadFile(dir.File("next\\VELTRIX\\HARBOUR.PCD")),
        testkit::ReadFile(disc + "PHOTO_CD\\IMAGES\\IMG0002.PCD"));
    EXPECT_TRUE(testkit::FileExists(dir.File("next\\PHOTOS.CLC")));
    EXPECT_EQ(testkit::ReadFile(dir.File("next\\UTILS\\INFO.INI")).substr(0, 26), "[VELTRI_00AB]\r\nCatalog=1\r\n");

    // The next disc: a catalog disc with the same names.
    RecordingHost nextHost;
    CString nextPath((dir.File("next") + "\\").c_str());
    CImageSource* raw = nullptr;
    ASSERT_EQ(DetectSource(nextPath, &raw, nextHost), kindCatalog);
    std::unique_ptr<CImageSource> next(raw);
    ASSERT_EQ(next->GetImageCount(), 2);
    CString first, second;
    ASSERT_TRUE(next->GetImageName(1, first));
    ASSERT_TRUE(next->GetImageName(2, second));
    EXPECT_EQ(first, CString("IMG0001.PCD"));
    EXPECT_EQ(second, CString("HARBOUR.PCD"));
    EXPECT_EQ(next->GetImageSize(2), testkit::ReadFile(disc + "PHOTO_CD\\IMAGES\\IMG0002.PCD").size());
    std::unique_ptr<CDib> thumb(next->GetThumbnail(1));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->Width(), 96);
    AfxOleTerm();
}
