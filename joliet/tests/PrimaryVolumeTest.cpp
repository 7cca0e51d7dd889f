// The primary volume beside the Joliet one: what a reader without Joliet sees, and where its
// blocks lie for every block size and session start.
#include "volume/PrimaryVolume.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include "volbuild/VolumeDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

using namespace joliet;
using volbuild::GetLe32;

namespace {

// These tests build the primary volume in memory through WritePrimaryVolume, then check it in two
// ways. The first test writes the image to disk and lets isoinfo, xorriso and isovfy read it; the
// others compare bytes at fixed offsets. MemoryImage stands for the output file: it grows on
// demand, zero-fills gaps and refuses a write that would end past failFrom, storing none of it.
// The tests start from the same Settings and change only the fields they are about.
class MemoryImage : public volbuild::ImageFile {
public:
    bool WriteAt(uint64_t offset, const void* bytes, size_t n) override
    {
        if (offset + n > failFrom)
            return false;
        if (data.size() < offset + n)
            data.resize(offset + n);
        std::memcpy(data.data() + offset, bytes, n);
        return true;
    }
    // Reading back fails, so the writer has to succeed without relying on bytes it wrote earlier.
    bool ReadAt(uint64_t, void*, size_t) override { return false; }
    std::vector<uint8_t> data;
    uint64_t failFrom = ~uint64_t(0);
};

// The text the plug-in's strings give the file, as the host hands it over.
const char kReadmeText[] = "Please Note: This disc contains data formatted with the Microsoft Joliet File System and "
                           "can only be read by operating systems that support the Microsoft Joliet File System.";

PrimaryVolumeSettings Settings()
{
    PrimaryVolumeSettings s;
    s.readmeName = "README.TXT";
    s.readmeText = kReadmeText;
    s.volumeLabel = "MYDISC";
    s.publisherId = "PUBLISHER";
    // Sectors 0 to 22: the descriptor lies at 16, the two path tables at 19 and 20, the root
    // directory at 21 and the readme at 22.
    s.volumeSpaceSize = 23;
    // A fixed time keeps the image independent of the clock.
    s.now = 1700000000;
    return s;
}

// A terminator right after the primary descriptor, so that readers see this volume alone.
void Terminate(MemoryImage& image, bool xa)
{
    std::vector<uint8_t> sector(volbuild::kSectorBytes);
    volbuild::FormatIsoTermVd term(sector.data());
    term.Format();
    // Sector 17 lies inside the image already written, so this replaces bytes without changing the
    // size.
    image.WriteAt(volbuild::GetActualFileByteCount(17 * 2048, xa), sector.data(), sector.size());
}

} // namespace

TEST(PrimaryVolume, ReadersWithoutJolietSeeOnlyTheReadme)
{
    MemoryImage image;
    ASSERT_EQ(WritePrimaryVolume(image, Settings()), kResultOk);
    Terminate(image, false);
    ASSERT_EQ(image.data.size(), 23u * 2048);

    testkit::TempDir dir;
    const std::string iso = dir.File("primary.iso");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tools open it.
    std::ofstream(iso, std::ios::binary).write(reinterpret_cast<const char*>(image.data.data()), image.data.size());
    const std::string host = testkit::Quote(testkit::HostPath(iso));

    const auto listing = testkit::RunJudge("isoinfo -l -i " + host);
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    EXPECT_NE(listing.output.find("173"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("README.TXT;1"), std::string::npos) << listing.output;
    const auto find = testkit::RunJudge("xorriso -indev " + host + " -find / -type f 2>/dev/null");
    // Error output is discarded so that the whole output can be compared: one line means the
    // readme is the sole file.
    EXPECT_EQ(find.output, "'/README.TXT'\n");
    const auto label = testkit::RunJudge("isoinfo -d -i " + host);
    EXPECT_NE(label.output.find("Volume id: MYDISC"), std::string::npos) << label.output;
    const auto verify = testkit::RunJudge("isovfy " + host);
    EXPECT_NE(verify.output.find("No errors found"), std::string::npos) << verify.output;

    const std::string out = dir.File("out");
    ASSERT_EQ(testkit::RunJudge("xorriso -osirrox on -indev " + host + " -extract / "
                  + testkit::Quote(testkit::HostPath(out)) + " 2>&1")
                  .exitCode,
        0);
    // Comparing the whole file also proves the recorded length, since sector padding would show up
    // as extra bytes.
    EXPECT_EQ(testkit::ReadFile(out + "/README.TXT"), kReadmeText);
}

TEST(PrimaryVolume, BlocksFollowBlockSizeAndSessionStart)
{
    struct Case {
        uint32_t blockSize, start;
        PrimaryVolumeBlocks expected;
    } cases[] = {
        {2048, 0, {19, 20, 21, 22}},
        {512, 1000, {4076, 4080, 4084, 4088}},
        {1024, 10, {58, 60, 62, 64}},
    };
    for (const Case& c : cases) {
        PrimaryVolumeSettings s = Settings();
        s.blockSize = c.blockSize;
        s.startLBN = c.start;
        MemoryImage image;
        ASSERT_EQ(WritePrimaryVolume(image, s), kResultOk);
        // Offsets within the image ignore the session start; only the recorded block numbers
        // include it.
        const uint8_t* pvd = &image.data[16 * 2048];
        EXPECT_EQ(GetLe32(pvd + 140), c.expected.typeL) << c.blockSize;
        EXPECT_EQ(volbuild::GetBe32(pvd + 148), c.expected.typeM) << c.blockSize;
        EXPECT_EQ(GetLe32(pvd + 156 + 2), c.expected.root) << c.blockSize;
        EXPECT_EQ(volbuild::GetLe16(pvd + 128), c.blockSize);
        const uint8_t* root = &image.data[21 * 2048];
        // The "." and ".." records take 34 bytes each, so the third record starts at 68.
        const uint8_t* readme = root + 68;
        EXPECT_EQ(GetLe32(readme + 2), c.expected.readme) << c.blockSize;
        EXPECT_EQ(GetLe32(readme + 10), 173u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(readme + 33), readme[32]), "README.TXT;1");
    }
}

TEST(PrimaryVolume, XaSectorsCarrySubheaders)
{
    PrimaryVolumeSettings s = Settings();
    s.xa = true;
    MemoryImage image;
    ASSERT_EQ(WritePrimaryVolume(image, s), kResultOk);
    ASSERT_EQ(image.data.size(), 23u * 2056);
    const uint8_t readmeHeader[8] = {0, 0, 0x89, 0, 0, 0, 0x89, 0};
    // An XA sector is 8 subheader bytes plus 2048 of data, so sector 22 starts at 22 * 2056 =
    // 45232 and its text 8 bytes later.
    EXPECT_EQ(std::memcmp(&image.data[45232], readmeHeader, 8), 0);
    EXPECT_EQ(std::memcmp(&image.data[45240], kReadmeText, 173), 0);
    EXPECT_EQ(image.data[16 * 2056 + 2], 0x09);
    EXPECT_EQ(std::string(&image.data[16 * 2056 + 8 + 1024], &image.data[16 * 2056 + 8 + 1032]), "CD-XA001");
    const uint8_t* root = &image.data[21 * 2056 + 8];
    EXPECT_EQ(root[0], 48); // "." with the XA extension
    // Here "." and ".." take 34 + 14 = 48 bytes each. The third record adds a pad byte because 33
    // + 12 is odd, giving 60.
    EXPECT_EQ(root[48 + 48], 33 + 12 + 1 + 14); // README.TXT;1 with it
}

TEST(PrimaryVolume, AFailedWriteGivesTwelve)
{
    // The limits fall before everything, inside the first path table, at the descriptor and inside
    // the readme text, so a failure at each stage has to reach the caller.
    for (uint64_t failFrom : {uint64_t(0), uint64_t(19 * 2048 + 4), uint64_t(16 * 2048), uint64_t(22 * 2048 + 100)}) {
        MemoryImage image;
        image.failFrom = failFrom;
        EXPECT_EQ(WritePrimaryVolume(image, Settings()), kResultTempWriteFailed) << failFrom;
    }
}
