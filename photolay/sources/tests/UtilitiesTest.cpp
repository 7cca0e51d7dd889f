// The small helpers: labels, character offsets, the temporary folder, the disc-present test with
// and without a drive object, the sunken frame, and deleting a registry tree.
#include "sources/DiscUtilities.h"

#include <cdrom/cdrom_cl.h>
#include <classlib/CDC.h>
#include <optidrv/Tray.h>
#include <testkit/HostPath.h>
#include <testkit/TempDir.h>

#include <vector>

#include <gtest/gtest.h>
#include <testkit/ScratchKey.h>

TEST(Utilities, LabelsOffsetsAndTheTemporaryFolder)
{
    // The name is cut to 6 characters, then come "_" and four hex digits: 11 in all, the longest
    // volume label FAT allows.
    EXPECT_EQ(MakeVolumeLabel("VELTRIX", 0x1A2B).Str(), "VELTRI_1A2B");
    // A short name is not padded, and only the low 16 bits of the number are used: 0x12345 gives
    // 2345.
    EXPECT_EQ(MakeVolumeLabel("AB", 0x12345).Str(), "AB_2345");
    EXPECT_EQ(CharOffset("ABC", 2), 2);
    // An offset past the end stops at the string's length.
    EXPECT_EQ(CharOffset("ABC", 9), 3);
    const CString temp = GetTempFolder();
    // Must stop the test when it fails, since the next check indexes the last character.
    ASSERT_FALSE(temp.IsEmpty());
    EXPECT_EQ(temp[temp.GetLength() - 1], '\\');
    EXPECT_FALSE(IsRemovableOrCdrom(nullptr));
    EXPECT_FALSE(IsRemovableOrCdrom(""));
}

TEST(Utilities, DiscPresentWithTheCheckSkippedEvenOnAHardDisc)
{
    // Drives count from 0 for A, so 2 is drive C.
    const int c = 2;
    // The precondition for both checks below: with a CD-ROM drive at C they would prove nothing
    // about a hard disc.
    ASSERT_FALSE(IsCdromDrive(c));
    EXPECT_TRUE(IsDiscPresent(c, nullptr, TRUE));
    EXPECT_FALSE(IsDiscPresent(c, nullptr, FALSE));
}

TEST(Utilities, DeleteKeyTreeRemovesEveryLevel)
{
    testkit::ScratchKey scratch;
    const std::string base = scratch.Path() + "\\Type";
    // A chain, a branch inside it and a single key: RegCreateKeyA makes the levels between, so A
    // has two sub-keys and B has one. Deletion must work from the leaves up, because RegDeleteKey
    // refuses a key that still has sub-keys.
    for (const char* sub : {"\\A\\B\\C", "\\A\\D", "\\E"}) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, (base + sub).c_str(), &k), ERROR_SUCCESS);
        RegSetValueExA(k, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
        // Closed before the deletion, since a deleted key lasts until its last handle is closed.
        RegCloseKey(k);
    }
    DeleteKeyTree(HKEY_CURRENT_USER, base.c_str());
    HKEY k = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, base.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
    DeleteKeyTree(HKEY_CURRENT_USER, base.c_str()); // a missing key is no fault
}

TEST(Utilities, SunkenFrameLiesJustOutsideTheRectangle)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info {};
    // 24 bits per pixel, so that GetPixel gives back colours unchanged; the 1 x 1 monochrome
    // bitmap of a new memory DC could not.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 20, 20, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // White first, so that the black inner line of the frame can be told from the background.
    PatBlt(dc, 0, 0, 20, 20, WHITENESS);
    // Right and bottom are exclusive: the rectangle covers 5 to 14, so the frame's lines there lie
    // at 15 and 16. The samples use row or column 10 to keep clear of the corners.
    const RECT r {5, 5, 15, 15};
    DrawSunkenFrame(CDC::FromHandle(dc), r);
    EXPECT_EQ(GetPixel(dc, 3, 10), GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF); // left - 2
    EXPECT_EQ(GetPixel(dc, 4, 10), RGB(0, 0, 0)); // left - 1
    EXPECT_EQ(GetPixel(dc, 10, 4), RGB(0, 0, 0)); // top - 1
    EXPECT_EQ(GetPixel(dc, 16, 10), GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF); // right + 1
    EXPECT_EQ(GetPixel(dc, 10, 16), GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF); // bottom + 1
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255)); // the inside untouched
    DrawSunkenFrame(nullptr, r); // no device context: nothing
    // The bitmap must leave the DC first, as DeleteObject fails on one that is still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

namespace {

// A drive object that lists letters and media states as a test tells it.
struct ListedDrives : cdrom_cl {
    std::vector<std::pair<char, uint16_t>> drives; // letter and media status, listing 1 first
    int selected = 0;
    int GetDriveCount() override { return int(drives.size()); }
    // Listings count from 1; a number out of range gives 0 as the letter.
    char GetDriveLetter(uint16_t n) override { return n >= 1 && n <= drives.size() ? drives[n - 1u].first : 0; }
    int SelectDrive(uint16_t n) override
    {
        // GetMediaStatus reads the entry chosen here, so a valid SelectDrive has to come before
        // it.
        selected = n;
        return 0;
    }
    int ReleaseDrive() override { return 0; }
    int GetMediaStatus(uint16_t* status, int* audio) override
    {
        *status = drives[std::size_t(selected - 1)].second;
        *audio = 0;
        return 0;
    }
};

} // namespace

TEST(Utilities, DiscPresentAsTheDriveObjectSeesIt)
{
    constexpr char kLetter = 'N';
    testkit::TempDir disc;
    disc.Write("README.TXT", "a disc");
    std::string error;
    // Makes the folder appear as a CD-ROM drive under this letter; without it the checks below
    // have no drive to test.
    ASSERT_TRUE(optidrv::DefineCdromLetter(kLetter, testkit::HostPath(disc.Path()), &error)) << error;
    const int drive = kLetter - 'A';
    ASSERT_TRUE(IsCdromDrive(drive));
    EXPECT_TRUE(IsDiscPresent(drive, nullptr, FALSE)); // the volume can be read
    constexpr uint16_t disc_in = kMediaPresent, none = kMediaNone;
    // With a drive object its listing decides, not the readable volume: the empty list gives FALSE
    // for the very drive that passed above. Letters match in either case, as 'n' shows.
    const struct {
        std::vector<std::pair<char, uint16_t>> drives;
        BOOL present;
    } cases[] = {
        {{}, FALSE},
        {{{'n', disc_in}}, TRUE},
        {{{'N', none}}, FALSE},
        {{{'N', none}, {'N', disc_in}}, TRUE}, // a letter listed twice: the last listing decides
        {{{'N', disc_in}, {'N', none}}, FALSE},
        {{{'M', disc_in}}, FALSE},
    };
    for (const auto& c : cases) {
        // A new object for each case, so that no selection carries over.
        ListedDrives drives;
        drives.drives = c.drives;
        EXPECT_EQ(IsDiscPresent(drive, &drives, FALSE), c.present) << c.drives.size();
    }
}
