// The layout without windows: names on the new disc, adding and removing with undo, Rename All,
// and a seeded run of every operation after which Burnwell's \VELTRIX must equal the layout.
#include "LayoutDoubles.h"
#include "layout/LayoutNames.h"

#include <testkit/TempDir.h>

#include <gtest/gtest.h>

#include <random>

namespace {

// Runs a CPcdLayout against a fake disc and a recording host, without a server or a window. A test
// builds a Rig, fills the layout from FakeSource objects through AddOne or AddBatch, applies
// further operations and then calls ExpectMirrored, which compares the layout's names with the
// fake's folder. Numbered gives the sources their names, counting from 1, so image n of such a
// source carries the number n and an order can be checked by number. Names follow from what is
// already in the layout, so the order of the calls decides the expected results.
std::vector<std::string> Numbered(int count, const char* pattern = "IMG%04d.PCD")
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        names.push_back(name);
    }
    return names;
}

// The member order matters: burnwell and host must exist before doc is constructed from them, and
// they outlive it on destruction. The constructor uses EXPECT because the ASSERT macros return
// from the function, which a constructor does not allow.
struct Rig {
    FakeBurnwell burnwell;
    RecordingLayoutHost host;
    CPcdLayout doc {burnwell, host};
    Rig() { EXPECT_TRUE(doc.Connect()); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const CImageInfo* p : doc.m_cat.m_images)
            names.push_back(p->m_strLayoutName.Str());
        return names;
    }
};

// Burnwell's \VELTRIX holds exactly the layout's names, each unique, within the limit, plain, and
// pointing at its source.
void ExpectMirrored(const Rig& rig, const std::string& step)
{
    std::set<std::string> names;
    const auto folder = rig.burnwell.folders.find("\\VELTRIX");
    for (int i = 0; i < rig.doc.m_cat.ImageCount(); ++i) {
        const std::string name = rig.doc.m_cat.Image(i)->m_strLayoutName.Str();
        // Upper makes the comparison blind to case, so "holiday.PCD" and "HOLIDAY.PCD" count as a
        // clash even with long names on.
        EXPECT_TRUE(names.insert(Upper(name)).second) << step << ": " << name << " twice";
        EXPECT_TRUE(layout::IsWithinLimit(name, rig.host.longNames)) << step << ": " << name;
        EXPECT_FALSE(layout::HasForbiddenChars(name)) << step << ": " << name;
        // The source is compared only where the entry exists, so at() cannot throw. A name missing
        // from the folder is caught by the set comparison at the end.
        if (folder != rig.burnwell.folders.end() && folder->second.count(Upper(name))) {
            EXPECT_EQ(folder->second.at(Upper(name)).source, rig.doc.m_cat.SourcePath(i).Str()) << step;
        }
    }
    // Comparing whole sets fails in both directions: for a name that never reached the folder and
    // for one left behind after a removal or rename.
    EXPECT_EQ(rig.burnwell.LayoutFolder(), names) << step;
}

} // namespace

TEST(LayoutNames, NumberedNamesAndTypedNames)
{
    // Three sources with the same name, short and long; the eleventh short one.
    for (const bool longNames : {false, true}) {
        Rig rig;
        rig.host.longNames = longNames;
        std::vector<FakeSource> sources;
        // DISCA to DISCL each offer one image of the same name, so the first keeps it and eleven
        // must be numbered.
        for (int d = 0; d < 12; ++d)
            sources.emplace_back(CString("DISC") + char('A' + d), std::vector<std::string> {"IMG0001.PCD"});
        for (auto& s : sources)
            rig.doc.AddOne(s, 1, -1, nullptr);
        const auto names = rig.Names();
        ASSERT_EQ(names.size(), 12u);
        EXPECT_EQ(names[0], "IMG0001.PCD");
        // IMG0001 with ~1 would be nine characters, so the short form drops one letter to stay
        // within eight; the long form has room and keeps the whole stem.
        EXPECT_EQ(names[1], longNames ? "IMG0001~1.PCD" : "IMG000~1.PCD");
        EXPECT_EQ(names[2], longNames ? "IMG0001~2.PCD" : "IMG000~2.PCD");
        // A two-digit number costs the short stem one more letter: IMG00~10 is again exactly
        // eight.
        EXPECT_EQ(names[10], longNames ? "IMG0001~10.PCD" : "IMG00~10.PCD");
        EXPECT_EQ(names[11], longNames ? "IMG0001~11.PCD" : "IMG00~11.PCD");
        ExpectMirrored(rig, "same names");
    }
    // A typed .pcd is replaced by the extension, not doubled, while a foreign one such as .jpg
    // stays as part of the stem. Short names are also put in capitals and cut to eight letters.
    const struct {
        const char* in;
        bool longNames;
        const char* out;
    } typed[] = {
        {"holiday.pcd", false, "HOLIDAY.PCD"},
        {"holiday.pcd", true, "holiday.PCD"},
        {"a.jpg", true, "a.jpg.PCD"},
        {"ABCDEFGHIJ", false, "ABCDEFGH.PCD"},
        {"NEW", false, "NEW.PCD"},
    };
    for (const auto& t : typed)
        EXPECT_EQ(layout::MakeNameWithExtension(t.in, "PCD", t.longNames), t.out) << t.in;
    // The long limit leaves thirty characters for the stem, not counting the extension.
    EXPECT_EQ(
        layout::LimitName("A_NAME_MUCH_LONGER_THAN_THIRTY_LETTERS.PCD", true), "A_NAME_MUCH_LONGER_THAN_THIRTY.PCD");
    EXPECT_EQ(layout::LimitName("LONGFILENAME.PCD", false), "LONGFILE.PCD");
    // Leading dots go, the inner dot and the space become underscores, and MY_LONG_NAME is then
    // cut to eight characters.
    EXPECT_EQ(layout::ShortenForRebuild("..MY.LONG NAME.PCD"), "MY_LONG_.PCD");
}

TEST(LayoutNames, RefusedAndRemadeNames)
{
    Rig rig;
    FakeSource source("DISC", {"A=B.PCD", "LONG NAME OF A PICTURE.PCD", "C.PCD"});
    // AddOne counts source images from 1, whereas RenameImage below takes a layout index from 0,
    // so index 2 is C.PCD.
    for (WORD n = 1; n <= 3; ++n)
        rig.doc.AddOne(source, n, -1, nullptr);
    const auto names = rig.Names();
    EXPECT_EQ(names[0], "A_B.PCD"); // '=' would break INFO.INI
    EXPECT_EQ(names[1], "LONG_NAM.PCD"); // within 8.3 even where no short path exists
    for (const char* bad : {"..\\X", "A*B", "C:D", "E=F", "G?H"}) {
        CString name(bad);
        // Cleared for each name, so that a size of 1 proves one message per refusal.
        rig.host.texts.clear();
        EXPECT_FALSE(rig.doc.RenameImage(name, 2)) << bad;
        ASSERT_EQ(rig.host.texts.size(), 1u) << bad;
        EXPECT_NE(rig.host.texts[0].Find("Can't rename"), -1) << bad;
    }
    // The clash shows only once the extension is added: the typed A_B becomes A_B.PCD, the name of
    // image 0.
    CString taken("A_B");
    EXPECT_FALSE(rig.doc.RenameImage(taken, 2));
    EXPECT_NE(rig.host.texts.back().Find("already a file named \"A_B.PCD\""), -1);
    // RenameImage writes the name it accepted back into its argument, so the caller sees the
    // capitals.
    CString fine("holiday.pcd");
    EXPECT_TRUE(rig.doc.RenameImage(fine, 2));
    EXPECT_EQ(fine, CString("HOLIDAY.PCD"));
    // An empty name asks for the source's own name back.
    CString restore;
    EXPECT_TRUE(rig.doc.RenameImage(restore, 2));
    EXPECT_EQ(rig.Names()[2], "C.PCD");
    ExpectMirrored(rig, "renames");
    EXPECT_TRUE(rig.host.modified);
    EXPECT_EQ(rig.host.title, CString("Untitled*"));
}

TEST(LayoutModel, AddingRefusalsAndPolling)
{
    Rig rig;
    FakeSource source("DISC", {"IMG0001.PCD", "IMG0002.PCD", ""});
    EXPECT_EQ(rig.doc.AddOne(source, 1, -1, nullptr), 0);
    rig.host.messages.clear();
    EXPECT_EQ(rig.doc.AddOne(source, 1, -1, nullptr), -1); // already there
    EXPECT_EQ(rig.doc.AddOne(source, 3, -1, nullptr), -1); // the source gives no name
    EXPECT_EQ(rig.host.messages, (std::vector<UINT> {IDS_CANT_ADD, IDS_CANT_ADD}));
    EXPECT_EQ(rig.doc.m_cat.ImageCount(), 1);

    // A batch whose last image is a duplicate still lets the pane poll again.
    rig.doc.AddBatch(source, 1, 2, FALSE, nullptr);
    EXPECT_EQ(rig.host.polling, 1);
    rig.doc.AddBatch(source, 2, 2, FALSE, nullptr);
    EXPECT_EQ(rig.host.polling, 1);
    EXPECT_EQ(rig.doc.m_cat.ImageCount(), 2);

    // A batch whose first image is a duplicate does not poll while it reads the others.
    struct Watched : FakeSource {
        using FakeSource::FakeSource;
        RecordingLayoutHost* host = nullptr;
        std::vector<int> polling;
        // Adding an image asks for its size, so this override samples the polling state in the
        // middle of a batch. It reads through host, which must therefore be set before the first
        // add.
        DWORD GetImageSize(WORD n) override
        {
            polling.push_back(host->polling);
            return FakeSource::GetImageSize(n);
        }
    } watched("WATCHED", {"A.PCD", "B.PCD", "C.PCD"});
    watched.host = &rig.host;
    rig.doc.AddOne(watched, 1, -1, nullptr);
    // Drops the sample taken by the single add above, leaving only those of the batch.
    watched.polling.clear();
    rig.doc.AddBatch(watched, 1, 3, FALSE, nullptr);
    // Image 1 is already there and its size is not read again; the two samples come from images 2
    // and 3, both with polling off.
    EXPECT_EQ(watched.polling, (std::vector<int> {0, 0}));
    EXPECT_EQ(rig.host.polling, 1);

    // The disc index is one byte: the 257th disc is refused with message 36.
    std::vector<std::unique_ptr<FakeSource>> discs;
    // DISC and WATCHED already hold two of the 256 places, so 254 of these sources are added and
    // the last two are only created. The unique_ptr keeps each source at a fixed address while the
    // vector grows.
    for (int d = 0; d < 256; ++d) {
        discs.push_back(std::make_unique<FakeSource>(
            CString("D") + CString(std::to_string(d)), std::vector<std::string> {"X.PCD"}));
        if (rig.doc.m_cat.DiscCount() < 256)
            rig.doc.AddOne(*discs.back(), 1, -1, nullptr);
    }
    EXPECT_EQ(rig.doc.m_cat.DiscCount(), 256);
    FakeSource extra("ONEMORE", {"Y.PCD"});
    rig.host.messages.clear();
    EXPECT_EQ(rig.doc.AddOne(extra, 1, -1, nullptr), -1);
    EXPECT_EQ(rig.host.messages, std::vector<UINT> {IDS_CANT_ADD});
    ExpectMirrored(rig, "many discs");
}

TEST(LayoutModel, MoveSortAndClear)
{
    Rig rig;
    FakeSource a("A", Numbered(8));
    rig.doc.AddBatch(a, 1, 8, TRUE, nullptr);
    // The first argument is the index to insert behind, -1 meaning the front; the second is the
    // image to move. The order becomes 6 1 2 3 4 5 7 8.
    EXPECT_EQ(rig.doc.MoveImageTo(-1, 5), 0);
    EXPECT_EQ(rig.doc.m_cat.Image(0)->m_nImage, 6);
    // Index 2 holds image 2. Taken out and put behind image 5, it ends at index 5: 6 1 3 4 5 2 7
    // 8.
    EXPECT_EQ(rig.doc.MoveImageTo(5, 2), 5);
    EXPECT_EQ(rig.doc.m_cat.Image(5)->m_nImage, 2);
    EXPECT_EQ(rig.doc.MoveImageTo(3, 99), -1);
    EXPECT_FALSE(rig.doc.CanUndo()); // a move ends the undo step
    EXPECT_TRUE(rig.doc.SortLayout(32787)); // one disc: nothing to do
    EXPECT_FALSE(rig.doc.SortLayout(32788)); // by date: the fake's dates fall with the number
    EXPECT_EQ(rig.doc.m_cat.Image(0)->m_nImage, 8);
    EXPECT_FALSE(rig.doc.SortLayout(32786));
    EXPECT_EQ(rig.doc.m_cat.Image(0)->m_strName, CString("IMG0001.PCD"));

    // A catalog with a disc but no images must still drop its disc list when cleared.
    CCDcat discsOnly;
    discsOnly.AddDisc(&a);
    EXPECT_FALSE(discsOnly.Clear(FALSE));
    EXPECT_EQ(discsOnly.DiscCount(), 0);

    // Emptying an empty document neither marks it modified nor calls Burnwell.
    Rig empty;
    // The Rig has already connected, so the calls are compared with a count taken after that.
    const auto calls = empty.burnwell.calls.size();
    empty.doc.DeleteContents();
    EXPECT_FALSE(empty.host.modified);
    EXPECT_EQ(empty.burnwell.calls.size(), calls);
}

TEST(LayoutUndo, EachKindRestoresBurnwellToo)
{
    Rig rig;
    rig.host.hasMarks = TRUE;
    rig.host.marks.Reset(6);
    FakeSource a("A", Numbered(6));
    rig.doc.AddBatch(a, 1, 3, TRUE, nullptr);
    rig.doc.MarkSourceImages(a, rig.host.marks);
    EXPECT_TRUE(rig.host.marks.Test(3));
    // Add All into three images: undo removes exactly 4 to the end.
    rig.doc.AddBatch(a, 1, 6, TRUE, nullptr);
    ASSERT_EQ(rig.doc.m_cat.ImageCount(), 6);
    rig.doc.OnUndo();
    EXPECT_EQ(rig.doc.m_cat.ImageCount(), 3);
    EXPECT_EQ(rig.host.selectedFirst, 4);
    ExpectMirrored(rig, "undo add all");
    EXPECT_FALSE(rig.doc.CanUndo());

    // A removal comes back in Burnwell as in the layout; a name taken meanwhile is renumbered.
    rig.doc.RemoveSelected(2, 2);
    EXPECT_FALSE(rig.host.marks.Test(2));
    CString taken("IMG0002");
    EXPECT_TRUE(rig.doc.RenameImage(taken, 1));
    // Reset here so that the check below proves the undo itself marks the document modified.
    rig.host.modified = FALSE;
    rig.doc.OnUndo();
    EXPECT_EQ(rig.doc.m_cat.ImageCount(), 3);
    EXPECT_EQ(rig.doc.m_cat.Image(1)->m_strName, CString("IMG0002.PCD"));
    EXPECT_EQ(rig.doc.m_cat.Image(1)->m_strLayoutName, CString("IMG000~1.PCD"));
    EXPECT_TRUE(rig.host.marks.Test(2));
    EXPECT_TRUE(rig.host.modified);
    ExpectMirrored(rig, "undo remove");

    // Remove All and its snapshot.
    rig.doc.RemoveAll();
    EXPECT_EQ(rig.doc.m_cat.ImageCount(), 0);
    EXPECT_TRUE(rig.burnwell.LayoutFolder().empty());
    rig.doc.OnUndo();
    EXPECT_EQ(rig.doc.m_cat.ImageCount(), 3);
    ExpectMirrored(rig, "undo remove all");

    // Sorting, New and Open end the undo step, so that it never touches other images.
    rig.doc.RemoveSelected(1, 1);
    rig.doc.SortLayout(32786);
    EXPECT_FALSE(rig.doc.CanUndo());
    // Without a record OnUndo must change nothing, so the count stays at 2.
    rig.doc.OnUndo();
    EXPECT_EQ(rig.doc.m_cat.ImageCount(), 2);
    rig.doc.RemoveSelected(1, 1);
    rig.doc.DeleteContents();
    EXPECT_FALSE(rig.doc.CanUndo());
    ExpectMirrored(rig, "new");
}

TEST(LayoutUndo, BatchUndoCoversWhatWasAppended)
{
    Rig rig;
    FakeSource a("A", Numbered(5));
    rig.doc.AddBatch(a, 2, 3, FALSE, nullptr);
    // A selection whose first image is already there: the undo range is what was appended.
    rig.doc.AddBatch(a, 2, 5, FALSE, nullptr);
    ASSERT_EQ(rig.doc.m_cat.ImageCount(), 4);
    ASSERT_TRUE(rig.doc.CanUndo());
    EXPECT_EQ(rig.doc.m_pUndo->m_nFirst, 2);
    EXPECT_EQ(rig.doc.m_pUndo->m_nLast, 3);
    // Nothing added: the last record stays.
    rig.doc.AddBatch(a, 2, 3, FALSE, nullptr);
    EXPECT_EQ(rig.doc.m_pUndo->m_nFirst, 2);
    rig.doc.OnUndo();
    EXPECT_EQ(rig.Names(), (std::vector<std::string> {"IMG0002.PCD", "IMG0003.PCD"}));
    ExpectMirrored(rig, "batch undo");
}

TEST(LayoutRenameAll, BasesNumbersAndClashes)
{
    // Numbers have at least three digits, and the base gives way when they grow: HOLID001 fills
    // eight characters, so number 1000 leaves room for HOLI only. With long names the same happens
    // at thirty characters, where 27 letters become 26.
    const struct {
        bool longNames;
        const char* base;
        int images;
        const char* first;
        const char* last;
    } cases[] = {
        {false, "A", 3, "A001.PCD", "A003.PCD"},
        {false, "HOLID", 1000, "HOLID001.PCD", "HOLI1000.PCD"},
        {true, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF", 1000, "ABCDEFGHIJKLMNOPQRSTUVWXYZA001.PCD",
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ1000.PCD"},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.host.longNames = c.longNames;
        FakeSource a("A", Numbered(c.images));
        rig.doc.AddBatch(a, 1, WORD(c.images), TRUE, nullptr);
        rig.doc.RenameAllTo(c.base);
        const auto names = rig.Names();
        EXPECT_EQ(names.front(), c.first);
        EXPECT_EQ(names.back(), c.last);
        ExpectMirrored(rig, std::string("rename all ") + c.base);
        // A second run with the same base finds the names in place and must not send a single
        // RenameFile.
        const auto renames = std::count(rig.burnwell.calls.begin(), rig.burnwell.calls.end(), "RenameFile");
        rig.doc.RenameAllTo(c.base);
        EXPECT_EQ(std::count(rig.burnwell.calls.begin(), rig.burnwell.calls.end(), "RenameFile"), renames);
    }
    // Names permuted: every target is another image's present name; nothing stays temporary.
    Rig rig;
    FakeSource a("A", Numbered(4));
    rig.doc.AddBatch(a, 1, 4, TRUE, nullptr);
    rig.doc.RenameAllTo("Q");
    // The two moves leave Q004, Q003, Q001, Q002. Renaming the first straight to Q001 would hit
    // the third image, which still has that name, so the renames cannot simply go through one by
    // one.
    rig.doc.MoveImageTo(-1, 3);
    rig.doc.MoveImageTo(0, 3);
    rig.doc.RenameAllTo("Q");
    EXPECT_EQ(rig.Names(), (std::vector<std::string> {"Q001.PCD", "Q002.PCD", "Q003.PCD", "Q004.PCD"}));
    ExpectMirrored(rig, "permuted");
    // An empty base restores the source names; image 4 stands first after the moves.
    rig.doc.RenameAllTo("");
    EXPECT_EQ(rig.Names()[0], "IMG0004.PCD");
    ExpectMirrored(rig, "defaults");
}

TEST(LayoutMirror, SeededRunOfEveryOperation)
{
    testkit::TempDir dir;
    // Fixed seeds let a failing run be repeated, and the step text names the operation and step to
    // look at.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Rig rig;
        rig.host.hasMarks = TRUE;
        FakeSource a("ALPHA", Numbered(12));
        FakeSource b("BETA", Numbered(9)); // the same names on another disc
        FakeSource c("GAMMA", Numbered(20, "LONG PICTURE NAME NUMBER %02d.PCD"));
        FakeSource* sources[] = {&a, &b, &c};
        std::mt19937 rng(seed);
        // Gives 0 to n - 1. n must not be 0, as the remainder would divide by zero, hence the
        // checks on count below.
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const char* typed[] = {"", "holiday", "IMG0001", "Q001.PCD", "a very long typed name for a picture", "X"};
        const char* bases[] = {"", "TRIP", "A", "ABCDEFGHIJKLMNOPQRSTUVWXYZAB"};
        int largest = 0, undone = 0;
        for (int step = 0; step < 600; ++step) {
            FakeSource& s = *sources[pick(3)];
            // The marks describe one source at a time, so they are sized and filled anew for the
            // source drawn in this step.
            rig.host.marks.Reset(s.GetImageCount());
            rig.doc.MarkSourceImages(s, rig.host.marks);
            const int count = rig.doc.m_cat.ImageCount();
            const int op = pick(12);
            std::string what = "op " + std::to_string(op) + " at step " + std::to_string(step);
            switch (op) {
            case 0:
                rig.doc.AddOne(s, WORD(1 + pick(s.GetImageCount())), count ? pick(count + 1) : -1, nullptr);
                break;
            case 1: {
                const int first = 1 + pick(s.GetImageCount());
                // The last image is drawn from first up to the source's count: for first = 12 of
                // 12, pick(1) is 0 and the batch is one image.
                rig.doc.AddBatch(s, WORD(first), WORD(first + pick(s.GetImageCount() - first + 1)), pick(2), nullptr);
                break;
            }
            case 2:
                if (count) {
                    const int first = 1 + pick(count);
                    rig.doc.RemoveSelected(first, std::min(count, first + pick(3)));
                }
                break;
            case 3:
                // Carried out once in four draws, which gives the layout time to grow past the 15
                // images wanted at the end.
                if (pick(4) == 0)
                    rig.doc.RemoveAll();
                break;
            case 4:
                if (count)
                    rig.doc.MoveImageTo(pick(count + 1) - 1, pick(count));
                break;
            case 5:
                rig.doc.SortLayout(32786 + UINT(pick(3)));
                break;
            case 6:
                if (count) {
                    CString name(typed[pick(6)]);
                    // The result is ignored because a refusal is a valid outcome here; the mirror
                    // must hold either way.
                    rig.doc.RenameImage(name, pick(count));
                }
                break;
            case 7:
                if (count)
                    rig.doc.RenameAllTo(bases[pick(4)]);
                break;
            case 8:
                // The rebuild must follow at once: ExpectMirrored judges by host.longNames, and
                // long names left from before would break the 8.3 limit.
                rig.host.longNames = !rig.host.longNames;
                rig.doc.RebuildBurnwellLayout();
                break;
            case 9:
            case 10:
                // Asked before OnUndo, which uses up the record. Steps with nothing to undo still
                // run but are not counted.
                undone += rig.doc.CanUndo() ? 1 : 0;
                rig.doc.OnUndo();
                break;
            case 11: {
                const std::string path = dir.File("run " + std::to_string(seed) + ".pcl");
                // Opening replaces the layout with what was just saved, so the count taken before
                // the step must come back.
                ASSERT_TRUE(rig.doc.SaveFile(path.c_str())) << what;
                ASSERT_TRUE(rig.doc.OpenFile(path.c_str())) << what;
                EXPECT_EQ(rig.doc.m_cat.ImageCount(), count) << what;
                break;
            }
            }
            ExpectMirrored(rig, what);
            // The catalog keeps a running total of bytes; summing the images afresh shows any add,
            // removal or undo that failed to adjust it.
            std::uint64_t total = 0;
            for (const CImageInfo* p : rig.doc.m_cat.m_images)
                total += p->m_dwSize;
            ASSERT_EQ(rig.doc.m_cat.m_nTotalBytes, total) << what;
            largest = std::max(largest, rig.doc.m_cat.ImageCount());
            // ExpectMirrored records failures without stopping, so the run ends here at the first
            // bad step, before later ones bury it in follow-on errors.
            if (HasFailure())
                return;
        }
        // The run reached a layout of some size and undid real steps.
        EXPECT_GT(largest, 15) << seed;
        EXPECT_GT(undone, 10) << seed;
    }
}
