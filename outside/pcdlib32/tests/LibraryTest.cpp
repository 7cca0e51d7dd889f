// The library as the photo layout program meets it: imported by ordinal, called through __stdcall,
// handing out DIBs in movable global memory, and judged against ImageMagick.
#include "Reference.h"

#include "pcdlib32/pcdlib32.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

using reference::Picture;

namespace {

// These numbers are the interface: a program that imports by ordinal breaks if one of them moves
// to another call.
const int kOrdinals[] = {3, 4, 5, 6, 16, 27, 28, 30, 41, 42, 44, 45, 51, 53, 54, 61, 82, 84, 90, 96};

// The calls as a program that loads the library itself finds them: by number.
struct ByOrdinal {
    // Declared first because the members below are initialised through it. The library is not
    // unloaded again, so the pointers stay valid.
    HMODULE module = LoadLibraryA("pcdlib32.dll");
    template<class F> F* Get(int ordinal) const
    {
        // MAKEINTRESOURCEA puts the number where a name pointer would go, which makes
        // GetProcAddress look it up as an ordinal. The step through void* joins two unrelated
        // function pointer types.
        return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
    }
    // The pointer types come from the header's declarations and so carry their calling convention;
    // a mismatch there would upset the stack.
    decltype(&PcdOpenImage) open = Get<decltype(PcdOpenImage)>(5);
    decltype(&PcdCloseImage) close = Get<decltype(PcdCloseImage)>(6);
    decltype(&PcdReadImageInfo) info = Get<decltype(PcdReadImageInfo)>(90);
    decltype(&PcdGetResolution) getResolution = Get<decltype(PcdGetResolution)>(27);
    decltype(&PcdSetResolution) setResolution = Get<decltype(PcdSetResolution)>(28);
    decltype(&PcdGetImageRect) rect = Get<decltype(PcdGetImageRect)>(16);
    decltype(&PcdSetFormat) format = Get<decltype(PcdSetFormat)>(30);
    decltype(&PcdLoadImage) load = Get<decltype(PcdLoadImage)>(3);
    decltype(&PcdFreeDib) free = Get<decltype(PcdFreeDib)>(61);
};

// Locks a DIB from the library, checks that it is a movable block, and reads it.
Picture TakeDib(HGLOBAL dib, std::size_t* size = nullptr)
{
    auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
    EXPECT_NE(bytes, nullptr);
    if (!bytes)
        return {};
    // For fixed global memory the handle is the address itself, so a handle that differs from the
    // locked address shows a movable block.
    EXPECT_NE(static_cast<const void*>(bytes), static_cast<const void*>(dib)) << "a fixed block";
    EXPECT_EQ(GlobalHandle(bytes), dib);
    const Picture picture = reference::FromDib(bytes, GlobalSize(dib));
    if (size)
        *size = GlobalSize(dib);
    // Undoes the lock above, because the library treats a block that is still locked differently
    // when it is given back. Freeing remains the caller's task.
    GlobalUnlock(dib);
    return picture;
}

struct Files {
    testkit::TempDir dir;
    // The space in the name also tries paths with spaces.
    std::string landscape = reference::MakeFourColourPcd(dir, "land scape.pcd", false);
    std::string portrait = reference::MakeFourColourPcd(dir, "portrait.pcd", true);
};

const Files& Fixtures()
{
    static const Files* files = new Files;
    return *files;
}

TEST(Library, ExportsItsTwentyCallsByNumberOnly)
{
    ByOrdinal api;
    ASSERT_NE(api.module, nullptr);
    for (int ordinal : kOrdinals)
        EXPECT_NE(api.Get<void()>(ordinal), nullptr) << ordinal;
    // Looks for the plain name and for the __stdcall form, whose 8 is the size of two 4-byte
    // arguments. Neither may be found.
    EXPECT_EQ(GetProcAddress(api.module, "PcdOpenImage"), nullptr);
    EXPECT_EQ(GetProcAddress(api.module, "PcdOpenImage@8"), nullptr);

    // This program links the import library as the layout program does: every import is a number.
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const testkit::JudgeResult dump
        = testkit::RunJudge("i686-w64-mingw32-objdump -p " + testkit::Quote(testkit::HostPath(self)));
    ASSERT_EQ(dump.exitCode, 0) << dump.output;
    std::istringstream lines(dump.output);
    std::string line;
    // Tells whether the current lines belong to this library's import table. Each "DLL Name:" line
    // switches it on or off, so imports from other libraries are not counted.
    bool inside = false;
    int imported = 0;
    while (std::getline(lines, line)) {
        if (line.find("DLL Name:") != std::string::npos)
            inside = line.find("pcdlib32.dll") != std::string::npos;
        else if (inside && line.find("<none>") != std::string::npos)
            ++imported;
        else if (inside && line.find("Pcd") != std::string::npos)
            ADD_FAILURE() << "imported by name: " << line;
    }
    // Without this the test would also pass if the dump had no entries for the library at all.
    EXPECT_GT(imported, 0);
}

TEST(Library, DecodesLikeImageMagickThroughItsOrdinals)
{
    ByOrdinal api;
    ASSERT_NE(api.open, nullptr);
    for (bool portrait : {false, true}) {
        const std::string& path = portrait ? Fixtures().portrait : Fixtures().landscape;
        HPCDIMAGE image = nullptr;
        ASSERT_EQ(api.open(path.c_str(), &image), PCD_OK);
        std::uint8_t info[PCD_IMAGE_INFO_SIZE];
        ASSERT_EQ(api.info(image, info), PCD_OK);
        int resolution = 0;
        ASSERT_EQ(api.getResolution(image, &resolution), PCD_OK);
        // A newly opened image starts at the first resolution without being told.
        EXPECT_EQ(resolution, 1);
        for (int wanted : {1, 2, 3}) {
            SCOPED_TRACE(path + " at " + std::to_string(wanted));
            ASSERT_EQ(api.setResolution(image, wanted), PCD_OK);
            PCDRECT rect {};
            ASSERT_EQ(api.rect(image, &rect), PCD_OK);
            ASSERT_EQ(api.format(image, PCD_FORMAT_RGB24), PCD_OK);
            HGLOBAL dib = nullptr;
            ASSERT_EQ(api.load(image, &rect, &dib), PCD_OK);
            const Picture ours = TakeDib(dib);
            EXPECT_EQ(api.free(dib), PCD_OK);
            const Picture theirs = reference::ImageMagickPicture(path, wanted);
            // The rectangle starts at 0, 0, so its right and bottom are the width and height of
            // the upright picture.
            EXPECT_EQ(ours.width, rect.right);
            EXPECT_EQ(ours.height, rect.bottom);
            EXPECT_EQ(reference::MismatchesAwayFromSeams(ours, theirs, 2, 4), 0);
        }
        // The 8-bit format does not depend on the display: this one has 24 bits.
        ASSERT_EQ(api.format(image, PCD_FORMAT_PALETTE8), PCD_OK);
        PCDRECT rect {};
        ASSERT_EQ(api.rect(image, &rect), PCD_OK);
        HGLOBAL dib = nullptr;
        ASSERT_EQ(api.load(image, &rect, &dib), PCD_OK);
        auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
        EXPECT_EQ(header->biBitCount, 8);
        EXPECT_EQ(header->biWidth, rect.right);
        GlobalUnlock(dib);
        EXPECT_EQ(api.free(dib), PCD_OK);
        EXPECT_EQ(api.close(image), PCD_OK);
    }
}

TEST(Library, FailsWithAStatusOnForeignShortAndMissingFiles)
{
    testkit::TempDir dir;
    const std::string text = dir.Write("notes.pcd", "not a picture\r\n");
    const std::string whole = testkit::ReadFile(Fixtures().landscape);
    // The cut at 0x20000 lies after the first pack, which ends at 0xB000, and within the second,
    // which ends at 0x2F800. The first resolution is whole and the higher ones are not.
    const std::string cut = dir.Write("cut.pcd", whole.substr(0, 0x20000));

    HPCDIMAGE image = nullptr;
    std::uint8_t info[PCD_IMAGE_INFO_SIZE];
    PCDRECT rect {0, 0, 192, 128};
    HGLOBAL dib = nullptr;
    ASSERT_EQ(PcdOpenImage(text.c_str(), &image), PCD_OK); // opening only opens
    EXPECT_EQ(PcdReadImageInfo(image, info), PCD_ERR_FORMAT);
    // The rectangle depends on the orientation in the file, so a foreign file already fails here,
    // before any load.
    EXPECT_EQ(PcdGetImageRect(image, &rect), PCD_ERR_FORMAT);
    EXPECT_EQ(PcdLoadImage(image, &rect, &dib), PCD_ERR_FORMAT);
    EXPECT_EQ(PcdCloseImage(image), PCD_OK);
    // A closed handle is recognised and refused, both for a second close and for any use such as
    // the next line's.
    EXPECT_EQ(PcdCloseImage(image), PCD_ERR_ARGUMENT);
    EXPECT_EQ(PcdReadImageInfo(image, info), PCD_ERR_ARGUMENT);

    ASSERT_EQ(PcdOpenImage(cut.c_str(), &image), PCD_OK);
    EXPECT_EQ(PcdReadImageInfo(image, info), PCD_OK);
    ASSERT_EQ(PcdGetImageRect(image, &rect), PCD_OK);
    ASSERT_EQ(PcdLoadImage(image, &rect, &dib), PCD_OK);
    EXPECT_EQ(PcdFreeDib(dib), PCD_OK);
    EXPECT_EQ(PcdSetResolution(image, 3), PCD_OK);
    // The rectangle needs the header alone, so it is given even though the picture data for this
    // resolution is missing.
    ASSERT_EQ(PcdGetImageRect(image, &rect), PCD_OK);
    // Set back to null so that the check after the failed load shows that no handle was handed
    // out.
    dib = nullptr;
    EXPECT_EQ(PcdLoadImage(image, &rect, &dib), PCD_ERR_READ);
    EXPECT_EQ(dib, nullptr);
    EXPECT_EQ(PcdLoadImage(image, nullptr, &dib), PCD_ERR_ARGUMENT);
    EXPECT_EQ(PcdCloseImage(image), PCD_OK);

    EXPECT_EQ(PcdOpenImage(dir.File("missing.pcd").c_str(), &image), PCD_ERR_OPEN);
    EXPECT_EQ(PcdOpenImage(nullptr, &image), PCD_ERR_ARGUMENT);
    EXPECT_EQ(PcdFreeDib(nullptr), PCD_ERR_ARGUMENT);
}

// A DIB given back is kept for the next load of its size: that load writes all of it, so nothing
// of the picture before shows. A block still locked, or not a block, is not kept.
TEST(Library, ReusesAGivenBackDibWholly)
{
    auto load = [](const std::string& path) {
        HPCDIMAGE image = nullptr;
        PCDRECT rect {};
        HGLOBAL dib = nullptr;
        EXPECT_EQ(PcdOpenImage(path.c_str(), &image), PCD_OK);
        EXPECT_EQ(PcdSetResolution(image, 3), PCD_OK);
        EXPECT_EQ(PcdGetImageRect(image, &rect), PCD_OK);
        EXPECT_EQ(PcdLoadImage(image, &rect, &dib), PCD_OK);
        // The image is closed before the DIB is returned: the block belongs to the caller and
        // outlives the image it came from.
        EXPECT_EQ(PcdCloseImage(image), PCD_OK);
        return dib;
    };
    // 768 x 512 and 512 x 768 at 24 bits take the same bytes.
    HGLOBAL first = load(Fixtures().landscape);
    // The pixels are copied out before the block is given back, to be compared later with what the
    // next load leaves in it.
    const Picture landscape = TakeDib(first);
    EXPECT_EQ(PcdFreeDib(first), PCD_OK);
    HGLOBAL reused = load(Fixtures().portrait);
    // Both sizes come to 768 * 512 * 3 bytes of pixels, with rows of 2304 and 1536 bytes that need
    // no padding, so the kept block fits the portrait and is handed out again.
    EXPECT_EQ(reused, first);
    // The kept block is now in use, so a second load of that size has to get one of its own. It
    // serves as the clean copy to compare the reused block with.
    HGLOBAL fresh = load(Fixtures().portrait);
    EXPECT_NE(fresh, reused);
    std::size_t reusedSize = 0, freshSize = 0;
    const Picture fromReused = TakeDib(reused, &reusedSize), fromFresh = TakeDib(fresh, &freshSize);
    EXPECT_EQ(reusedSize, freshSize);
    EXPECT_EQ(fromReused.width, 512);
    EXPECT_EQ(fromReused.rgb, fromFresh.rgb);
    EXPECT_NE(fromReused.rgb, landscape.rgb);
    // Locked when given back: freed, not kept.
    ASSERT_NE(GlobalLock(fresh), nullptr);
    // Given back before the unlocked block, so the next load shows which of the two the library
    // held on to.
    EXPECT_EQ(PcdFreeDib(fresh), PCD_OK);
    EXPECT_EQ(PcdFreeDib(reused), PCD_OK);
    HGLOBAL again = load(Fixtures().portrait);
    EXPECT_EQ(again, reused);
    EXPECT_EQ(PcdFreeDib(again), PCD_OK);
}

struct Seen {
    // The last position starts at -1, so that a first position of 0 passes the check that
    // positions do not go back.
    int calls = 0, first = -1, last = -1, range = -1;
    bool steady = true;
};

void PCDAPI Count(int position, int range, void* data)
{
    Seen& seen = *static_cast<Seen*>(data);
    if (seen.calls++ == 0) {
        seen.first = position;
        seen.range = range;
    }
    // Folds the checks of all calls into one flag: the same range each time, no step back, nothing
    // past the range. It has to run before the last position is updated, or each position would be
    // compared with itself.
    seen.steady = seen.steady && range == seen.range && position >= seen.last && position <= range;
    seen.last = position;
}

TEST(Library, ReportsProgressThroughAStdcallCallback)
{
    HPCDIMAGE image = nullptr;
    ASSERT_EQ(PcdOpenImage(Fixtures().portrait.c_str(), &image), PCD_OK);
    Seen seen;
    // The image holds the address of this local, so it has to live until the load is done.
    ASSERT_EQ(PcdSetProgress(image, Count, &seen), PCD_OK);
    ASSERT_EQ(PcdSetResolution(image, 4), PCD_OK);
    PCDRECT rect {};
    ASSERT_EQ(PcdGetImageRect(image, &rect), PCD_OK);
    // Twice the third resolution of the portrait, 512 x 768.
    EXPECT_EQ(rect.right, 1024);
    EXPECT_EQ(rect.bottom, 1536);
    HGLOBAL dib = nullptr;
    ASSERT_EQ(PcdLoadImage(image, &rect, &dib), PCD_OK);
    EXPECT_EQ(PcdFreeDib(dib), PCD_OK);
    EXPECT_GT(seen.calls, 10);
    EXPECT_EQ(seen.first, 0);
    EXPECT_EQ(seen.last, seen.range);
    EXPECT_LT(seen.range, 32768);
    EXPECT_TRUE(seen.steady);
    EXPECT_EQ(PcdCloseImage(image), PCD_OK);
}

TEST(Library, ReadsADiscsInformationAndOverview)
{
    testkit::TempDir dir;
    const std::string land = testkit::ReadFile(Fixtures().landscape);
    const std::string port = testkit::ReadFile(Fixtures().portrait);
    std::string overview(0x2800, '\0');
    overview.replace(0, 7, "PCD_OPA");
    // The count is two bytes, high byte first; the high one at 10 stays zero.
    overview[11] = 2;
    overview[12] = land[0xE02];
    overview[13] = port[0xE02];
    // Only the first pack of each image file goes in, the 0x9000 bytes from 0x2000 on.
    overview += land.substr(0x2000, 0x9000) + port.substr(0x2000, 0x9000);
    const std::string overviewPath = dir.Write("overview.pcd", overview);
    // The lengths are given because both literals hold zero bytes. The second has four bytes of
    // time, four left at zero and the count 2, high byte first.
    const std::string infoPath = dir.Write("INFO.PCD",
        std::string("PHOTO_CD\x01\x00", 10) + "PCD123456789" + std::string("\x38\x6D\x43\x80\0\0\0\0\0\x02", 10)
            + std::string(2016, '\0'));

    PCDDISCINFO disc {};
    ASSERT_EQ(PcdReadDiscInfo(infoPath.c_str(), &disc), PCD_OK);
    EXPECT_EQ(std::string(disc.serial, 12), "PCD123456789");
    EXPECT_EQ(disc.created, 946684800u);
    EXPECT_EQ(disc.imageCount, 2);
    // Each kind of file is offered to the other kind's call, and the signature has to tell them
    // apart.
    EXPECT_EQ(PcdReadDiscInfo(overviewPath.c_str(), &disc), PCD_ERR_FORMAT);

    HPCDOVERVIEW handle = nullptr;
    EXPECT_EQ(PcdOpenOverview(infoPath.c_str(), &handle), PCD_ERR_FORMAT);
    ASSERT_EQ(PcdOpenOverview(overviewPath.c_str(), &handle), PCD_OK);
    unsigned short selected = 0;
    ASSERT_EQ(PcdGetOverviewImage(handle, &selected), PCD_OK);
    EXPECT_EQ(selected, 1);
    ASSERT_EQ(PcdSelectOverviewImage(handle, 2), PCD_OK);
    // The refused number must leave picture 2 selected, as the portrait rectangle below confirms.
    EXPECT_EQ(PcdSelectOverviewImage(handle, 3), PCD_ERR_ARGUMENT);
    int resolution = -1;
    ASSERT_EQ(PcdGetOverviewResolution(handle, &resolution), PCD_OK);
    // The small size is the one an overview starts with, so the portrait's 128 x 192 is given as
    // 64 x 96.
    EXPECT_EQ(resolution, PCD_OVERVIEW_SMALL);
    PCDRECT rect {};
    ASSERT_EQ(PcdGetOverviewRect(handle, &rect), PCD_OK);
    EXPECT_EQ(rect.right, 64);
    EXPECT_EQ(rect.bottom, 96);
    ASSERT_EQ(PcdSetOverviewResolution(handle, PCD_OVERVIEW_LARGE), PCD_OK);
    ASSERT_EQ(PcdSetOverviewFormat(handle, PCD_FORMAT_RGB24), PCD_OK);
    HGLOBAL dib = nullptr;
    ASSERT_EQ(PcdLoadOverviewImage(handle, &dib), PCD_OK);
    const Picture thumb = TakeDib(dib);
    EXPECT_EQ(PcdFreeDib(dib), PCD_OK);
    EXPECT_EQ(PcdCloseOverview(handle), PCD_OK);
    // As with images, a closed overview handle is refused.
    EXPECT_EQ(PcdGetOverviewImage(handle, &selected), PCD_ERR_ARGUMENT);

    // The same pack as the image file's first resolution, so ImageMagick's reading of that holds.
    EXPECT_EQ(
        reference::MismatchesAwayFromSeams(thumb, reference::ImageMagickPicture(Fixtures().portrait, 1), 2, 4), 0);
}

} // namespace
