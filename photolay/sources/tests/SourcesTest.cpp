// The four image sources on folders made here: Photo CD files made by ImageMagick, catalogs written
// from the format's table, loose files with damage, each read through the real Photo CD library.
#include "CatalogWriter.h"
#include "PhotoCdWriter.h"
#include "sources/ClcSource.h"
#include "sources/ImageSource.h"
#include "sources/PcdFilesSource.h"
#include "sources/PhotoCdSource.h"

#include "HostDouble.h"

#include <gtest/gtest.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>

#include <map>

namespace {

// With no `rel` the result ends with a backslash, the form in which the tests hand a folder to
// DetectSource; Win(dir, "PICS") has none at its end.
std::string Win(const testkit::TempDir& dir, const std::string& rel = "")
{
    return dir.Path() + "\\" + rel;
}

// Makes one level only and ignores the result, so a parent folder has to be made before its child.
void Mkdir(const std::string& path)
{
    CreateDirectoryA(path.c_str(), nullptr);
}

// A Photo CD image of a w x h test card, made by ImageMagick.
std::string MakePcd(const testkit::TempDir& dir, const std::string& name, const char* size)
{
    const std::string pcd = dir.File(name + ".pcd");
    // The judge takes the host's form of the path, while ReadFile below takes the Windows form of
    // the same file.
    const auto r = testkit::RunJudge(
        std::string("convert -size ") + size + " gradient:red-blue " + testkit::Quote(testkit::HostPath(pcd)));
    // A failed run is recorded with the tool's output but does not stop here: ASSERT cannot be
    // used in a function that returns a value.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return testkit::ReadFile(pcd);
}

// Holds the bytes of one landscape and one portrait picture, so that tests can write copies under
// whatever names they need and compare sizes with the originals.
struct Fixture {
    testkit::TempDir dir;
    std::string land, port;
    Fixture()
    {
        land = MakePcd(dir, "land", "768x512");
        port = MakePcd(dir, "port", "512x768");
    }
};

Fixture& Files()
{
    // Built on the first call and then shared by the tests of this program, so the two conversions
    // run once. Tests only read it; a change to either string would reach the tests that follow.
    static Fixture f;
    return f;
}

// A copy of a two-picture Photo CD in a folder below the root.
std::string MakePhotoCdFolder(const testkit::TempDir& dir, bool goodInfo = true)
{
    const std::string disc = Win(dir, "DISCS\\ONE\\");
    Mkdir(Win(dir, "DISCS"));
    // The order fixes the image numbers: land becomes image 1 and port image 2. With goodInfo
    // false only the signature text differs, so the folder still looks like a Photo CD from
    // outside.
    WritePhotoCd(
        Win(dir, "DISCS\\ONE"), {{Files().land, Files().port}, goodInfo ? "PHOTO_CD" : "NOT_A_CD", 0x30000000});
    return disc;
}

} // namespace

TEST(PhotoCd, ADiscCopiedIntoAFolderIsDetectedAndItsFilesFound)
{
    testkit::TempDir dir;
    RecordingHost host;
    const std::string disc = MakePhotoCdFolder(dir);
    // The path goes both ways: it enters as the folder and comes back as the file by which the
    // source was recognised.
    CString path = disc.c_str();
    CImageSource* raw = nullptr;
    ASSERT_EQ(DetectSource(path, &raw, host), kindPhotoCd);
    // DetectSource hands over a plain pointer that the caller must delete.
    std::unique_ptr<CImageSource> source(raw);
    EXPECT_EQ(path.Str(), disc + "PHOTO_CD\\INFO.PCD");
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(source->GetImageCount(), 2);
    EXPECT_EQ(source->m_nMaxThumb, 96);
    CString name;
    // Images count from 1, so with two images both 0 and 3 are out of range.
    EXPECT_FALSE(source->GetImageName(0, name));
    EXPECT_FALSE(source->GetImageName(3, name));
    ASSERT_TRUE(source->GetImageName(2, name));
    EXPECT_EQ(name.Str(), "IMG0002.PCD");
    // The images lie below the folder, not below the drive's root.
    EXPECT_EQ(source->GetImageSize(1), Files().land.size());
    EXPECT_EQ(source->m_strRoot + source->m_strImageFolder + "IMG0001.PCD",
        CString((disc + "PHOTO_CD\\IMAGES\\IMG0001.PCD").c_str()));
    // This source expects the sought name in lower case, although GetImageName gives it in upper
    // case; the upper-case name gives -1, just as a missing one does.
    EXPECT_EQ(source->FindImage("img0002.pcd"), 2);
    EXPECT_EQ(source->FindImage("IMG0002.PCD"), -1);
    EXPECT_EQ(source->FindImage("img0003.pcd"), -1);
    CString serial;
    source->GetDiscProperty(propName, serial);
    EXPECT_EQ(serial.Str(), "123456789ABC");
    // The date comes back as the return value and is the number MakePhotoCdFolder wrote; the
    // string argument matters only for text properties such as the name.
    EXPECT_EQ(source->GetDiscProperty(propDate, serial), 0x30000000);

    EXPECT_EQ(source->GetThumbnail(0), nullptr);
    std::unique_ptr<CDib> small(source->GetThumbnail(1));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Width(), 96);
    EXPECT_EQ(small->Height(), 64);
    EXPECT_EQ(small->m_nBitCount, 24u);
    // Quality 1 doubles the picture: the long side was 96 for image 1 at the starting quality and
    // is 192 for image 2 now.
    EXPECT_EQ(source->SetThumbnailQuality(1), 0);
    std::unique_ptr<CDib> portrait(source->GetThumbnail(2));
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->Width(), 128);
    EXPECT_EQ(portrait->Height(), 192);
    // The flag changes after the source was opened and still takes effect, so the display has to
    // be asked about at each thumbnail, not once in the constructor.
    host.palette = TRUE;
    std::unique_ptr<CDib> eight(source->GetThumbnail(1));
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->m_nBitCount, 8u);
}

TEST(PhotoCd, AForeignInfoFileIsReportedAndLeavesNoImages)
{
    testkit::TempDir dir;
    RecordingHost host;
    // Opened directly, without DetectSource, to reach the constructor's own check of the info
    // file.
    CPhotoCdSource source(MakePhotoCdFolder(dir, false).c_str(), FALSE, host);
    EXPECT_EQ(source.GetImageCount(), 0);
    EXPECT_EQ(host.messages, std::vector<UINT> {IDS_PCD_DISC_ERROR});
    EXPECT_EQ(source.GetThumbnail(1), nullptr);
}

TEST(Detect, CatalogBeforeLibraryBeforePhotoCdAndNothingInAnEmptyFolder)
{
    testkit::TempDir dir;
    RecordingHost host;
    const std::string disc = MakePhotoCdFolder(dir);
    CString path = Win(dir).c_str();
    // The Photo CD lies two levels further down, and detection does not search sub-folders. A null
    // source pointer asks for the kind alone, and the path stays as it was when nothing is found.
    EXPECT_EQ(DetectSource(path, nullptr, host), kindNone);
    EXPECT_EQ(path.Str(), Win(dir));
    Mkdir(disc + "LIBRARY");
    // One byte is enough here: the library is recognised without its table being read. The Photo
    // CD is still in the folder, so this also proves the order of the two.
    dir.Write("DISCS\\ONE\\LIBRARY\\MPBMP.DBF", "x");
    path = disc.c_str();
    EXPECT_EQ(DetectSource(path, nullptr, host), kindStockLibrary);
    dir.Write("DISCS\\ONE\\PHOTOS.CLC;1", WriteCatalog({}));
    // The path must be set again before each detection, because a successful one replaces the
    // folder with the file it found.
    path = disc.c_str();
    EXPECT_EQ(DetectSource(path, nullptr, host), kindCatalog);
    EXPECT_EQ(path.Str(), disc + "photos.clc;1");
}

TEST(Catalog, ADiscInAFolderWithDescriptionsCombosAndThumbnails)
{
    testkit::TempDir dir;
    RecordingHost host;
    Mkdir(Win(dir, "CAT"));
    Mkdir(Win(dir, "CAT\\UTILS"));
    Mkdir(Win(dir, "CAT\\VELTRIX"));
    dir.Write("CAT\\VELTRIX\\IMG0001.PCD", "twelve bytes");
    dir.Write("CAT\\UTILS\\INFO.INI", "[Briefs]\r\nimg0002.pcd=Harbour at dawn\r\nIMG0001.PCD=Lighthouse\r\n");
    // The second entry leads out of the folder and is dropped, so four entries give three images
    // and img0002.pcd is number 2, not 3. The last entry has no thumbnail but still counts.
    dir.Write("CAT\\PHOTOS.CLC",
        WriteCatalog({{"img0001.pcd", TestDib24(24, 16, 1)}, {"..\\..\\EVIL.PCD", TestDib24(4, 4, 2)},
            {"img0002.pcd", TestDib24(16, 24, 3)}, {"img0003.pcd", ""}}));
    CString path = Win(dir, "CAT\\").c_str();
    CImageSource* raw = nullptr;
    ASSERT_EQ(DetectSource(path, &raw, host), kindCatalog);
    std::unique_ptr<CImageSource> source(raw);
    ASSERT_EQ(source->GetImageCount(), 3);
    // The longest side among the kept thumbnails, 24 x 16 and 16 x 24.
    EXPECT_EQ(source->m_nMaxThumb, 24);
    CString name;
    source->GetImageName(2, name);
    EXPECT_EQ(name.Str(), "IMG0002.PCD");
    // The reverse of the Photo CD source: a catalog is searched by the upper-case name.
    EXPECT_EQ(source->FindImage("IMG0002.PCD"), 2);
    EXPECT_EQ(source->FindImage("img0002.pcd"), -1);
    // The INI keys differ in case and order from the catalog, so descriptions are matched by name
    // without regard to case.
    EXPECT_EQ(source->GetImageDescription(1).Str(), "Lighthouse");
    EXPECT_EQ(source->GetImageDescription(2).Str(), "Harbour at dawn");
    EXPECT_EQ(source->GetImageDescription(3).Str(), "");
    EXPECT_EQ(source->GetImageSize(1), 12u);
    ASSERT_EQ(host.combo.items.size(), 2u);
    EXPECT_EQ(host.combo.items[1].second, 2u);
    std::unique_ptr<CDib> thumb(source->GetThumbnail(2));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->Width(), 16);
    EXPECT_EQ(source->GetThumbnail(3), nullptr);
    CString disc;
    source->GetDiscProperty(propName, disc);
    EXPECT_EQ(disc.Right(10).Str(), "CAT\\PHOTOS");
    // The source empties the host's chooser when it is destroyed, so the host must outlive it.
    source.reset();
    EXPECT_TRUE(host.combo.items.empty());
}

TEST(Catalog, AForeignFileIsReportedOnce)
{
    testkit::TempDir dir;
    RecordingHost host;
    const std::string path = dir.Write("X.CLC", "RIFF\x10\0\0\0WAVEfmt \0\0\0\0");
    CClcSource source(path.c_str(), host);
    EXPECT_EQ(source.GetImageCount(), 0);
    // This source complains through a text, where the Photo CD and loose-file sources use a
    // message number.
    EXPECT_EQ(host.texts.size(), 1u);
}

TEST(PcdFiles, NamesByFolderDamageReportedOnceAndThumbnailSizes)
{
    testkit::TempDir dir;
    RecordingHost host;
    Mkdir(Win(dir, "PICS"));
    Mkdir(Win(dir, "PICS\\SUB"));
    dir.Write("PICS\\A.PCD", Files().land);
    dir.Write("PICS\\SUB\\B.pcd", Files().port);
    dir.Write("PICS\\\xE9t\xE9.pcd", Files().land);
    dir.Write("PICS\\BROKEN.PCD", "not a photo");
    dir.Write("PICS\\NOTES.TXT", "x");
    // An empty name list means the whole folder with its sub-folders.
    CPcdFilesSource source(Win(dir, "PICS").c_str(), {}, host);
    // BROKEN.PCD counts because its content is not examined until a thumbnail is wanted; NOTES.TXT
    // is left out by its ending.
    ASSERT_EQ(source.GetImageCount(), 4);
    std::map<std::string, WORD> numbers;
    const std::size_t rootLength = source.m_strRoot.GetLength();
    // Image names are relative to m_strRoot, so the part of the folder's path after that root is
    // cut off to leave names such as "SUB\B.pcd".
    const std::string below = Win(dir, "PICS\\").substr(rootLength);
    for (WORD n = 1; n <= 4; ++n) {
        CString name;
        ASSERT_TRUE(source.GetImageName(n, name));
        // The order of the listing is not relied on: later checks look numbers up by name.
        numbers[name.Str().substr(below.size())] = n;
    }
    ASSERT_EQ(numbers.size(), 4u);
    ASSERT_TRUE(numbers.count("A.PCD") && numbers.count("SUB\\B.pcd") && numbers.count("BROKEN.PCD"));
    // The name outside ASCII is kept as the system lists it, so it still reaches its file.
    WORD accented = 0;
    for (const auto& [name, n] : numbers)
        if (name != "A.PCD" && name != "SUB\\B.pcd" && name != "BROKEN.PCD")
            accented = n;
    ASSERT_NE(accented, 0);
    EXPECT_EQ(source.GetImageSize(accented), Files().land.size());
    CString full;
    source.GetImageName(numbers["SUB\\B.pcd"], full);
    EXPECT_EQ(source.FindImage(full), numbers["SUB\\B.pcd"]);
    // A missing name gives 0 here, not -1 as in the other two sources.
    EXPECT_EQ(source.FindImage("nothing"), 0);
    EXPECT_EQ(source.GetImageSize(numbers["A.PCD"]), Files().land.size());

    std::unique_ptr<CDib> wide(source.GetThumbnail(numbers["A.PCD"]));
    std::unique_ptr<CDib> tall(source.GetThumbnail(numbers["SUB\\B.pcd"]));
    ASSERT_TRUE(wide && tall);
    // Pictures are fitted into 124 x 92 and fractions dropped: 768 x 512 gives 124 x 82 (82.67),
    // and 512 x 768 gives 61 (61.33) x 92.
    EXPECT_EQ(wide->Width(), 124);
    EXPECT_EQ(wide->Height(), 82);
    EXPECT_EQ(tall->Width(), 61);
    EXPECT_EQ(tall->Height(), 92);
    // Not black: the scaled picture keeps the source's colours.
    EXPECT_NE(wide->m_pBits[0] | wide->m_pBits[1] | wide->m_pBits[2], 0);

    // Repeated requests, as repaints would make, must not repeat the message; the comparison below
    // allows exactly one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source.GetThumbnail(numbers["BROKEN.PCD"]), nullptr);
    EXPECT_EQ(host.messages, std::vector<UINT> {IDS_PCD_IMAGE_ERROR});

    // With names given, only those are considered: three names give 2 images where the empty list
    // gave 4.
    CPcdFilesSource chosen(Win(dir, "PICS").c_str(), {"NOTES.TXT", "SUB", "MISSING"}, host);
    EXPECT_EQ(chosen.GetImageCount(), 2);
    CPcdFilesSource none(Win(dir, "NOWHERE").c_str(), {}, host);
    EXPECT_EQ(none.GetImageCount(), 0);
}
