// Reading sessions back: images made by genisoimage are read as isoinfo reads them, and damaged
// structures are refused without a hang or a read outside what the disc holds.
#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include "volbuild/DiscReader.h"
#include "volbuild/VolumeDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace volbuild;

namespace {

class BytesSource : public SectorSource {
public:
    explicit BytesSource(std::string bytes)
        : data(std::move(bytes))
    {
    }
    bool ReadSector(uint32_t lbn, uint8_t* out) override
    {
        const uint64_t at = uint64_t(lbn) * 2048;
        if (at + 2048 > data.size())
            return false;
        std::memcpy(out, data.data() + at, 2048);
        return true;
    }
    std::string data;
};

bool IsJoliet(const uint8_t* s)
{
    return s[0] == 2 && s[88] == 0x25 && s[89] == 0x2F && s[90] == 0x45;
}

// ASCII names from UCS-2 big-endian identifiers.
std::string Narrow(const std::string& ucs2)
{
    std::string out;
    for (size_t i = 1; i < ucs2.size(); i += 2)
        out.push_back(ucs2[i]);
    return out;
}

struct Session {
    BytesSource disc {""};
    uint8_t svd[2048] = {};
    uint32_t bs = 0;
};

// A Joliet image of three directories and a few files, made by genisoimage.
std::string MakeImage()
{
    testkit::TempDir dir;
    dir.Write("tree/Alpha/one.txt", "");
    dir.Write("tree/Alpha/Beta/two.txt", "two");
    dir.Write("tree/readme", "read me");
    const std::string iso = dir.File("g.iso");
    const auto made = testkit::RunJudge("mkdir -p " + testkit::Quote(testkit::HostPath(dir.File("tree/Gamma")))
        + " && genisoimage -quiet -J -o " + testkit::Quote(testkit::HostPath(iso)) + " "
        + testkit::Quote(testkit::HostPath(dir.File("tree"))));
    EXPECT_EQ(made.exitCode, 0) << made.output;
    return testkit::ReadFile(iso);
}

void Open(Session& s, std::string bytes)
{
    s.disc.data = std::move(bytes);
    ASSERT_TRUE(VdFromCD::Find(s.disc, 0, IsJoliet, s.svd));
    s.bs = GetLe16(s.svd + 128);
}

} // namespace

TEST(Reader, ReadsAForeignJolietSession)
{
    Session s;
    Open(s, MakeImage());
    ASSERT_EQ(s.bs, 2048u);
    std::vector<CDPtRecord> table;
    ASSERT_TRUE(PathTableFromCD::Read(s.disc, GetLe32(s.svd + 140), s.bs, GetLe32(s.svd + 132), false, table));
    std::vector<CDPtRecord> typeM;
    ASSERT_TRUE(PathTableFromCD::Read(s.disc, GetBe32(s.svd + 148), s.bs, GetLe32(s.svd + 132), true, typeM));
    ASSERT_EQ(table.size(), 4u); // root, Alpha, Gamma, Beta
    ASSERT_EQ(typeM.size(), 4u);
    EXPECT_EQ(Narrow(table[1].dirId), "Alpha");
    EXPECT_EQ(Narrow(table[3].dirId), "Beta");
    EXPECT_EQ(table[3].parent, 2);
    EXPECT_EQ(typeM[3].extentLBN, table[3].extentLBN);

    CDDirRecord root;
    ASSERT_TRUE(root.Read(s.svd + 156, 34));
    std::vector<std::string> names;
    ASSERT_TRUE(DirFileFromCD::Read(s.disc, root.extentLBN, s.bs, root.dataLength, [&](const CDDirRecord& r) {
        names.push_back(r.fileId.size() < 2 ? std::string(1, char('0' + r.fileId[0])) : Narrow(r.fileId));
        return true;
    }));
    EXPECT_EQ(names, (std::vector<std::string> {"0", "1", "Alpha", "Gamma", "readme"}));
}

TEST(Reader, ADirectoryOfUnroundedLengthKeepsItsLastSector)
{
    Session s;
    Open(s, MakeImage());
    CDDirRecord root;
    ASSERT_TRUE(root.Read(s.svd + 156, 34));
    int records = 0;
    ASSERT_TRUE(DirFileFromCD::Read(s.disc, root.extentLBN, s.bs, 100, [&](const CDDirRecord&) { return ++records; }));
    EXPECT_EQ(records, 5);
}

TEST(Reader, DamagedStructuresAreRefused)
{
    const std::string good = MakeImage();
    Session s;
    Open(s, good);
    const uint32_t tableLbn = GetLe32(s.svd + 140), tableSize = GetLe32(s.svd + 132);
    CDDirRecord root;
    ASSERT_TRUE(root.Read(s.svd + 156, 34));
    const size_t table = size_t(tableLbn) * 2048, dir = size_t(root.extentLBN) * 2048;
    std::vector<CDPtRecord> out;
    auto ok = [](const CDDirRecord&) { return true; };

    // The second record names itself as parent: a loop.
    BytesSource loop(good);
    const size_t second = table + CDPtRecord::GetPtRecordSize(1);
    loop.data[second + 6] = 2;
    EXPECT_FALSE(PathTableFromCD::Read(loop, tableLbn, 2048, tableSize, false, out));
    // A parent number beyond every record.
    loop.data[second + 6] = 9;
    EXPECT_FALSE(PathTableFromCD::Read(loop, tableLbn, 2048, tableSize, false, out));
    // A record that runs past the table's size.
    BytesSource overlong(good);
    overlong.data[second] = 200;
    EXPECT_FALSE(PathTableFromCD::Read(overlong, tableLbn, 2048, tableSize, false, out));
    // Block sizes other than 512, 1024 and 2048.
    for (uint32_t bs : {0u, 1u, 4096u, 2047u}) {
        EXPECT_FALSE(PathTableFromCD::Read(s.disc, tableLbn, bs, tableSize, false, out)) << bs;
        EXPECT_FALSE(DirFileFromCD::Read(s.disc, root.extentLBN, bs, 2048, ok)) << bs;
    }
    // A directory record that crosses its sector, and one whose identifier passes its record.
    BytesSource crossing(good);
    for (size_t at = 68; at <= 2040; at += 34) // copies of "." up to one that starts at 2040
        crossing.data.replace(dir + at, 34, good, dir, 34);
    EXPECT_FALSE(DirFileFromCD::Read(crossing, root.extentLBN, 2048, 2048, ok));
    BytesSource badId(good);
    badId.data[dir + 68 + 32] = 200;
    EXPECT_FALSE(DirFileFromCD::Read(badId, root.extentLBN, 2048, 2048, ok));
    // A truncated image: the directory's sector is not there.
    BytesSource truncated(good.substr(0, dir));
    EXPECT_FALSE(DirFileFromCD::Read(truncated, root.extentLBN, 2048, 2048, ok));
    // A descriptor set without a Joliet descriptor, or without any descriptors.
    uint8_t svd[2048];
    BytesSource plain(good);
    plain.data[17 * 2048 + 90] = 0x41;
    EXPECT_FALSE(VdFromCD::Find(plain, 0, IsJoliet, svd));
    EXPECT_FALSE(VdFromCD::Find(truncated, 100, IsJoliet, svd));
}
