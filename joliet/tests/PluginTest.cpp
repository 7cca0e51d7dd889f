// The file system as Burnwell drives it: the sizes of the first pass, the blocks and tracks of the
// second, the worker protocol with its prompts and messages, and the import of earlier sessions
// written by this plug-in and by other programs, judged against isoinfo's listing.
#include "generation/HandleImage.h"
#include "plugin/JolietFileSys.h"

#include <Generation.h>
#include <ImageDevice.h>
#include <ImageWriteTarget.h>
#include <ImportProgressWindow.h>

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"
#include "testkit/WindowDriver.h"

#include <burnwell/CVBTPrefs.h>
#include <burnwell/CVur.h>
#include <classlib/CWinApp.h>
#include <database/BFAllIterator.h>
#include <database/DNode.h>
#include <database/Database.h>
#include <database/FNode.h>
#include <database/FileParams.h>

#include <gtest/gtest.h>

#include <classlib/CArchive.h>
#include <classlib/CMemFile.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

using testkit::HostPath;
using testkit::Quote;
using testkit::RunJudge;

namespace {

CWinApp g_app("JolietPluginTests");

// A layout with its file system, as a test needs it. Members are destroyed in reverse order, so fs
// goes before the database it points to; keep db declared above fs.
struct Layout {
    std::unique_ptr<Database> db;
    CVBTPrefs prefs;
    // Starts as null, so the file system makes its own property container and puts it here; a slot
    // already filled would be borrowed instead.
    void* slot = nullptr;
    std::unique_ptr<JolietFileSys> fs; // owns the container it put into the slot

    explicit Layout(bool xa = false, WORD bs = 2048)
    {
        CString name("plugin.lay");
        int ok = 0;
        db = std::make_unique<Database>(name, ok, 1);
        db->SetVURPrefsPtr(&prefs);
        db->SetBlockSize(bs);
        // This setting is static, shared by all databases, so the Layout made last decides it for
        // every one.
        Database::SetGlobalDataMode(xa ? DM_XA_FORM1 : DM_MODE1);
        fs = std::make_unique<JolietFileSys>(db.get(), &slot, 2048, 19);
        // Mode and block size are held by the database and by the settings; both are set here, so
        // that the two agree.
        Settings().SetDataMode(xa ? DM_XA_FORM1 : DM_MODE1);
        Settings().SetLogicalBlockSize(bs);
        Settings().SetSpecificDateType(UD_ORIGINAL);
        Settings().SetVolumeLabelA("PLUGIN");
    }
    // Usable only once fs exists, because the settings live in the container that the file system
    // made.
    IsoPropertyContainer& Settings() { return *static_cast<IsoPropertyContainer*>(fs->GetFileSystemProperties()); }
    DNode* Root() { return db->GetRootNode(); }
    DNode* Dir(DNode* parent, const char* name)
    {
        CString n(name);
        DNode* out = nullptr;
        EXPECT_TRUE(parent->AddNode(n, &out, 1262304000));
        return out;
    }
    // A file whose source is `source` (made by the caller) of `size` bytes.
    FNode* File(DNode* dir, const char* name, const std::string& source, int size)
    {
        FileParams p;
        p.name = name;
        p.size = size;
        p.sourcePath = CString(std::string_view(source));
        // Takes the source's own time, so that the file is not reported as changed when it is
        // generated.
        p.time = int(SourceTime(source));
        p.dataMode = DM_GLOBAL;
        FNode* out = nullptr;
        EXPECT_TRUE(dir->AddFile(&p, 0, &out, nullptr));
        return out;
    }
    static time_t SourceTime(const std::string& path)
    {
        // A source that does not exist gets a fixed time instead of an error, which lets a test
        // put a missing file into the layout.
        WIN32_FILE_ATTRIBUTE_DATA a {};
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a))
            return 1262304000;
        return CTime(a.ftLastWriteTime).GetTime();
    }
    // Generate calls this itself; a test that calls NumberAndSizeEntries directly has to call it
    // first.
    void Ready() { db->SetFamilyIsOKToUpdate(0); }
};

// result stays -1 until the generation has returned. Dialogs and progress values are kept in the
// order they came.
struct Generated {
    int result = -1;
    std::vector<std::string> dialogs;
    std::vector<int> progress;
};

// Generates on a worker thread; each dialog gets the next answer (IDOK when none are left).
Generated Generate(Layout& l, ImageWriteTarget& target, const std::string& area, std::vector<int> answers = {},
    CVur* worker = nullptr, const std::string& screenshot = "")
{
    CVur own;
    // A test passes its own worker if it wants to pause or cancel it before the start; otherwise a
    // fresh one is used.
    CVur& w = worker ? *worker : own;
    w.SetTarget(&target);
    l.Ready();
    Generated g;
    GenerationObserver observer;
    observer.progress = [&](int p, const std::string&) { g.progress.push_back(p); };
    std::string last;
    // The observer may be asked again about a dialog that has been answered but is still on the
    // screen. The same text as last time therefore gets 0, no answer, and uses up none; two
    // dialogs in a row with equal text count as one.
    observer.dialog = [&](const std::string& text) {
        if (g.dialogs.size() && text == last)
            return 0; // still closing
        g.dialogs.push_back(last = text);
        // Taken before the answer is returned, while the dialog is still open.
        if (!screenshot.empty())
            testkit::Screenshot(screenshot);
        int answer = IDOK;
        if (!answers.empty()) {
            answer = answers.front();
            answers.erase(answers.begin());
        }
        return answer;
    };
    g.result = RunGeneration(*l.fs, w, area, observer);
    return g;
}

// The file system's whole session as an image file.
bool WriteImage(Layout& l, ImageWriteTarget& target, const std::string& area, const std::string& iso)
{
    // Call it after a successful Generate with the same layout, target and area file, since the
    // area's bytes, the block numbers and the track count all come from that run.
    HANDLE out = CreateFileA(iso.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::string error;
    const bool ok = WriteSession(out, area, l.Settings().GetDataMode() == DM_XA_FORM1, l.fs->GetStartLBN(),
        l.fs->GetLogicalBlockSize(), l.fs->GetVolumeSpaceSize(), int(target.Tracks().size()), *l.db, error);
    // Closed before the result is looked at, so that the outside readers can open the image.
    CloseHandle(out);
    EXPECT_TRUE(ok) << error;
    return ok;
}

std::vector<BYTE> Store(CObject& o)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    o.Serialize(ar);
    // Closing the archive hands its buffered bytes to the file; taken earlier, the bytes could be
    // incomplete.
    ar.Close();
    return file.GetBytes();
}

TEST(FileSystem, SerializationFactoriesAndIdentifierFiles)
{
    // The file system keeps its layout, settings and import flag; without its container only the layout.
    testkit::TempDir dir;
    Layout l;
    l.File(l.Root(), "COPYING", dir.Write("c", "c"), 1);
    l.Settings().SetVolumeLabelA("STORED");
    l.fs->SetFSysImportFlag(1);
    std::vector<BYTE> whole = Store(*l.fs);
    l.fs->SetSerializePropertyContainerFlag(0);
    std::vector<BYTE> bare = Store(*l.fs);
    // Without the container the stored form must be shorter, which shows that the flag left
    // something out.
    EXPECT_LT(bare.size(), whole.size());
    {
        // Begins without a layout, so the database, label and flag found below can only come from
        // the stored bytes. The buffer whole must live as long as the memory file reads it.
        JolietFileSys loaded;
        CMemFile file(whole.data(), UINT(whole.size()));
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
        ASSERT_NE(loaded.GetDatabasePtr(), nullptr);
        EXPECT_EQ(loaded.GetDatabasePtr()->GetFileCount(), 1);
        EXPECT_EQ(loaded.GetVolumeLabel(), CString("STORED"));
        EXPECT_TRUE(loaded.IsFSysImported());
    }
    EXPECT_EQ(l.fs->GetNameMaxChars(), 64);
    EXPECT_EQ(l.fs->LongNames(), 1);
    EXPECT_EQ(l.fs->GetFileSysType(), FST_JOLIET);
    EXPECT_FALSE(l.fs->CanAddSubDir(0));
    EXPECT_TRUE(l.fs->CanAddSubDir(100));

    // Identifier fields that name files of the root: a missing one is reported and stops.
    testkit::MessageBoxAnswerer answer(IDOK);
    l.Settings().SetPubId("NO FILE");
    // In lower case, while the layout's file is "COPYING": it is found all the same.
    l.Settings().SetCopyFileId("copying");
    EXPECT_EQ(l.fs->CheckIdentifierFiles(), ISO_OK) << "a publisher without '_' names no file; case is ignored";
    l.Settings().SetPubId("_MISSING.TXT");
    EXPECT_EQ(l.fs->CheckIdentifierFiles(), ISO_CANCELLED);
    // Exactly one box over both calls, so the first check, which succeeded, raised none.
    ASSERT_EQ(answer.Seen().size(), 1u);
    EXPECT_NE(answer.Seen()[0].text.find("MISSING.TXT"), std::string::npos) << answer.Seen()[0].text;

    // The factories of the DLL, as Burnwell calls them.
    HMODULE dll = LoadLibraryA("joliet.dll");
    ASSERT_NE(dll, nullptr);
    using Make = IsoFileSys* (*)(Database*, void**, WORD, int);
    Make make = nullptr;
    const FARPROC found = GetProcAddress(dll, "InitializeFileSystem");
    ASSERT_NE(found, nullptr);
    // Copies the pointer's bytes into the typed pointer, which avoids a cast between unlike
    // function types.
    std::memcpy(&make, &found, sizeof make);
    void* slot = nullptr;
    // The empty slot makes this first file system create the container and own it; the second one
    // below finds the slot filled.
    IsoFileSys* first = make(l.db.get(), &slot, 2048, 19);
    ASSERT_NE(slot, nullptr) << "the new container is in the slot";
    IsoFileSys* second = make(l.db.get(), &slot, 2048, 19);
    EXPECT_EQ(second->GetFileSystemProperties(), static_cast<CFileSystemProperties*>(slot)) << "the slot's is borrowed";
    // The borrower goes first. Deleting the owner first would leave the second with a pointer to a
    // container that is gone.
    delete second; // leaves the container, which the first owns
    // Calls into the container to show that it outlived the borrower.
    EXPECT_NE(static_cast<CFileSystemProperties*>(slot)->GetRuntimeClass(), nullptr);
    delete first;
    for (const char* name : {"InitializeDefaultFileSystem", "InitializePropertyContainer"})
        EXPECT_NE(GetProcAddress(dll, name), nullptr) << name;
}

TEST(FirstPass, SizesOfTheWorkedExample)
{
    // Mode 1: 34 + 34 + 52 = 120 bytes for the root, and a file of 100 bytes needs 1948 to fill
    // 2048. XA: 48 + 48 + 66 = 162, and 108 bytes need the same 1948 to fill 2056.
    struct Case {
        bool xa;
        int rootSize;
        long padding;
        DWORD padded;
    };
    // Two 34-byte records and README.;1 in 52 bytes; in Mode 2 XA each record has 14 bytes more
    // and the file counts 108 bytes with its subheader.
    for (const Case c : {Case {false, 120, 1948, 2048}, Case {true, 162, 1948, 2056}}) {
        SCOPED_TRACE(c.xa ? "XA" : "Mode 1");
        testkit::TempDir dir;
        Layout l(c.xa);
        FNode* readme = l.File(l.Root(), "README", dir.Write("README", std::string(100, 'r')), 100);
        l.Ready();
        CVur worker;
        ASSERT_EQ(l.fs->NumberAndSizeEntries(&worker, 0), ISO_OK);
        EXPECT_EQ(l.Root()->GetDirID(), 1);
        // Directory blocks count from the start of the directory area at this stage, so the root
        // has 0.
        EXPECT_EQ(l.Root()->GetLBN(), 0);
        EXPECT_EQ(l.Root()->GetSize(), c.rootSize);
        // One record for the root: 8 fixed bytes, an identifier of one byte and one byte of
        // padding.
        EXPECT_EQ(l.fs->GetPathTableSize(), 10u);
        EXPECT_EQ(l.fs->GetPathTableBytes(), 2048u);
        EXPECT_EQ(l.fs->GetDirBytes(), 2048u);
        // After the path table offset come two path tables of one sector each and the root's
        // sector, 3 x 2048 = 6144.
        EXPECT_EQ(l.fs->GetFsBytes(), l.fs->GetPathTableOffset() + 6144);
        EXPECT_EQ(readme->GetPadding(), c.padding);
        EXPECT_EQ(l.fs->GetTotalPaddedBytes(), c.padded);
    }
}

TEST(FirstPass, ARecordThatWouldCrossASectorStartsTheNext)
{
    testkit::TempDir dir;
    Layout l;
    const std::string source = dir.Write("s", "x");
    // "." and ".." take 68 bytes; 26 one-letter files take 42 bytes each (".;1" makes 8 identifier
    // bytes and a padding byte) and 20 two-letter ones 44: 2040 bytes. The next record of 44
    // bytes starts the second sector.
    DNode* d = l.Dir(l.Root(), "D");
    // i / 26 is 0 for the first 26 names, A to Z, and 1 for the next 20, Az to Tz. "Uz", added
    // further down, continues the row.
    for (int i = 0; i < 46; ++i)
        l.File(d, (std::string(1, char('A' + i % 26)) + std::string(i / 26, 'z')).c_str(), source, 1);
    l.Ready();
    CVur worker;
    ASSERT_EQ(l.fs->NumberAndSizeEntries(&worker, 0), ISO_OK);
    // 8 bytes are left in the sector, too few for another record.
    EXPECT_EQ(d->GetSize(), 2040);
    l.File(d, "Uz", source, 1);
    // The pass has already run once on this layout, so its results are cleared before it numbers
    // and sizes the entries again.
    l.fs->ResetGenerationState();
    ASSERT_EQ(l.fs->NumberAndSizeEntries(&worker, 0), ISO_OK);
    // Whichever record comes last in name order is the one that moves on.
    EXPECT_TRUE(d->GetSize() == 2048 + 42 || d->GetSize() == 2048 + 44) << d->GetSize();
    EXPECT_EQ(l.fs->GetDirBytes(), 2048u + 4096u) << "the root's sector and the directory's two";
}

// Block numbers and tracks as the plan gives them: no extent overlaps another, every file reads
// back, and the tracks with their gaps make up the volume.
TEST(SecondPass, FixedBlocksTracksAndSubheaders)
{
    // fixedLbn -1 leaves the second file to be placed like the others. For a refused layout only
    // the result is compared.
    struct Case {
        const char* name;
        bool xa;
        int fixedLbn; // the second file's, or -1
        int bigSize; // the first file's size
        bool embedded; // the first file's source carries its subheaders (Mode 2 XA)
        int expect;
    };
    // The Joliet descriptor alone lies at sector 17, so the 100 sectors of BIG.DAT cannot fit
    // before block 110, and the plan has to work around the fixed file. Block 20 falls inside the
    // area itself and is refused.
    const Case cases[] = {
        {"a file fixed after the area", false, 110, 100 * 2048, false, ISO_OK},
        {"a file fixed inside the area", false, 20, 4096, false, ISO_FIXED_AFTER_BREAK},
        {"a file fixed far out", false, 400, 4096, false, ISO_OK},
        {"a large file with its own subheaders", true, -1, 300 * 2048, true, ISO_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        Layout l(c.xa);
        // With its own subheaders, the source takes 2056 bytes for each sector of 2048: 300
        // sectors are 616800 bytes on the host, while the layout still counts 614400.
        std::string bigData(size_t(c.embedded ? c.bigSize / 2048 * 2056 : c.bigSize), 'b');
        // The length 8 is given because the subheader contains zero bytes, at which a plain
        // literal would end.
        for (size_t s = 0; c.embedded && s < bigData.size(); s += 2056)
            bigData.replace(s, 8, std::string("\0\0\x08\0\0\0\x08\0", 8));
        FNode* big = l.File(l.Root(), "BIG.DAT", dir.Write("big", bigData), c.bigSize);
        if (c.embedded)
            big->SetEmbeddedSubheadersFlag(1, long(bigData.size()));
        FNode* second = l.File(l.Root(), "SECOND.DAT", dir.Write("second", std::string(5000, 's')), 5000);
        if (c.fixedLbn >= 0)
            second->SetFixedLBN(c.fixedLbn);
        l.File(l.Root(), "THIRD.DAT", dir.Write("third", "third"), 5);
        ImageWriteTarget target(0, 0);
        const Generated g = Generate(l, target, dir.File("area"));
        ASSERT_EQ(g.result, c.expect);
        // A refused layout has no finished area or tracks to read back.
        if (c.expect != ISO_OK)
            continue;
        // Every track and gap is counted: their sum is the volume.
        DWORD sum = 0;
        for (const RecordedTrack& t : target.Tracks())
            sum += t.track->units;
        // 152 sectors lie between two tracks, so n tracks have n - 1 such gaps.
        sum += DWORD(152 * (target.Tracks().size() - 1));
        EXPECT_EQ(sum, l.fs->GetVolumeSpaceSize());

        const std::string iso = dir.File("fixed.iso");
        ASSERT_TRUE(WriteImage(l, target, dir.File("area"), iso));
        // Lines with ";1" are the files. Removing the brackets turns the extent into a field of
        // its own, so each row is "extent size", and the numeric sort puts the rows in disc order.
        auto extents = RunJudge("isoinfo -J -l -i " + Quote(HostPath(iso))
            + " | awk '/;1/ { gsub(/[][]/, \"\"); print $9, $5 }' | sort -n");
        std::istringstream rows(extents.output);
        long lbn = 0, bytes = 0, end = 0;
        int files = 0;
        while (rows >> lbn >> bytes) {
            EXPECT_GE(lbn, end) << "extents overlap:\n" << extents.output;
            // The first block after this file, its last partial sector included: 5000 bytes take 3
            // blocks, so a file at 110 ends at 113, and the next may not begin earlier.
            end = lbn + (bytes + 2047) / 2048;
            ++files;
        }
        EXPECT_EQ(files, 3) << extents.output;
        if (c.fixedLbn > 0) {
            // The extent and the size together identify the second file, so this shows that it
            // lies exactly at the block asked for.
            EXPECT_NE(extents.output.find(std::to_string(c.fixedLbn) + " 5000"), std::string::npos) << extents.output;
        }
        // BIG.DAT is compared by size only, because a source that carries subheaders differs from
        // the extracted data.
        auto read = RunJudge("cd " + Quote(HostPath(dir.Path())) + " && 7z x -ox " + Quote(HostPath(iso))
            + " >/dev/null && cmp x/SECOND.DAT second && cmp x/THIRD.DAT third && "
              "[ $(stat -c %s x/BIG.DAT) = "
            + std::to_string(c.bigSize) + " ]");
        EXPECT_EQ(read.exitCode, 0) << read.output;
    }
}

TEST(Generation, ModeTwoAreaHasSubheadersAndTheReadmeSectorIsMarked)
{
    testkit::TempDir dir;
    Layout l(true);
    l.File(l.Root(), "A.TXT", dir.Write("a", "a"), 1);
    ImageWriteTarget target(0, 0);
    const Generated g = Generate(l, target, dir.File("area"));
    ASSERT_EQ(g.result, ISO_OK);
    const std::string area = testkit::ReadFile(dir.File("area"));
    // GetFsBytes counts 2048 bytes a sector, while the file holds 2056, so the size is converted
    // through the number of sectors.
    EXPECT_EQ(area.size(), size_t(l.fs->GetFsBytes()) / 2048 * 2056);
    ASSERT_GT(area.size(), 45240u);
    // 45232 is 22 x 2056, the start of sector 22, so these 8 bytes are its subheader. The size
    // check above makes sure they exist.
    EXPECT_EQ(area.substr(45232, 8), std::string("\0\0\x89\0\0\0\x89\0", 8));
    // Session sector 17 begins where the file system places it: its subheader, then the descriptor.
    const DWORD svd = l.fs->GetActualFileByteCount(17 * 2048);
    EXPECT_EQ(svd, 17u * 2056u);
    EXPECT_EQ(area.substr(svd, 8), std::string("\0\0\x09\0\0\0\x09\0", 8));
    // Octal is used because it ends after three digits; "\x02C" would swallow the C as a hex
    // digit. Type 2 and "CD001" open a supplementary volume descriptor.
    EXPECT_EQ(area.substr(svd + 8, 6), "\002CD001");
    EXPECT_EQ(target.WriteMode(), 0) << "Mode 2 XA";
    // Keeps bytes 8 to 2055 of each 2056-byte sector, which gives isoinfo a plain image with
    // 2048-byte sectors.
    auto read = RunJudge("cd " + Quote(HostPath(dir.Path()))
        + " && /usr/bin/python3 -c 'import sys\n"
          "d = open(\"area\", \"rb\").read()\n"
          "open(\"plain\", \"wb\").write(b\"\".join(d[i + 8:i + 2056] for i in range(0, len(d), 2056)))'"
          " && isoinfo -J -f -i plain");
    EXPECT_EQ(read.output, "/A.TXT;1\n") << "stripped, the area reads as a Joliet volume";
}

// The writers' image gathers consecutive writes: whatever the pattern, the file ends as a plain
// write of each piece in order would leave it, reads see what was written before them, and a
// write the file refuses is reported by Flush at the latest.
TEST(Generation, TheImageHoldsWritesInRunsAndLeavesTheBytesOfPlainWrites)
{
    testkit::TempDir dir;
    const std::string path = dir.File("runs");
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // What the file should hold: each write is made here as well, in the same order, and the two
    // are compared at the end.
    std::string model(600000, '\0');
    {
        // The block ends the image's life before its handle is closed below.
        HandleImageFile image(h);
        std::mt19937 random(5);
        // Five streams that continue themselves (more than the runs held), pieces over earlier
        // ones, pieces larger than a run, and reads in between.
        uint64_t next[5] = {0, 100000, 200000, 300000, 400000};
        // Writes the terminating zero of "" at the last offset, which gives the file its full
        // 600000 bytes, so later reads do not run past its end.
        ASSERT_TRUE(image.WriteAt(model.size() - 1, "", 1)); // the file's whole length, for the reads
        for (int i = 0; i < 4000; ++i) {
            // Of a hundred writes about 85 continue a stream, 12 fall on earlier data and 3 are
            // larger than 64 KB.
            const int kind = int(random() % 100);
            uint64_t at;
            size_t n;
            if (kind < 85) {
                const int stream = int(random() % 5);
                at = next[stream];
                n = 1 + random() % 2056;
                // A piece that would cross the end of its 100000-byte stretch starts again at the
                // beginning: with the stream at 199500 and n 1000, at becomes 100000. The rewind
                // also lays new data over old.
                if (at + n > next[stream] / 100000 * 100000 + 100000)
                    at = next[stream] = next[stream] / 100000 * 100000;
                next[stream] = at + n;
            } else if (kind < 97) {
                at = random() % 500000;
                n = 1 + random() % 3000;
            } else {
                // At most 399999 + 135535, so even the largest piece ends inside the model.
                at = random() % 400000;
                n = 65536 + random() % 70000;
            }
            std::string piece(n, '\0');
            for (char& c : piece)
                c = char(random());
            ASSERT_TRUE(image.WriteAt(at, piece.data(), n));
            // Replaces exactly n bytes, so the model keeps its length and its offsets match the
            // file's.
            model.replace(size_t(at), n, piece);
            // Eight reads in 4000 writes, at moments when some writes may still be held in memory;
            // they have to show up in the result all the same.
            if (i % 500 == 499) {
                const uint64_t from = random() % 590000;
                std::string back(10000, '\0');
                ASSERT_TRUE(image.ReadAt(from, back.data(), back.size()));
                EXPECT_EQ(back, model.substr(size_t(from), back.size())) << "read after write " << i;
            }
        }
        // Held writes reach the file here, so its contents and any failure are settled before the
        // handle is closed.
        ASSERT_TRUE(image.Flush());
    }
    CloseHandle(h);
    // Compared inside EXPECT_TRUE, so that a failure prints the message and not two strings of
    // 600000 bytes.
    EXPECT_TRUE(testkit::ReadFile(path) == model) << "the file holds what plain writes in order would leave";

    // A handle open for reading only refuses the writes: the held ones fail at Flush.
    HANDLE readOnly = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
    {
        HandleImageFile image(readOnly);
        // The result is left unchecked, because the write may be held and only fail later; Flush
        // is where the failure has to show.
        image.WriteAt(0, "abc", 3);
        EXPECT_FALSE(image.Flush());
        EXPECT_FALSE(image.WriteAt(3, "def", 3)) << "a failed image stays failed";
    }
    CloseHandle(readOnly);
}

TEST(SecondPass, ABreakAtTheFirstFileClosesTheAreaAsATrackOfItsOwn)
{
    testkit::TempDir dir;
    Layout l;
    FNode* f = l.File(l.Root(), "TRACK2.DAT", dir.Write("t", std::string(3000, 't')), 3000);
    // Puts the first file into track 2, so that track 1 is left with the area and no file.
    l.db->SetFixedTrackNumber(f, 2);
    ImageWriteTarget target(0, 0);
    const Generated g = Generate(l, target, dir.File("area"));
    ASSERT_EQ(g.result, ISO_OK);
    ASSERT_EQ(target.Tracks().size(), 2u);
    EXPECT_EQ(target.Tracks()[0].track->lastFileRecord, -1) << "the area alone";
    // 300 sectors is the shortest track a CD allows, so a smaller area is filled up to it.
    EXPECT_EQ(target.Tracks()[0].track->units, 300u) << "padded to 300 sectors";
    // Track 1 and the gap come before the file: 300 + 152 = 452.
    EXPECT_EQ(DWORD(f->GetLBN()), 300u + 152u);
    ASSERT_TRUE(WriteImage(l, target, dir.File("area"), dir.File("t.iso")));
    auto read = RunJudge("cd " + Quote(HostPath(dir.Path())) + " && 7z x -ox t.iso >/dev/null && cmp x/TRACK2.DAT t");
    EXPECT_EQ(read.exitCode, 0) << read.output;
}

// The worker protocol: what the user is asked, what each answer does, and what the target is told.
TEST(Protocol, PromptsMessagesAndResults)
{
    // The answers are given to the dialogs in turn. IDOK stops the generation and IDCANCEL goes on
    // without the file, so the expected results look reversed at first sight.
    struct Case {
        const char* name;
        std::vector<int> answers;
        int expect;
        const char* dialog; // part of the first dialog's text, or "" for none
        int filesLeft; // files in the layout afterwards, -1 not checked
    };
    // Going on removes the missing files from the layout, so of three files KEEP.TXT is left. A
    // protected file cannot be removed, so the same answer ends in a cancelled run.
    const Case cases[] = {
        {"missing source, stop", {IDOK}, ISO_CANCELLED, "cannot be found", 3},
        {"missing source, go on", {IDCANCEL}, ISO_OK, "cannot be found", 1},
        {"changed source, stop", {IDOK}, ISO_CANCELLED, "has changed", -1},
        {"changed source, go on", {IDCANCEL}, ISO_OK, "has changed", -1},
        {"protected missing source", {IDCANCEL}, ISO_CANCELLED, "cannot be found", -1},
        {"path of 256 characters", {}, ISO_CANCELLED, "longer than 255", -1},
        {"path of 255 characters", {}, ISO_OK, "", -1},
        {"paused", {}, ISO_OK, "", -1},
        {"uncreatable image", {}, ISO_TEMP_CREATE_FAILED, "cannot be created", -1},
        {"target refuses", {}, ISO_NO_TEMP_SPACE, "", -1},
        {"cancelled", {}, ISO_CANCELLED, "", -1},
        {"empty layout", {}, ISO_OK, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        Layout l;
        const std::string name = c.name;
        std::string area = dir.File("area");
        ImageWriteTarget target(0, 0);
        CVur worker;
        if (name != "empty layout")
            l.File(l.Root(), "KEEP.TXT", dir.Write("keep", "keep"), 4);
        // rfind with position 0 asks whether the name starts with the text, so both missing cases
        // and the protected one come in here.
        if (name.rfind("missing", 0) == 0 || name.rfind("protected", 0) == 0) {
            // Two sources are missing, so that the test can tell whether a single answer covers
            // the second one as well.
            FNode* a = l.File(l.Root(), "GONE1.TXT", dir.File("gone1"), 10);
            l.File(l.Root(), "GONE2.TXT", dir.File("gone2"), 10);
            if (name.rfind("protected", 0) == 0) {
                l.db->SetGlobalNotDeletableFlag(1);
                a->SetNotDeletable(1);
            }
        } else if (name.rfind("changed", 0) == 0) {
            // The layout is told 3 bytes while the source is longer; the difference in size is the
            // change to be noticed.
            l.File(l.Root(), "CHANGED.TXT", dir.Write("changed", "now longer than it was"), 3);
        } else if (name.rfind("path of", 0) == 0) {
            // Three folders of 63 characters and their separators make 192; the file's name the rest.
            DNode* d = l.Root();
            for (int i = 0; i < 3; ++i)
                d = l.Dir(d, std::string(63, char('a' + i)).c_str());
            // Three folders with their separators take 3 x 64 = 192 characters, so a name of 63
            // gives 255, the longest path accepted, and one of 64 gives 256.
            const size_t rest = name == "path of 256 characters" ? 64 : 63;
            l.File(d, (std::string(rest - 4, 'f') + ".txt").c_str(), dir.Write("abc", "abc"), 3);
        } else if (name == "paused") {
            // Paused before the generation starts, so it waits until the other thread resumes it.
            // The cancelled case below is also set up in advance.
            worker.Pause();
        } else if (name == "uncreatable image") {
            // The folder does not exist, so creating the file in it fails.
            area = dir.File("no such folder\\area");
        } else if (name == "target refuses") {
            target.prepareResult = ISO_NO_TEMP_SPACE;
        } else if (name == "cancelled") {
            worker.Cancel();
        }
        // The first question, as the user sees it, kept for a person to look at.
        const std::string shot = name == "missing source, go on" ? HostPath(dir.File("prompt.png")) : "";
        std::thread resume;
        const DWORD started = GetTickCount();
        if (name == "paused")
            resume = std::thread([&] {
                Sleep(300);
                worker.Resume();
            });
        const Generated g = Generate(l, target, area, c.answers, &worker, shot);
        if (resume.joinable()) {
            // Joined before the iteration ends, because the thread uses the worker by reference.
            resume.join();
            // 290 and not 300, since GetTickCount moves in steps of several milliseconds. The
            // unsigned subtraction stays right when the counter wraps.
            EXPECT_GE(GetTickCount() - started, 290u) << "a paused worker waits";
        }
        EXPECT_EQ(g.result, c.expect);
        if (*c.dialog) {
            // Stops here if there is none, as the next line reads the first dialog.
            ASSERT_FALSE(g.dialogs.empty());
            EXPECT_NE(g.dialogs[0].find(c.dialog), std::string::npos) << g.dialogs[0];
        } else {
            // The message is evaluated only on failure, that is, when there is a first dialog to
            // print.
            EXPECT_TRUE(g.dialogs.empty()) << g.dialogs[0];
        }
        EXPECT_LE(g.dialogs.size(), 1u) << "one answer covers every later file";
        if (c.filesLeft >= 0) {
            // Deleting entries from the layout is the lasting effect of going on, so it is checked
            // in the database itself.
            EXPECT_EQ(l.db->GetFileCount(), c.filesLeft);
        }
        for (size_t i = 1; i < g.progress.size(); ++i)
            EXPECT_GE(g.progress[i], g.progress[i - 1]) << "progress never falls";
        for (int p : g.progress)
            EXPECT_LE(p, 100);
        if (name == "target refuses") {
            // The target was asked once and refused. By then the area file already had its full
            // size, which the next line checks.
            EXPECT_EQ(target.PreparedTracks(), 1);
            EXPECT_EQ(testkit::ReadFile(area).size(), size_t(l.fs->GetFsBytes())) << "nothing but zeros yet";
        }
        if (c.expect == ISO_OK && name != "empty layout") {
            EXPECT_EQ(target.WriteMode(), 1) << "Mode 1 closes the session";
        }
    }
}

// isoinfo's listing of an image's Joliet tree: "path size extent" lines, sorted.
std::string IsoinfoListing(const std::string& iso, const std::string& session = "")
{
    // The directory is what follows the 21 characters of "Directory listing of ", and a name
    // begins two blanks after the bracket. "README.;1" loses its version and then its dot. Folders
    // print as a path with "/", without size and extent.
    const std::string script = R"SH(isoinfo -J -l SESSION -i "$1" | awk '
/^Directory listing of / { dir = substr($0, 22); next }
/^[-d]/ { name = substr($0, index($0, "]") + 3); sub(/ *$/, "", name);
  if (name == "." || name == "..") next;
  if (substr($0, 1, 1) == "d") { print dir name "/"; next }
  sub(/;1$/, "", name); sub(/\.$/, "", name); x = $0; sub(/.*\[ */, "", x); split(x, e, " ");
  print dir name, $5, e[1] }' | LC_ALL=C sort)SH";
    std::string s = std::regex_replace(script, std::regex("SESSION"), session.empty() ? "" : "-T " + session);
    // After -c and the script, the first word becomes $0 and the second $1, so "sh" fills the
    // place of the program's name and the image is "$1".
    return RunJudge("sh -c " + Quote(s) + " sh " + Quote(HostPath(iso))).output;
}

// The same listing of a layout, as the import left it.
std::string LayoutListing(Database& db)
{
    std::vector<std::string> lines;
    BFAllIterator walk(db.GetRootNode());
    AllNode* e = nullptr;
    while (walk.GetNext(e)) {
        // The iterator can succeed without an entry, so a null one is passed over and does not end
        // the walk.
        if (!e)
            continue;
        CString path;
        e->GetCompletePathInLayout(path);
        std::string p = "/" + path.Str();
        // The layout joins its paths with backslashes; isoinfo's listing has slashes.
        for (char& ch : p)
            if (ch == '\\')
                ch = '/';
        // Folders carry no numbers, just as in isoinfo's lines. Files give size and then extent.
        if (e->GetType() == 'D')
            lines.push_back(p + "/");
        else
            lines.push_back(p + " " + std::to_string(e->GetSize()) + " " + std::to_string(e->GetLBN()));
    }
    // std::string compares bytes, which is the order of LC_ALL=C sort, so the two listings can be
    // compared as whole texts.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& s : lines)
        out += s + "\n";
    return out;
}

TEST(Import, ForeignImagesGiveIsoinfosNamesSizesAndExtents)
{
    testkit::TempDir dir;
    const std::string tree = dir.File("tree");
    // ".config" and a dotless name of 64 characters are names this system would not make, but they
    // are the disc's and stay as recorded.
    auto made = RunJudge("mkdir -p " + Quote(HostPath(tree)) + "/sub/deeper " + Quote(HostPath(tree)) + "/empty "
        + Quote(HostPath(tree)) + "/.config && cd " + Quote(HostPath(tree))
        + " && echo one > one.txt && echo noext > NOEXT && head -c 9000 /dev/urandom > sub/b.bin"
        + " && echo s > .config/settings && echo l > " + std::string(64, 'L')
        + " && echo deep > sub/deeper/c.txt && echo boot > boot.img"
        + " && for i in $(seq 1 90); do echo $i > \"sub/file number $i with a longer name.txt\"; done");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    struct Case {
        const char* name;
        std::string command;
    };
    const std::string t = Quote(HostPath(tree));
    // OUT stands for the image's path. The xorriso command ends in its own test after a semicolon,
    // so what counts is that an image was written, not xorriso's exit code.
    const Case cases[] = {
        {"genisoimage -J", "genisoimage -quiet -J -o OUT " + t},
        {"genisoimage -J -joliet-long", "genisoimage -quiet -J -joliet-long -o OUT " + t},
        {"bootable", "genisoimage -quiet -J -b boot.img -no-emul-boot -o OUT " + t},
        {"xorriso", "xorriso -outdev OUT -joliet on -map " + t + " / >/dev/null 2>&1; test -s OUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string iso = dir.File("foreign.iso");
        auto r = RunJudge(std::regex_replace(c.command, std::regex("OUT"), Quote(HostPath(iso))));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // A new layout for each image, so that no entry of the one before is left in the listing.
        Layout l;
        ImageDevice device;
        ASSERT_TRUE(device.Open(iso));
        ASSERT_EQ(l.fs->ImportFileSystem(nullptr, 0, &device), ISO_OK);
        EXPECT_TRUE(l.fs->IsFSysImported());
        const std::string expected = IsoinfoListing(iso);
        // Two empty listings would be equal; this makes sure that isoinfo found something to
        // compare with.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(LayoutListing(*l.db), expected);
    }
}

// Names another program recorded that the layout cannot hold (over 64 characters here) are
// repaired and made unique in their directory; the others stay as recorded.
TEST(Import, LongForeignNamesAreRepairedAndKeptApart)
{
    testkit::TempDir dir;
    const std::string tree = dir.File("tree");
    // The two differ only in their 71st character. Cut to the 60 that ".txt" leaves room for, both
    // would have the same name, so the import has to tell them apart.
    const std::string a = std::string(70, 'a') + "1.txt", b = std::string(70, 'a') + "2.txt";
    ASSERT_EQ(RunJudge("mkdir -p " + Quote(HostPath(tree)) + " && cd " + Quote(HostPath(tree)) + " && echo 1 > " + a
                  + " && echo 2 > " + b + " && echo s > short.txt")
                  .exitCode,
        0);
    const std::string iso = dir.File("long.iso");
    ASSERT_EQ(RunJudge("genisoimage -quiet -J -joliet-long -o " + Quote(HostPath(iso)) + " " + Quote(HostPath(tree)))
                  .exitCode,
        0);
    Layout l;
    ImageDevice device;
    ASSERT_TRUE(device.Open(iso));
    ASSERT_EQ(l.fs->ImportFileSystem(nullptr, 0, &device), ISO_OK);
    std::set<std::string> names;
    BFAllIterator walk(l.Root());
    AllNode* e = nullptr;
    while (walk.GetNext(e)) {
        if (!e)
            continue;
        CString name;
        e->GetName(name);
        EXPECT_TRUE(l.fs->IsFileNameValid(name)) << name.Str();
        EXPECT_LE(name.GetLength(), 64);
        names.insert(name.Str());
    }
    // A set keeps one of equal names, so three entries for three files mean that no two share a
    // name.
    EXPECT_EQ(names.size(), 3u) << "the two long names stay apart";
    EXPECT_EQ(names.count("short.txt"), 1u);
}

TEST(Import, DamagedImagesAreRefusedWithTheSettingsUntouched)
{
    testkit::TempDir dir;
    const std::string tree = dir.File("tree");
    ASSERT_EQ(RunJudge("mkdir -p " + Quote(HostPath(tree)) + "/a/b && echo x > " + Quote(HostPath(tree))
                  + "/a/b/x.txt && echo t > " + Quote(HostPath(tree)) + "/top.txt")
                  .exitCode,
        0);
    const std::string good = dir.File("good.iso");
    ASSERT_EQ(RunJudge("genisoimage -quiet -J -o " + Quote(HostPath(good)) + " " + Quote(HostPath(tree))).exitCode, 0);
    // Offsets in the Joliet descriptor at sector 17 (the supplementary one genisoimage writes).
    const std::string patch = R"PY(
import sys, struct
data = bytearray(open(sys.argv[1], 'rb').read()); kind = sys.argv[3]
svd = 17 * 2048
bs = struct.unpack('<H', data[svd + 128:svd + 130])[0]
pt = struct.unpack('<I', data[svd + 140:svd + 144])[0] * bs
if kind == 'nojoliet': data[svd + 88:svd + 91] = b'\0\0\0'
if kind == 'blocksize0': data[svd + 128:svd + 132] = b'\0\0\0\0'
if kind == 'parentloop':
    at = pt + 10            # the second record: make it its own parent
    data[at + 6:at + 8] = struct.pack('<H', 2)
if kind == 'overlong':
    root = struct.unpack('<I', data[svd + 158:svd + 162])[0] * bs
    data[root + 34] = 40   # the ".." record's identifier runs past its record
    data[root + 34 + 32] = 200
if kind == 'truncated': data = data[:20 * 2048]
if kind == 'unrounded':  # the root's "." gives its length unrounded, as some writers do
    root = struct.unpack('<I', data[svd + 158:svd + 162])[0] * bs
    data[root + 10:root + 18] = struct.pack('<I', 300) + struct.pack('>I', 300)
open(sys.argv[2], 'wb').write(data)
)PY";
    // Each kind changes a fresh copy of the good image, so one fault is tested at a time.
    // "unrounded" is not among them, because that image has to import; it follows below.
    for (const char* kind : {"nojoliet", "blocksize0", "parentloop", "overlong", "truncated"}) {
        SCOPED_TRACE(kind);
        const std::string bad = dir.File(std::string(kind) + ".iso");
        ASSERT_EQ(RunJudge("/usr/bin/python3 -c " + Quote(patch) + " " + Quote(HostPath(good)) + " "
                      + Quote(HostPath(bad)) + " " + kind)
                      .exitCode,
            0);
        Layout l;
        // The descriptor gives 2048, so 1024 is a value by which an untouched setting can be told
        // from one taken from the disc.
        l.fs->SetLogicalBlockSize(1024);
        ImageDevice device;
        ASSERT_TRUE(device.Open(bad));
        EXPECT_EQ(l.fs->ImportFileSystem(nullptr, 0, &device), ISO_INVALID_FSYS);
        // In the other two kinds the descriptor is intact and the damage lies in the path table or
        // a directory; for those only the result is checked.
        if (std::string(kind) == "nojoliet" || std::string(kind) == "blocksize0" || std::string(kind) == "truncated") {
            EXPECT_EQ(l.fs->GetLogicalBlockSize(), 1024) << "settings untouched";
            EXPECT_EQ(l.fs->GetVolumeLabel(), CString("PLUGIN"));
            EXPECT_FALSE(l.fs->IsFSysImported());
        }
    }
    // A directory length that is not a whole sector still covers its last sector.
    const std::string unrounded = dir.File("unrounded.iso");
    ASSERT_EQ(RunJudge("/usr/bin/python3 -c " + Quote(patch) + " " + Quote(HostPath(good)) + " "
                  + Quote(HostPath(unrounded)) + " unrounded")
                  .exitCode,
        0);
    Layout l;
    ImageDevice device;
    ASSERT_TRUE(device.Open(unrounded));
    ASSERT_EQ(l.fs->ImportFileSystem(nullptr, 0, &device), ISO_OK);
    // The blank after the name belongs to the "path size extent" form of the line, so the name has
    // to match to its end.
    EXPECT_NE(LayoutListing(*l.db).find("/top.txt "), std::string::npos) << LayoutListing(*l.db);
    EXPECT_NE(LayoutListing(*l.db).find("/a/b/x.txt "), std::string::npos);
}

// A layout whose record store is full refuses the imported entries that no longer fit: the import
// stops with 3 rather than dropping them.
TEST(Import, AFullLayoutStopsTheImport)
{
    testkit::TempDir dir;
    const std::string tree = dir.File("tree");
    ASSERT_EQ(RunJudge("mkdir -p " + Quote(HostPath(tree)) + "/a && echo x > " + Quote(HostPath(tree))
                  + "/a/x.txt && echo t > " + Quote(HostPath(tree)) + "/top.txt")
                  .exitCode,
        0);
    const std::string iso = dir.File("small.iso");
    ASSERT_EQ(RunJudge("genisoimage -quiet -J -o " + Quote(HostPath(iso)) + " " + Quote(HostPath(tree))).exitCode, 0);

    // Filled to the last record, spread over folders, then one record freed: the import's first
    // file takes it and the folder after it finds no room.
    Layout l;
    std::vector<DNode*> folders;
    for (int i = 0; i < 64; ++i)
        folders.push_back(l.Dir(l.Root(), ("fill " + std::to_string(i)).c_str()));
    FileParams p;
    p.size = 1;
    p.time = 1262304000;
    p.dataMode = DM_GLOBAL;
    long added = 0;
    std::string lastName;
    DNode* lastFolder = nullptr;
    // added counts the files accepted so far, because it rises only after a successful AddFile.
    // When the loop breaks, "f" + added is the name that was refused.
    for (;; ++added) {
        lastName = "f" + std::to_string(added);
        p.name = CString(std::string_view(lastName));
        lastFolder = folders[size_t(added % 64)];
        if (!lastFolder->AddFile(&p, 0, nullptr, nullptr))
            break;
        // A limit for a store that would go on accepting files, so that the test fails and does
        // not run without end.
        ASSERT_LT(added, 2000000) << "the store never filled";
    }
    EXPECT_GT(added, 500000) << "the store holds about half a million records";
    // The last file accepted has the number added - 1, and its folder follows from the same number
    // modulo 64.
    const std::string freed = "f" + std::to_string(added - 1);
    CString freedName {std::string_view(freed)};
    // Used as a lookup: it gives the entry that has this name in the folder, or null if there is
    // none.
    AllNode* victim = folders[size_t((added - 1) % 64)]->ValidateName(freedName);
    ASSERT_NE(victim, nullptr);
    // Checked before the cast below, which is right only for a file.
    ASSERT_EQ(victim->GetType(), 'F');
    ASSERT_TRUE(static_cast<FNode*>(victim)->RemoveFile());

    ImageDevice device;
    ASSERT_TRUE(device.Open(iso));
    // The import fails as a whole, but what it added before the store was full stays in the
    // layout, as the next checks show.
    EXPECT_EQ(l.fs->ImportFileSystem(nullptr, 0, &device), ISO_INVALID_FSYS);
    CString top("top.txt"), a("a");
    EXPECT_NE(l.Root()->ValidateName(top), nullptr) << "the entry that fitted was added";
    EXPECT_EQ(l.Root()->ValidateName(a), nullptr);
}

TEST(Import, OwnSessionRoundTripsAndAQuitMessageStopsIt)
{
    testkit::TempDir dir;
    Layout first;
    DNode* a = first.Dir(first.Root(), "Alpha");
    DNode* hidden = first.Dir(first.Root(), "Hidden");
    // The Windows attribute bits for a directory, 0x10, and for hidden, 0x02. The second is looked
    // for again after the import.
    hidden->SetAttributes(0x12);
    first.File(a, "one.txt", dir.Write("one", "one"), 3);
    first.File(hidden, "two.txt", dir.Write("two", "two"), 3);
    ImageWriteTarget target(0, 0);
    ASSERT_EQ(Generate(first, target, dir.File("area")).result, ISO_OK);
    const std::string iso = dir.File("own.iso");
    ASSERT_TRUE(WriteImage(first, target, dir.File("area"), iso));

    // Through Burnwell's progress window: one status line for each directory sector (three here).
    Layout again;
    ImageDevice device;
    ASSERT_TRUE(device.Open(iso));
    ImportProgressWindow window;
    ASSERT_TRUE(window.CreateProgress(TRUE));
    ASSERT_EQ(again.fs->ImportFileSystem(&window, 0, &device), ISO_OK);
    // The root, Alpha and Hidden fit into one sector each, which makes three lines.
    EXPECT_EQ(window.StatusCount(), 3);
    EXPECT_NE(window.LastStatus().Find("Hidden"), -1) << window.LastStatus().Str();
    testkit::Screenshot(HostPath(dir.File("import.png")));
    window.DestroyWindow();
    // The sizes and extents are compared too, so the blocks that were written must be the ones the
    // import reads back.
    EXPECT_EQ(LayoutListing(*again.db), IsoinfoListing(iso));
    CString name("Hidden");
    AllNode* h = again.Root()->ValidateName(name);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetAttributes() & 0x02, 0x02) << "a hidden directory stays hidden";
    EXPECT_EQ(again.fs->GetVolumeLabel(), CString("PLUGIN"));

    // A quit message waiting between directories ends the import as cancelled and stays queued.
    Layout quitting;
    // Posted before the import starts, so it is already waiting when the import first looks at the
    // queue.
    PostQuitMessage(7);
    // The call returns ISO_OK although it stopped early, so the result alone does not show it; the
    // smaller directory count at the end does.
    ASSERT_EQ(quitting.fs->ImportFileSystem(nullptr, 0, &device), ISO_OK);
    MSG msg;
    // Finds the message still queued and takes it out, so that the tests that follow do not meet
    // it.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_LT(quitting.db->GetDirCount(), again.db->GetDirCount());
}

// Every cut of a small foreign image, and a few hundred seeded changes to its descriptors, path tables
// and directories, end in an answer: the session or a refusal, never a crash, a hang or a runaway.
TEST(Import, EveryCutAndSeededDamageEndsInAnAnswer)
{
    testkit::TempDir dir;
    const std::string tree = HostPath(dir.File("tree"));
    ASSERT_EQ(RunJudge("mkdir -p " + Quote(tree) + "/Long\\ folder\\ name/deeper " + Quote(tree) + "/b && echo x > "
                  + Quote(tree) + "/Long\\ folder\\ name/deeper/x.txt && echo t > " + Quote(tree) + "/b/top.txt")
                  .exitCode,
        0);
    const std::string good = dir.File("good.iso");
    ASSERT_EQ(RunJudge("genisoimage -quiet -J -o " + Quote(HostPath(good)) + " " + Quote(tree)).exitCode, 0);
    const std::string bytes = testkit::ReadFile(good);
    // The changes below go up to the end of sector 24 counted from 1, so the image has to be
    // longer than that.
    ASSERT_GT(bytes.size(), 24u * 2048);

    int imported = 0, refused = 0;
    // ASSERT leaves only the lambda, not the test, so a failing image is reported with its
    // description and the next one still runs.
    auto importOnce = [&](const std::string& image, const std::string& what) {
        const std::string path = dir.Write("damaged.iso", image);
        Layout l;
        ImageDevice device;
        ASSERT_TRUE(device.Open(path)) << what;
        const int result = l.fs->ImportFileSystem(nullptr, 0, &device);
        // These two results are the only answers allowed for a damaged image; anything else fails
        // with the cut or the round in its message.
        ASSERT_TRUE(result == ISO_OK || result == ISO_INVALID_FSYS) << what << " gave " << result;
        // The conditional picks one of the two counters itself, not a copy, so the increment
        // counts there.
        ++(result == ISO_OK ? imported : refused);
    };
    // From an empty file up to the last sector boundary below the full length.
    for (size_t sectors = 0; sectors * 2048 < bytes.size(); ++sectors)
        importOnce(bytes.substr(0, sectors * 2048), "cut at sector " + std::to_string(sectors));
    // Cuts inside a sector: after one byte of the Joliet descriptor, just before the root's block
    // number at byte 158 of it, and a few bytes into sector 18.
    for (size_t cut : {17u * 2048 + 1, 17u * 2048 + 157, 18u * 2048 + 5})
        importOnce(bytes.substr(0, cut), "cut at byte " + std::to_string(cut));

    // The volume's tables lie in its first sectors, before the files' data.
    std::mt19937 random(20261229);
    // Byte positions in sectors 16 to 23, both ends included. The seed fixes the generator, but
    // how the distribution uses it is up to the standard library.
    std::uniform_int_distribution<size_t> where(16 * 2048, 24 * 2048 - 1);
    for (int round = 0; round < 300; ++round) {
        std::string image = bytes;
        // 1 to 8 bytes, so the rounds go from a single change to several that can act together.
        const int changes = 1 + round % 8;
        for (int i = 0; i < changes; ++i)
            image[where(random)] = static_cast<char>(random());
        importOnce(image, "seeded round " + std::to_string(round));
    }
    // Both outcomes have to occur; if every image were refused, or none, the rounds would say
    // little about the import.
    EXPECT_GT(imported, 0) << "a change to an unused byte still imports";
    EXPECT_GT(refused, 0);
}

} // namespace
