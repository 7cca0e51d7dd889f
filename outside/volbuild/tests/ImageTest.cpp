// A small ISO 9660 volume assembled from the formatters and writers alone, opened by outside
// readers: this proves the layout, independent of any file system built on top of it.
#include "MemoryImage.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include "volbuild/DirFile.h"
#include "volbuild/PtFile.h"
#include "volbuild/RecordFormat.h"
#include "volbuild/VolumeDescriptor.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace volbuild;

namespace {

const std::string kHello = "Hello from a plain ISO 9660 volume.\n";
const std::string kInner(5000, 'i'); // three sectors

// Gives each entry the same date, 15 June 2020, which ExpectReadersAgree looks for in a listing.
// An empty name makes the self entry and "\1" the parent entry.
CDDirRecord Entry(const std::string& name, uint32_t lbn, uint32_t length, bool dir)
{
    CDDirRecord r;
    IsoDirRec().SetFileId(r, name);
    r.extentLBN = lbn;
    r.dataLength = length;
    r.time = {2020, 6, 15, 10, 20, 30, 0};
    r.flags.SetSubdir(dir);
    return r;
}

// Session sectors: 16 primary descriptor, 17 terminator, 18 and 19 path tables, 20 root,
// 21 SUB, 22 HELLO.TXT, 23 to 25 INNER.TXT.
bool BuildVolume(ImageFile& image, bool xa)
{
    CDPtRecord root;
    root.extentLBN = 20;
    CDPtRecord sub;
    sub.extentLBN = 21;
    TypeL_IsoPtRec().SetDirId(sub, "SUB");
    // The root's identifier takes one byte and SUB three. With 8 fixed bytes and padding to an
    // even length, that makes 10 + 12 = 22.
    const uint32_t tableSize = uint32_t(CDPtRecord::GetPtRecordSize(1) + CDPtRecord::GetPtRecordSize(3));
    CDPtFileOnDisk typeL(image, 18 * 2048, xa, false, tableSize), typeM(image, 19 * 2048, xa, true, tableSize);
    // A path table lists directories by level, so the root comes first.
    typeL << root << sub;
    typeM << root << sub;

    CDDirFileOnDisk dirs(image, 20 * 2048, xa);
    dirs.StartNewDirFile(2048);
    // Each directory opens with its self and parent entries. The root is its own parent, so both
    // point to sector 20.
    dirs << Entry("", 20, 2048, true) << Entry("\1", 20, 2048, true);
    // ISO 9660 wants the names in ascending order, HELLO.TXT before SUB.
    dirs << Entry("HELLO.TXT;1", 22, uint32_t(kHello.size()), false) << Entry("SUB", 21, 2048, true);
    // Starting this extent flushes the root's. It has to land in sector 21, where the path tables
    // and the root's SUB entry point.
    dirs.StartNewDirFile(2048);
    dirs << Entry("", 21, 2048, true) << Entry("\1", 20, 2048, true);
    dirs << Entry("INNER.TXT;1", 23, uint32_t(kInner.size()), false);
    // No further extent follows to push the SUB sector out, so it is flushed here.
    dirs.Flush();

    std::vector<uint8_t> sector(kSectorBytes);
    CDIsoPrimaryVd vd;
    vd.volumeId = "VOLBUILD_TEST";
    // Counts sectors 0 to 25, including the 16 ahead of the descriptors.
    vd.volumeSpaceSize = 26;
    vd.pathTableSize = tableSize;
    vd.typeLTable = 18;
    vd.typeMTable = 19;
    vd.root = Entry("", 20, 2048, true);
    vd.creation = vd.modification = CDVdDate::FromTime(1600000000);
    vd.xa = xa;
    FormatIsoPrimeVd primary(sector.data());
    primary << vd;
    bool ok = primary.Ok() && (!xa || WriteXaSubheader(image, 16, submode::kDescriptor))
        && image.WriteAt(GetActualFileByteCount(16 * 2048, xa), sector.data(), kSectorBytes);
    // Both descriptors share one buffer, so the primary must be in the image before Format clears
    // it.
    FormatIsoTermVd term(sector.data());
    ok = ok && term.Format() && (!xa || WriteXaSubheader(image, 17, submode::kLast))
        && image.WriteAt(GetActualFileByteCount(17 * 2048, xa), sector.data(), kSectorBytes);

    // File data and the zero tail up to the volume's end.
    std::string data(6 * 2048, '\0');
    // HELLO.TXT fills the start of sector 22. INNER.TXT begins at byte 2048, sector 23, and its
    // 5000 bytes leave 3 * 2048 - 5000 = 1144 zeros in its third sector.
    data.replace(0, kHello.size(), kHello);
    data.replace(2048, kInner.size(), kInner);
    for (uint32_t s = 22; s < 26 && ok; ++s) {
        ok = (!xa || WriteXaSubheader(image, s, submode::kData))
            && image.WriteAt(GetActualFileByteCount(s * 2048, xa), data.data() + (s - 22) * 2048, kSectorBytes);
    }
    return ok && typeL.IsComplete() && typeM.IsComplete() && dirs.Good();
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Isoinfo has to list the files, isovfy to find no errors and xorriso to extract both files byte
// for byte. A failed ASSERT ends only this helper and not the test that called it.
void ExpectReadersAgree(const std::string& iso, const testkit::TempDir& dir)
{
    using testkit::HostPath;
    using testkit::Quote;
    const std::string hostIso = Quote(HostPath(iso));
    const auto listing = testkit::RunJudge("isoinfo -l -i " + hostIso);
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    EXPECT_NE(listing.output.find("HELLO.TXT;1"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("Directory listing of /SUB/"), std::string::npos) << listing.output;
    const auto verify = testkit::RunJudge("isovfy " + hostIso);
    EXPECT_EQ(verify.exitCode, 0) << verify.output;
    EXPECT_NE(verify.output.find("No errors found"), std::string::npos) << verify.output;

    const std::string out = dir.File("out");
    // By default xorriso refuses to write into the host's file system; -osirrox on permits the
    // extraction.
    const auto extract = testkit::RunJudge(
        "TZ=UTC xorriso -osirrox on -indev " + hostIso + " -extract / " + Quote(HostPath(out)) + " 2>&1");
    ASSERT_EQ(extract.exitCode, 0) << extract.output;
    EXPECT_EQ(testkit::ReadFile(out + "/HELLO.TXT"), kHello);
    EXPECT_EQ(testkit::ReadFile(out + "/SUB/INNER.TXT"), kInner);
    // A fixed time zone keeps the listed day the same on every machine.
    const auto times = testkit::RunJudge("TZ=UTC xorriso -indev " + hostIso + " -lsl /SUB 2>&1");
    EXPECT_NE(times.output.find("Jun 15"), std::string::npos) << times.output;
}

} // namespace

TEST(Image, Mode1VolumeOpensInOutsideReaders)
{
    testkit::TempDir dir;
    const std::string iso = dir.File("plain.iso");
    StdioImageFile image;
    ASSERT_TRUE(image.Open(iso, true));
    ASSERT_TRUE(BuildVolume(image, false));
    // Closing first gets buffered writes into the file before other programs open it.
    ASSERT_TRUE(image.Close());
    ExpectReadersAgree(iso, dir);
}

// The readers get plain 2048-byte sectors, so the subheaders are removed first; what is left has
// to pass the same checks as the Mode 1 volume.
TEST(Image, XaVolumeIsTheSameOnceSubheadersAreStripped)
{
    MemoryImage image;
    ASSERT_TRUE(BuildVolume(image, true));
    // Each sector takes 8 subheader bytes and 2048 user bytes. Sectors 0 to 15 are not written by
    // BuildVolume but still count in the size.
    ASSERT_EQ(image.data.size(), 26u * 2056);
    std::vector<uint8_t> stripped;
    // Keeps bytes 8 to 2055 of each sector: for sector 16, that is 32904 up to but not including
    // 34952.
    for (size_t s = 0; s < 26; ++s)
        stripped.insert(stripped.end(), image.data.begin() + s * 2056 + 8, image.data.begin() + (s + 1) * 2056);
    // Byte 2 of a subheader is the submode. The primary descriptor was written with kDescriptor
    // and the terminator with kLast, and the expected values differ in the top bit.
    EXPECT_EQ(image.data[16 * 2056 + 2], 0x09);
    EXPECT_EQ(image.data[17 * 2056 + 2], 0x89);
    testkit::TempDir dir;
    const std::string iso = dir.File("xa.iso");
    WriteAll(iso, stripped);
    ExpectReadersAgree(iso, dir);
}
