// A whole session written by the primary and Joliet volume writers over a planned tree, with the
// files put at their blocks, opened by outside readers and compared with the tree in bytes.
#include "volume/JolietVolume.h"
#include "generation/Sizing.h"
#include "names/JolietFileName.h"
#include "volume/PrimaryVolume.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include "volbuild/DirRecord.h"
#include "volbuild/PtRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

using namespace joliet;
using testkit::HostPath;
using testkit::Quote;

namespace {

// One type serves for both kinds of entry. Plan fills in planned for directories and lbn for files
// after the tree is built, and TreeWalk and Record read them back from the same nodes.
struct Node {
    std::string name;
    bool dir = false;
    std::string data;
    std::vector<Node> children;
    JolietDirectory planned; // directories
    uint32_t lbn = 0; // files
};

// The braces fill the members in the order they are declared, so a member added to Node has to be
// added here and in Dir at the same place.
Node File(const std::string& name, std::string data)
{
    return {name, false, std::move(data), {}, {}, 0};
}
Node Dir(const std::string& name, std::vector<Node> children)
{
    // Sorted bytewise, because the order of the children becomes the order of the directory
    // records, of the breadth-first numbers and of the file blocks. std::string compares bytes as
    // unsigned, so "caf\xe9" comes after the ASCII names.
    std::sort(children.begin(), children.end(), [](const Node& a, const Node& b) { return a.name < b.name; });
    return {name, true, "", std::move(children), {}, 0};
}

// Rounds up to whole sectors, but gives one sector even for nothing: 0 and 1 give 2048, 2048
// stays, 2049 gives 4096.
uint32_t Rounded(uint32_t bytes)
{
    return std::max<uint32_t>(2048, (bytes + 2047) / 2048 * 2048);
}

// A plain model of the planning passes: breadth-first numbering and sizes, then file blocks.
struct Plan {
    // These point into the caller's tree, so no children vector may be changed, and the tree may
    // not be copied or moved, while the plan is in use.
    std::vector<Node*> dirs; // breadth-first, the root first
    // The units differ: pathTableSize is the exact byte count, dirBytes a sum of whole sectors,
    // and volumeSpaceSize a number of blocks of bs bytes.
    uint32_t pathTableSize = 0, dirBytes = 0, volumeSpaceSize = 0;
    uint32_t fileCount = 0;

    uint32_t bs;

    // Three passes whose order matters: the directory sizes need only the names, the directory
    // blocks need the sizes of the directories before them, and the file blocks need the finished
    // path table and directory totals.
    explicit Plan(Node& root, uint32_t blockSize = 2048)
        : bs(blockSize)
    {
        std::deque<Node*> queue {&root};
        while (!queue.empty()) {
            Node* d = queue.front();
            queue.pop_front();
            // Starts from the size of a directory without children; each child's record is then
            // added to it.
            d->planned.size = volbuild::CDDirRecord::GetEmptyDirFileSize();
            for (Node& c : d->children) {
                // A file is measured by its recorded identifier, a directory by its bare name.
                // "README" becomes "README.;1", 9 characters, which take 18 bytes at two bytes
                // each.
                const std::string id = c.dir ? c.name : FileIdentifier(c.name, true);
                // The running size is passed in and replaced rather than summed, because a record
                // may not cross a sector boundary, so what it adds depends on where it would
                // begin.
                d->planned.size = AddRecordToDirectory(
                    d->planned.size, uint32_t(volbuild::CDDirRecord::GetDirRecordSize(2 * id.size())));
                if (c.dir)
                    queue.push_back(&c);
            }
            dirs.push_back(d);
        }
        // Directories are numbered from 1 in breadth-first order, the root first, as the path
        // table refers to parents by these numbers.
        uint16_t number = 1;
        for (Node* d : dirs) {
            // The root's identifier is a single byte; other directories take two bytes for each
            // character.
            pathTableSize += uint32_t(volbuild::CDPtRecord::GetPtRecordSize(d == &root ? 1 : 2 * d->name.size()));
            d->planned.name = d->name;
            // Taken before this directory's own bytes are added, and counted from the start of the
            // directory area. The root gets 0; with 512-byte blocks a directory after a one-sector
            // root gets 2048 / 512 = 4.
            d->planned.lbn = dirBytes / bs;
            d->planned.time = 1500000000;
            dirBytes += Rounded(d->planned.size);
            for (Node& c : d->children)
                if (c.dir) {
                    // A parent comes before its children in dirs, so its block is already set
                    // here, while the child's own block follows when its turn comes. The parent's
                    // size is final since the first pass.
                    c.planned.parentNumber = number;
                    c.planned.parentLbn = d->planned.lbn;
                    c.planned.parentSize = d->planned.size;
                }
            ++number;
        }
        // The root is nobody's child, so the loop above leaves its parent size unset; its parent
        // is the root itself.
        root.planned.parentSize = root.planned.size;
        // FsBytes reads pathTableSize and dirBytes, so this may not move above the loop that
        // totals them. For a lone empty root it gives 24 + 2 + 1 = 27 sectors.
        uint32_t next = FsBytes() / 2048; // files start on whole sectors
        for (Node* d : dirs)
            for (Node& c : d->children)
                if (!c.dir) {
                    // next counts 2048-byte sectors and lbn counts blocks: sector 30 is block 120
                    // with blocks of 512 bytes and block 30 with blocks of 2048.
                    c.lbn = next * 2048 / bs;
                    next += uint32_t(volbuild::GetNumBlocksIn(c.data.size(), 2048));
                    ++fileCount;
                }
        // After the last file, next is the first free sector, which is also the length of the
        // volume.
        volumeSpaceSize = next * 2048 / bs;
    }
    uint32_t PathTableBytes() const { return Rounded(pathTableSize); }
    // The file-system area is 24 sectors ahead of the tables, two path tables of the same rounded
    // size, then the directories. The files begin right after it.
    uint32_t FsBytes() const { return 24 * 2048 + 2 * PathTableBytes() + dirBytes; }
};

// Hands the planned tree to the Joliet writer one entry at a time. It goes through the plan once,
// cannot be rewound, and keeps a reference, so the plan must outlive it.
class TreeWalk : public JolietWalk {
public:
    explicit TreeWalk(const Plan& plan)
        : m_plan(plan)
    {
    }
    // Returns 1 with an entry, 1 with a null entry for a directory without children, and 0 at the
    // end. The entry points to m_entry, which the next call that yields an entry overwrites.
    int GetNext(const JolietEntry*& entry) override
    {
        m_new = false;
        while (m_dir < m_plan.dirs.size()) {
            const Node* d = m_plan.dirs[m_dir];
            // True only for the call that opens a directory; it was cleared above, so the second
            // child no longer reports a new directory.
            if (m_child == 0)
                m_new = true;
            // An empty directory still has to be announced once, or the writer would not hear of
            // it. Raising m_child to 1 makes the next call fall through both conditions and move
            // to the next directory.
            if (d->children.empty() && m_child == 0) {
                ++m_child;
                entry = nullptr;
                return 1;
            }
            if (m_child < d->children.size()) {
                const Node& c = d->children[m_child++];
                // The writer gets the plain name, without ";1". A directory's block counts from
                // the directory area, a file's from the start of the volume. The name "Hidden" is
                // what sets the hidden flag.
                m_entry = {c.dir, c.name, c.dir ? c.planned.lbn : c.lbn,
                    c.dir ? c.planned.size : uint32_t(c.data.size()), 1500000000, c.name == "Hidden", false};
                entry = &m_entry;
                return 1;
            }
            // The move to the next directory waits for the call after the last child, so that
            // Listed still names the right directory while that child is handled.
            ++m_dir;
            m_child = 0;
        }
        entry = nullptr;
        return 0;
    }
    bool IsNewDirectory() const override { return m_new; }
    // Valid only after GetNext returned 1: after 0, m_dir is one past the last directory.
    JolietDirectory Listed() const override { return m_plan.dirs[m_dir]->planned; }

private:
    const Plan& m_plan;
    size_t m_dir = 0, m_child = 0;
    bool m_new = false;
    JolietEntry m_entry;
};

// Writes a session of the tree to iso, files included. In Mode 2 XA the file-system area goes to
// its own image of 2056-byte sectors first, which must strip to the same sectors.
void Record(Node& root, const std::string& iso, uint32_t bs = 2048, bool xa = false)
{
    // Planning writes the blocks and sizes into the tree itself, which is why root is not const
    // and why this comes before root.planned is read below.
    Plan plan(root, bs);
    volbuild::StdioImageFile image;
    ASSERT_TRUE(image.Open(xa ? iso + ".xa" : iso, true));
    PrimaryVolumeSettings primary;
    primary.volumeLabel = "TREE";
    primary.readmeName = "README.TXT";
    primary.readmeText = std::string(173, 'r');
    // Both volumes state the same length, the whole session with the files, although the primary
    // one lists none of the tree's files.
    primary.volumeSpaceSize = plan.volumeSpaceSize;
    primary.now = 1500000000;
    primary.blockSize = bs;
    primary.xa = xa;
    ASSERT_EQ(WritePrimaryVolume(image, primary), kResultOk);
    JolietVolumeSettings s;
    s.volumeLabel = "Tree";
    s.volumeSpaceSize = plan.volumeSpaceSize;
    // The space reserved for a path table and its exact length are passed separately; for a lone
    // root these are 2048 and 10 bytes.
    s.pathTableBytes = plan.PathTableBytes();
    s.pathTableSize = plan.pathTableSize;
    s.fileCount = plan.fileCount;
    s.now = 1500000000;
    s.root = root.planned;
    s.blockSize = bs;
    s.xa = xa;
    TreeWalk walk(plan);
    ASSERT_EQ(WriteJolietVolume(image, s, walk, nullptr), kResultOk);
    if (xa) {
        // Closed first, so that everything written is in the file when it is read back.
        ASSERT_TRUE(image.Close());
        const std::string area = testkit::ReadFile(iso + ".xa");
        ASSERT_EQ(area.size() % 2056, 0u);
        EXPECT_EQ(area.size() / 2056, plan.FsBytes() / 2048);
        std::string stripped;
        // Each stored sector is 8 bytes of subheader and 2048 of data, so the data of the second
        // sector is taken from byte 2056 + 8 = 2064.
        for (size_t at = 0; at < area.size(); at += 2056)
            stripped += area.substr(at + 8, 2048);
        // The same object now writes the plain image, so the file data below goes to iso in either
        // mode.
        ASSERT_TRUE(image.Open(iso, true));
        ASSERT_TRUE(image.WriteAt(0, stripped.data(), stripped.size()));
    }
    for (Node* d : plan.dirs) {
        for (const Node& c : d->children) {
            if (!c.dir && !c.data.empty()) {
                // The block number is widened before the multiplication, so the byte offset cannot
                // wrap at 32 bits. Files without data have nothing to place and are skipped.
                ASSERT_TRUE(image.WriteAt(uint64_t(c.lbn) * bs, c.data.data(), c.data.size()));
            }
        }
    }
    const char zero = 0;
    // Writing the last byte gives the image its planned length. A last file of 4 bytes would
    // otherwise leave it ending inside a sector, short of what the descriptors state.
    ASSERT_TRUE(image.WriteAt(uint64_t(plan.volumeSpaceSize) * bs - 1, &zero, 1));
    ASSERT_TRUE(image.Close());
}

// The host's (UTF-8) form of a name of the test's code page; the names here use only its
// Latin-1 part.
std::string HostName(const std::string& ansi)
{
    std::string out;
    // The bytes must be unsigned: with a signed char, 0xE9 would be negative and pass as ASCII.
    for (unsigned char c : ansi) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            // The top two bits go into the lead byte and the low six into the next one: 0xE9 gives
            // 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out.push_back(char(0xC0 | c >> 6));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The same tree as files on the host, for diff: each file is written under a plain name and
// moved to its own name there, so that its name is not converted twice.
void Materialize(const Node& d, const testkit::TempDir& dir, const std::string& path)
{
    const std::string hostDir = HostPath(dir.File(path));
    // Made before the children are looked at, so that an empty folder exists on the host too and
    // diff can miss it in an extraction.
    testkit::RunJudge("mkdir -p " + Quote(hostDir));
    for (const Node& c : d.children) {
        if (c.dir) {
            Materialize(c, dir, path + "/" + c.name);
        } else {
            // One staging name is enough, since mv takes the file away before the next one is
            // written.
            dir.Write("staged", c.data);
            testkit::RunJudge(
                "mv " + Quote(HostPath(dir.File("staged"))) + " " + Quote(hostDir + "/" + HostName(c.name)));
        }
    }
}

// Each entry stands for an edge case: a name without a dot, one of 64 characters, one beyond
// ASCII, a file of three sectors, an empty file, an empty folder, a hidden one, and directories
// and a path table too large for one sector.
Node SampleTree()
{
    std::vector<Node> many;
    // Each name has 18 characters, so its path table record takes 8 + 36 = 44 bytes and the 200 of
    // them 8800, more than four sectors. Counting from 1000 keeps the digits equal, so name order
    // is number order.
    for (int i = 0; i < 200; ++i)
        many.push_back(Dir("Folder number " + std::to_string(1000 + i), {}));
    // Built from the inside out. Ten levels go beyond the eight that plain ISO 9660 allows.
    Node deep = Dir("level10", {File("bottom.txt", "deep")});
    for (int level = 9; level >= 1; --level)
        deep = Dir("level" + std::to_string(level), {deep});
    std::vector<Node> wide;
    // Each file holds its own number, so two extents swapped by mistake show up in the diff.
    for (int i = 0; i < 60; ++i)
        wide.push_back(File("a rather long file name number " + std::to_string(i) + ".txt", std::to_string(i)));
    return Dir("",
        {
            File("README", "dotless\n"),
            File(std::string(60, 'L') + ".txt", "sixty-four characters"),
            File("caf\xe9 cr\xe8me.txt", std::string(5000, 'c')),
            File("empty.dat", ""),
            Dir("Empty folder", {}),
            Dir("Hidden", {File("secret.txt", "hidden")}),
            Dir("Many", many),
            Dir("Wide", wide),
            deep,
        });
}

} // namespace

TEST(JolietVolume, OutsideReadersExtractTheTree)
{
    testkit::TempDir dir;
    Node root = SampleTree();
    const std::string iso = dir.File("tree.iso");
    Record(root, iso);
    Materialize(root, dir, "src");
    const std::string host = Quote(HostPath(iso));
    const std::string src = Quote(HostPath(dir.File("src")));

    // Joined with &&, so exit code 0 means both that the extraction succeeded and that diff found
    // no difference.
    const auto seven = testkit::RunJudge("7z x -y -o" + Quote(HostPath(dir.File("7z"))) + " " + host
        + " >/dev/null && diff -r " + src + " " + Quote(HostPath(dir.File("7z"))));
    EXPECT_EQ(seven.exitCode, 0) << seven.output;
    // norock keeps xorriso off Rock Ridge names, and osirrox allows it to write to the disk. The
    // chmod is there because directories extracted without write permission could not be emptied
    // afterwards.
    const auto xorriso = testkit::RunJudge("xorriso -read_fs norock -osirrox on -indev " + host + " -extract / "
        + Quote(HostPath(dir.File("xo"))) + " >/dev/null 2>&1 && chmod -R u+w " + Quote(HostPath(dir.File("xo")))
        + " && diff -r " + src + " " + Quote(HostPath(dir.File("xo"))));
    EXPECT_EQ(xorriso.exitCode, 0) << xorriso.output;

    const auto joliet = testkit::RunJudge("isoinfo -J -f -i " + host + " | LC_ALL=C sort");
    // 1199 is the last of the 200 folders, so finding it shows the listing went through all
    // sectors of /Many. The line break makes the path match to its end.
    EXPECT_NE(joliet.output.find("/Many/Folder number 1199\n"), std::string::npos) << joliet.output;
    EXPECT_NE(joliet.output.find("/level1/level2/level3/level4/level5/level6/level7/level8/level9/level10/bottom.txt"),
        std::string::npos);
    // Without -J isoinfo reads the primary volume, where the readme must be the one file and none
    // of the tree may show.
    const auto primary = testkit::RunJudge("isoinfo -f -i " + host);
    EXPECT_EQ(primary.output, "/README.TXT;1\n");
    const auto tar = testkit::RunJudge("bsdtar tf " + host);
    EXPECT_EQ(tar.exitCode, 0) << tar.output;
    // This deep path exists in the Joliet tree alone, so finding it tells which of the two volumes
    // bsdtar read.
    EXPECT_NE(tar.output.find("level9/level10/bottom.txt"), std::string::npos) << tar.output;
    EXPECT_NE(tar.output.find("README."), std::string::npos) << tar.output;
}

// Mode 2 XA stripped of its subheaders, and the smaller block sizes, which pycdlib reads (it keeps
// the ";1" and the dot of a dotless name, which the extraction drops again).
TEST(JolietVolume, ModesAndBlockSizes)
{
    struct Case {
        uint32_t bs;
        bool xa;
        const char* judge;
    } cases[] = {
        {2048, true, "7z"},
        {512, false, "pycdlib"},
        {1024, false, "pycdlib"},
    };
    for (const Case& c : cases) {
        testkit::TempDir dir;
        // Built anew for each case, since planning stores block numbers in the nodes and these
        // differ with the block size. 7000 bytes fill three sectors and part of a fourth.
        Node root = Dir("",
            {File("README", "dotless\n"), File("big.bin", std::string(7000, 'b')),
                Dir("Sub", {File("inner.txt", "inner"), Dir("Deeper", {})})});
        const std::string iso = dir.File("mode.iso");
        Record(root, iso, c.bs, c.xa);
        Materialize(root, dir, "src");
        const std::string out = Quote(HostPath(dir.File("out")));
        std::string extract;
        // Compared as a std::string, because == on two char pointers would compare addresses.
        if (std::string(c.judge) == "7z") {
            extract = "7z x -y -o" + out + " " + Quote(HostPath(iso)) + " >/dev/null";
        } else {
            // The shell sees the script in single quotes, so it may contain only double ones; the
            // paths come in as arguments. The name is mended by dropping the version and then the
            // dot: "README.;1" to "README." to "README".
            extract = "/usr/bin/python3 -c 'import os, sys, pycdlib\n"
                      "iso = pycdlib.PyCdlib(); iso.open(sys.argv[1])\n"
                      "for root, dirs, files in iso.walk(joliet_path=\"/\"):\n"
                      "    os.makedirs(sys.argv[2] + root, exist_ok=True)\n"
                      "    [os.makedirs(sys.argv[2] + root + \"/\" + d, exist_ok=True) for d in dirs]\n"
                      "    [iso.get_file_from_iso(sys.argv[2] + root + \"/\" + f.rsplit(\";\", 1)[0].rstrip(\".\"),"
                      " joliet_path=root.rstrip(\"/\") + \"/\" + f)"
                      " for f in files]' "
                + Quote(HostPath(iso)) + " " + out;
        }
        const auto result = testkit::RunJudge(extract + " && diff -r " + Quote(HostPath(dir.File("src"))) + " " + out);
        EXPECT_EQ(result.exitCode, 0) << c.bs << " " << c.xa << ": " << result.output;
    }
}

// The smallest session: one directory without children, for which the walk gives a single null
// entry, and no file blocks after the area.
TEST(JolietVolume, AnEmptyLayoutOpens)
{
    testkit::TempDir dir;
    Node root = Dir("", {});
    const std::string iso = dir.File("empty.iso");
    Record(root, iso);
    const auto listing = testkit::RunJudge("isoinfo -J -d -i " + Quote(HostPath(iso)));
    EXPECT_NE(listing.output.find("Joliet with UCS level 3"), std::string::npos) << listing.output;
    // The error stream is merged in, so that a failure shows its reason in the message. The find
    // must still print the root itself.
    const auto files = testkit::RunJudge("xorriso -read_fs norock -indev " + Quote(HostPath(iso)) + " -find / 2>&1");
    EXPECT_EQ(files.exitCode, 0) << files.output;
    EXPECT_NE(files.output.find("'/'"), std::string::npos) << files.output;
}
