// A layout built, edited, walked, saved and loaded through its public classes, judged against the
// records themselves and against plain expectations.
#include "Layout.h"

#include <database/TrackObj.h>
#include <database/VolIDIterator.h>

#include <burnwell/CVBTPrefs.h>

#include <classlib/Exceptions.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>

using namespace layouttest;

namespace {

std::vector<std::string> ChildNames(DNode* dir)
{
    std::vector<std::string> names;
    for (DNode* c = dir->m_firstChild; c; c = c->m_nextSibling) {
        CString n;
        names.push_back(c->GetName(n).Str());
    }
    return names;
}

std::vector<std::string> FileNames(DNode* dir)
{
    std::vector<std::string> names;
    for (int i = 0; i < dir->GetFileCount(); ++i) {
        CString n;
        names.push_back(dir->GetFileAt(i)->GetName(n).Str());
    }
    return names;
}

} // namespace

TEST(Layout, ANewLayoutHoldsOnlyItsRoot)
{
    auto db = NewLayout();
    ASSERT_TRUE(db);
    DNode* root = db->GetRootNode();
    EXPECT_EQ(root->GetRecordNumber(), 0);
    CString name;
    EXPECT_EQ(root->GetName(name), CString("\\"));
    EXPECT_EQ(root->GetFDirID(), -1);
    EXPECT_EQ(db->GetDirCount(), 1);
    EXPECT_EQ(db->GetFileCount(), 0);
    EXPECT_EQ(Database::GetTotalDirCount(), 1);
    EXPECT_EQ(root->HasItems(), -1);
}

TEST(Layout, TheNameLosesAShortExtension)
{
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {{"layout.dat", "layout"}, {"archive.backup", "archive.backup"}, {"a.b.c", "a.b"}, {"plain", "plain"}};
    for (const auto& c : cases) {
        auto db = NewLayout(c.given);
        CString name;
        EXPECT_EQ(db->GetDBName(name), CString(c.kept)) << c.given;
    }
}

TEST(Layout, AddNodeMakesAPathAndRefusesAFileInTheWay)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    DNode* c = nullptr;
    CString path("a\\b\\c");
    ASSERT_EQ(db->AddNode(root, path, &c, 5, 0), 1);
    DNode* again = nullptr;
    EXPECT_EQ(db->AddNode(root, path, &again, 5, 0), 1);
    EXPECT_EQ(again, c);
    EXPECT_EQ(db->GetDirCount(), 4);
    CString full;
    EXPECT_EQ(c->GetCompletePathInLayout(full), CString("a\\b\\c"));
    CString ab("a\\B");
    EXPECT_EQ(db->GetTheNode(ab), c->GetParent());
    DNode* a = root->m_firstChild;
    FileParams f = File("b2", 10);
    ASSERT_EQ(a->AddFile(&f, 0, nullptr, nullptr), 1);
    CString blocked("a\\b2\\x");
    DNode* none = nullptr;
    EXPECT_EQ(db->AddNode(root, blocked, &none, 5, 0), 0);
}

TEST(Layout, TheBreadthFirstWalkListsChildrenInNameOrder)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    DNode* d = nullptr;
    CString b("b"), A("A");
    root->AddNode(b, &d, 0);
    root->AddNode(A, &d, 0);
    for (const char* n : {"c", "a1", "A1"}) {
        FileParams f = File(n, 1);
        root->AddFile(&f, 0, nullptr, nullptr);
    }
    BFAllIterator walk(root);
    std::vector<std::string> order;
    AllNode* e = nullptr;
    while (walk.GetNext(e) && order.size() < 5) {
        CString n;
        if (e)
            order.push_back(e->GetName(n).Str());
    }
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], "A");
    EXPECT_TRUE((order[1] == "a1" && order[2] == "A1") || (order[1] == "A1" && order[2] == "a1"));
    EXPECT_EQ(order[3], "b");
    EXPECT_EQ(order[4], "c");
}

TEST(Layout, ViewsSortWithoutRegardToCaseAndListCaseTwinsOnce)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    DNode* d = nullptr;
    for (const char* n : {"c", "B", "a"}) {
        CString s(n);
        db->AddNode(root, s, &d, 0, 0);
    }
    root->ExpandNode(0);
    root->ExpandNode(1);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string> {"a", "B", "c"}));
    for (const char* n : {"_a.txt", "1.txt", "ab", "a-c", "X.TXT", "x.txt"}) {
        FileParams f = File(n, 1);
        db->AddFile(root, &f, 0, nullptr, nullptr);
    }
    root->CacheFiles(1);
    EXPECT_EQ(root->GetFileCount(), 5) << "x.txt and X.TXT are listed once";
    // A rename onto an existing name in any case is refused, wherever it falls in the list.
    FNode* one = root->GetFileAt(0);
    CString taken("_A.TXT");
    CString mine;
    one->GetName(mine);
    if (mine == CString("_a.txt"))
        one = root->GetFileAt(1);
    EXPECT_EQ(one->SetName(taken), 0);
    std::vector<std::string> names = FileNames(root);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
        [](const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) < 0; }));
    root->CacheFiles(0);
}

TEST(Layout, ARenameThroughAHandleOutsideTheListKeepsTheListSorted)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    root->CacheFiles(1);
    for (const char* n : {"b", "c", "d"}) {
        FileParams f = File(n, 1);
        FNode* out = nullptr;
        root->AddFile(&f, 0, &out, nullptr);
    }
    CString d("d");
    FNode walker(db.get(), nullptr, db->FindChild(d, 0, 1, nullptr));
    CString a("a"), taken("C");
    EXPECT_EQ(walker.SetName(taken), 0) << "a clash in any case, found in the store";
    EXPECT_EQ(walker.SetName(a), 1);
    EXPECT_EQ(FileNames(root), (std::vector<std::string> {"a", "b", "c"}));
    root->CacheFiles(0);
}

TEST(Layout, TotalsFollowEveryChange)
{
    auto db = NewLayout();
    db->SetFileSizeLimit(100000);
    DNode* root = db->GetRootNode();
    FNode* f = nullptr;
    FileParams p = File("a", 3000);
    ASSERT_EQ(root->AddFile(&p, 0, &f, nullptr), 1);
    ASSERT_TRUE(f);
    FileParams q = File("r", 5000);
    q.onRemovableMedia = TRUE;
    root->AddFile(&q, 0, nullptr, nullptr);
    EXPECT_EQ(Reported(*db), Recount(*db));
    db->SetBlockSize(2336);
    EXPECT_EQ(db->GetTotalSize(), 8000);
    EXPECT_EQ(db->GetTotalSizeBlocks(), 4672 + 7008);
    EXPECT_EQ(Reported(*db), Recount(*db));
    f->SetSize(200000);
    EXPECT_EQ(Reported(*db), Recount(*db));
    f->IsAlreadyOnFSys(1);
    EXPECT_EQ(Reported(*db), Recount(*db));
    f->IsAlreadyOnFSys(0);
    FileParams upd = File("a", 10);
    ASSERT_EQ(root->AddFile(&upd, 1, nullptr, nullptr), 1);
    EXPECT_EQ(db->GetFileCount(), 2) << "an update rewrites the record";
    EXPECT_EQ(Reported(*db), Recount(*db));
    db->SetBlockSize(0);
    EXPECT_EQ(db->GetCrtBlockSize(), 2336);
}

TEST(Layout, RemovingAFileForgetsItsTrackCopyStatusAndMarks)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    FileParams p = File("a", 100);
    FNode* f = nullptr;
    root->AddFile(&p, 0, &f, nullptr);
    int n = f->GetRecordNumber();
    f->SetFixedTrackNumber(3);
    f->SetCopyStatus(CT_COPY_FIRST);
    EXPECT_EQ(db->GetFilesOnTrack(3), 1);
    f->SetTrackNumber(100);
    EXPECT_EQ(db->GetFilesOnTrack(100), 0) << "tracks outside 1..99 are refused";
    ASSERT_EQ(root->RemoveFileAt(root->GetPosition(f)), 1);
    EXPECT_EQ(db->GetFilesOnTrack(3), 0);
    FileParams again = File("b", 100);
    FNode* g = nullptr;
    root->AddFile(&again, 0, &g, nullptr);
    ASSERT_EQ(g->GetRecordNumber(), n) << "the number is reused";
    EXPECT_FALSE(g->IsFixedTrackNumber());
    EXPECT_EQ(g->GetCopyStatus(), 0);
}

TEST(Layout, RemoveNodeTakesEverythingBelowFromTheStore)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    DNode* dir = nullptr;
    CString name("dir");
    root->AddNode(name, &dir, 0);
    // A case twin, a file added without a handle, and one added by layout path after the list loaded.
    dir->CacheFiles(1);
    for (const char* n : {"a", "A"}) {
        FileParams f = File(n, 10);
        dir->AddFile(&f, 0, nullptr, nullptr);
    }
    FileParams item = File("late", 10);
    item.sourcePath = "dir\\sub";
    root->AddItem(&item, 1);
    EXPECT_EQ(db->GetFileCount(), 3);
    EXPECT_EQ(dir->RemoveNode(), 1);
    EXPECT_EQ(db->GetFileCount(), 0);
    EXPECT_EQ(db->GetDirCount(), 1);
    EXPECT_EQ(db->GetFamily0Ptr()->GetFileCount() + db->GetFixedFamilyPtr()->GetFileCount(), 0);
    EXPECT_EQ(Reported(*db), Recount(*db));
    EXPECT_EQ(root->RemoveNode(), 0) << "the root stays";
}

TEST(Layout, AProtectedFileStopsARemoval)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    DNode* dir = nullptr;
    CString name("dir");
    root->AddNode(name, &dir, 0);
    FileParams p = File("keep", 10);
    FNode* f = nullptr;
    dir->AddFile(&p, 0, &f, nullptr);
    f->SetNotDeletable(1);
    f->SetNotDeletable(1);
    EXPECT_EQ(dir->GetROFilesCount(), 1) << "counts move only when the mark changes";
    EXPECT_EQ(root->GetROFilesCount(), 1);
    db->SetGlobalNotDeletableFlag(1);
    EXPECT_EQ(f->RemoveFile(), 0);
    EXPECT_EQ(dir->RemoveNode(), 0);
    EXPECT_EQ(db->GetFileCount(), 1);
    EXPECT_EQ(root->GetROFilesCount(), 1);
    db->SetGlobalNotDeletableFlag(0);
    EXPECT_EQ(dir->RemoveNode(), 1);
    EXPECT_EQ(root->GetROFilesCount(), 0);
}

TEST(Layout, ARemovalThroughAnotherHandleLeavesNoStaleHandleInTheList)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    root->CacheFiles(1);
    for (const char* n : {"a", "b", "c"}) {
        FileParams f = File(n, 1);
        FNode* out = nullptr;
        root->AddFile(&f, 0, &out, nullptr);
    }
    int b = root->GetFileAt(1)->GetRecordNumber();
    FNode other(db.get(), nullptr, b);
    ASSERT_EQ(other.RemoveFile(), 1);
    FileParams z = File("z", 1);
    db->AddFile(root, &z, 0, nullptr, nullptr); // reuses b's number, outside the list
    EXPECT_EQ(FileNames(root), (std::vector<std::string> {"a", "c"}));
    ASSERT_EQ(root->RemoveFileAt(1), 1);
    CString zpath("z");
    EXPECT_TRUE(db->FindChild(zpath, 0, 1, nullptr) >= 0) << "an unrelated file survives";
    root->CacheFiles(0);
}

TEST(Layout, FamiliesOrderFilesAndGiveThemBackWhenDeleted)
{
    auto db = NewLayout();
    CVBTPrefs prefs;
    db->SetVURPrefsPtr(&prefs);
    CString name("music");
    ASSERT_EQ(db->AddFamily(name), 1);
    CString twin("MUSIC");
    EXPECT_EQ(db->AddFamily(twin), 0);
    Family* fam = db->GetFamilyAt(1);
    DNode* root = db->GetRootNode();
    std::vector<FNode*> files;
    for (int size : {10, 40, 20, 30}) {
        FileParams f = File(std::to_string(size).c_str(), size);
        FNode* out = nullptr;
        root->AddFile(&f, 0, &out, fam);
        files.push_back(out);
    }
    prefs.nOrderMode = 1;
    db->SetFamilyIsOKToUpdate(0);
    std::vector<long> sizes;
    for (int i = 0; i < 4; ++i)
        sizes.push_back(fam->GetFileAt(i)->GetSize());
    EXPECT_EQ(sizes, (std::vector<long> {40, 10, 30, 20}));
    prefs.nOrderMode = 0;
    // Moving entry 1 to position 3, then entry 3 to position 1.
    fam->SetFilePosition(files[1], 3);
    std::vector<long> manual;
    for (int i = 0; i < 4; ++i)
        manual.push_back(fam->GetFileAt(i)->GetSize());
    EXPECT_EQ(manual, (std::vector<long> {10, 20, 40, 30}));
    ASSERT_EQ(db->DeleteFamilyAt(1), 1);
    EXPECT_EQ(db->GetFamily0Ptr()->GetFileCount(), 4);
    EXPECT_EQ(files[0]->GetFamily(), db->GetFamily0Ptr());
    EXPECT_EQ(Reported(*db), Recount(*db));
    EXPECT_EQ(db->GetFamily0Ptr()->SetPosition(2), 0) << "built-in families keep their place";
}

TEST(Layout, FixedBlocksRefuseOverlaps)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    FNode *a = nullptr, *b = nullptr;
    FileParams pa = File("a", 5000), pb = File("b", 100);
    root->AddFile(&pa, 0, &a, nullptr);
    root->AddFile(&pb, 0, &b, nullptr);
    EXPECT_EQ(a->SetFixedLBN(100), 0);
    EXPECT_EQ(b->SetFixedLBN(102), 100);
    EXPECT_EQ(b->SetFixedLBN(103), 0);
    EXPECT_TRUE(a->IsFixed());
    EXPECT_EQ(a->SetFixedLBN(500), 0) << "an already fixed file stays where it is";
    EXPECT_EQ(a->GetLBN(), 100);
}

TEST(Layout, TheVolumeWalkYieldsEverySurvivingFileOnce)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    DNode* d = nullptr;
    CString sub("sub");
    root->AddNode(sub, &d, 0);
    for (int i = 0; i < 30; ++i) {
        FileParams f = File(("f" + std::to_string(i)).c_str(), i, "C:\\x", i % 3 ? "ONE" : "TWO");
        db->AddFile(i % 2 ? root : d, &f, 0, nullptr, nullptr);
    }
    VolIDIterator walk(db.get());
    std::map<int, int> seen;
    int removed = 0;
    while (FNode* f = walk.GetNext()) {
        ++seen[f->GetRecordNumber()];
        EXPECT_EQ(f->GetType(), 'F');
        if (f->GetSize() % 4 == 0) {
            ASSERT_EQ(f->RemoveFile(), 1);
            ++removed;
        }
        ASSERT_LT(seen.size(), 40u);
    }
    EXPECT_EQ(seen.size(), 30u);
    for (auto& [n, count] : seen)
        EXPECT_EQ(count, 1);
    EXPECT_EQ(db->GetFileCount(), 30 - removed);
}

TEST(Layout, TrackObjectsListTheFilesOfATrack)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    for (int i = 0; i < 3; ++i) {
        FileParams f = File(("t" + std::to_string(i)).c_str(), 100);
        FNode* out = nullptr;
        root->AddFile(&f, 0, &out, nullptr);
        out->SetTrackNumber(static_cast<BYTE>(i == 1 ? 2 : 1));
    }
    TrackObj* track = db->GetTrackObject(1);
    int count = 0;
    while (FNode* f = track->GetNext()) {
        ++count;
        delete f;
    }
    EXPECT_EQ(count, 2);
    EXPECT_EQ(db->GetTotalFileSizeTrack(1), 200);
    EXPECT_EQ(db->GetTrackObject(7)->GetNext(), nullptr);
}

TEST(Layout, CopiesKeepWhatTheSourceHas)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    DNode *src = nullptr, *dst = nullptr;
    CString s("src"), t("dst");
    root->AddNode(s, &src, 0);
    root->AddNode(t, &dst, 0);
    FileParams p = File("imported", 526336);
    FNode* f = nullptr;
    src->AddFile(&p, 0, &f, nullptr);
    f->SetEmbeddedSubheadersFlag(1, 526336);
    f->SetLBN(777);
    f->SetNotDeletable(1);
    FileParams q = File("fixed", 10);
    FNode* g = nullptr;
    src->AddFile(&q, 0, &g, nullptr);
    g->SetFixedLBN(50);
    DNode* copy = nullptr;
    ASSERT_EQ(dst->AddNode(src, &copy), 1);
    ASSERT_TRUE(copy);
    EXPECT_EQ(src->AddNode(src, &copy), 0) << "no copy into itself";
    CString path("dst\\src\\imported"), fixedPath("dst\\src\\fixed");
    FNode* c = db->GetFile(path);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetLBN(), 777);
    EXPECT_EQ(c->HasEmbeddedSubheaders(), 1);
    EXPECT_EQ(c->GetSourceFileSize(), 526336);
    EXPECT_TRUE(c->IsNotDeletable());
    EXPECT_EQ(dst->GetROFilesCount(), 1);
    EXPECT_EQ(root->GetROFilesCount(), 2);
    FNode* cf = db->GetFile(fixedPath);
    ASSERT_TRUE(cf);
    EXPECT_EQ(cf->GetFamily(), db->GetFamily0Ptr());
    // A second copy merges into the directory already there.
    ASSERT_EQ(dst->AddNode(src, &copy), 1);
    EXPECT_EQ(dst->GetSDirCount(), 1);
    EXPECT_EQ(root->GetROFilesCount(), 2);
    EXPECT_EQ(Reported(*db), Recount(*db));
}

TEST(Layout, NamesThatDoNotFitAreRefused)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    FileParams p = File(std::string(65, 'n').c_str(), 1);
    EXPECT_EQ(root->AddFile(&p, 0, nullptr, nullptr), 0);
    EXPECT_EQ(db->GetFileCount(), 0);
    FileParams ok = File(std::string(64, 'n').c_str(), 1);
    FNode* f = nullptr;
    EXPECT_EQ(root->AddFile(&ok, 0, &f, nullptr), 1);
    CString longer(std::string(65, 'm').c_str());
    EXPECT_EQ(f->SetName(longer), 0);
    DNode* d = nullptr;
    CString dir("d");
    root->AddNode(dir, &d, 0);
    EXPECT_EQ(d->SetName(longer), 0);
    CString rootName("x");
    EXPECT_EQ(root->SetName(rootName), 0);
}

TEST(Layout, MovesRefuseClashesAndCycles)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    DNode *a = nullptr, *b = nullptr, *A2 = nullptr;
    CString an("a"), bn("b"), path("b\\A");
    root->AddNode(an, &a, 0);
    root->AddNode(bn, &b, 0);
    db->AddNode(root, path, &A2, 0, 0);
    EXPECT_EQ(root->MoveNode(a), 0) << "already there";
    EXPECT_EQ(b->MoveNode(a), 0) << "a twin in any case";
    EXPECT_EQ(A2->MoveNode(b), 0) << "into its own subtree";
    DNode* c = nullptr;
    CString cn("c");
    root->AddNode(cn, &c, 0);
    EXPECT_EQ(a->MoveNode(c), 1);
    CString moved;
    EXPECT_EQ(c->GetCompletePathInLayout(moved), CString("a\\c"));
}

TEST(Archive, ALayoutComesBackAsItWasSaved)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    DNode* d = nullptr;
    CString path("x\\y");
    db->AddNode(root, path, &d, 0, 0);
    CString fam("first");
    db->AddFamily(fam);
    for (int i = 0; i < 50; ++i) {
        FileParams f = File(("f" + std::to_string(i)).c_str(), i * 1000, ("D:\\data\\f" + std::to_string(i)).c_str(),
            i % 2 ? "A" : "B");
        FNode* out = nullptr;
        (i % 2 ? root : d)->AddFile(&f, 0, &out, i % 3 ? db->GetFamilyAt(1) : nullptr);
        if (i == 7)
            out->SetNotDeletable(1);
    }
    auto before = Walk(*db);
    Totals totals = Reported(*db);
    auto bytes = Save(*db);
    auto loaded = Load(bytes);
    EXPECT_EQ(Walk(*loaded), before);
    EXPECT_EQ(Reported(*loaded), totals);
    EXPECT_EQ(Reported(*loaded), Recount(*loaded));
    EXPECT_EQ(Database::GetTotalFileCount(), 50);
    CString f3("x\\y\\f2");
    FNode* f = loaded->GetFile(f3);
    ASSERT_TRUE(f);
    CString src;
    EXPECT_EQ(f->GetSourcePath(src), CString("D:\\data\\f2"));
    // And it goes on alike: the next add gets the number it would have got before.
    FileParams n1 = File("new", 1), n2 = File("new", 1);
    FNode *a = nullptr, *b = nullptr;
    db->GetRootNode()->AddFile(&n1, 0, &a, nullptr);
    loaded->GetRootNode()->AddFile(&n2, 0, &b, nullptr);
    EXPECT_EQ(a->GetRecordNumber(), b->GetRecordNumber());
    EXPECT_EQ(Save(*loaded).size(), Save(*db).size());
}

TEST(Archive, DamagedArchivesThrowAndLeaveTheProcessAsItWas)
{
    auto db = NewLayout();
    for (int i = 0; i < 5; ++i) {
        FileParams f = File(("f" + std::to_string(i)).c_str(), 100);
        db->GetRootNode()->AddFile(&f, 0, nullptr, nullptr);
    }
    const std::vector<BYTE> good = Save(*db);
    Database::SetGlobalDataMode(DM_XA_FORM1);
    long files = Database::GetTotalFileCount();
    auto expectThrow = [&](std::vector<BYTE> bytes, int cause, const char* what) {
        bool thrown = false;
        try {
            Load(std::move(bytes));
        } catch (CArchiveException* e) {
            thrown = true;
            if (cause >= 0) {
                EXPECT_EQ(e->m_cause, cause) << what;
            }
            e->Delete();
        } catch (CException* e) {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << what;
        EXPECT_EQ(Database::GetGlobalDataMode(), DM_XA_FORM1) << what;
        EXPECT_EQ(Database::GetTotalFileCount(), files) << what;
    };
    std::vector<BYTE> bad = good;
    bad[5] ^= 0x10;
    expectThrow(bad, 5, "magic");
    bad = good;
    bad[16] = 2;
    expectThrow(bad, 7, "version");
    for (size_t cut : {size_t(10), size_t(60), good.size() / 2, good.size() - 3})
        expectThrow(std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(cut)), -1, "truncated");
    // Any single damaged byte of the statistics or the image header either loads a consistent
    // layout or throws; it never crashes or hangs.
    for (size_t at = 18; at < good.size(); at += 97) {
        bad = good;
        bad[at] ^= 0xA5;
        try {
            auto loaded = Load(bad);
            Walk(*loaded);
        } catch (CException* e) {
            e->Delete();
        }
    }
    EXPECT_NO_THROW(Load(good));
}

TEST(Layout, AddItemMakesItsPathFromRecords)
{
    const struct {
        const char* path;
        int isFile;
        const char* expect; // the entries the walk then lists, "|"-separated
    } cases[] = {
        {"\\", 1, "item"},
        {"a\\b", 0, "a|a\\b"},
        {"\\a\\b", 0, "a|a\\b"},
        {"a\\\\b", 1, "a|a\\item"},
        {"x\\y\\", 1, "x|x\\y|x\\y\\item"},
    };
    for (const auto& c : cases) {
        auto db = NewLayout();
        FileParams p = File("item", 10);
        p.sourcePath = c.path;
        p.name = c.isFile ? "item" : "b";
        ASSERT_EQ(db->GetRootNode()->AddItem(&p, c.isFile), 1) << c.path;
        FileParams again = p;
        if (!c.isFile) {
            ASSERT_EQ(db->GetRootNode()->AddItem(&again, 0), 1) << "a second call makes nothing new";
        }
        std::string listed;
        for (auto& [path, size] : Walk(*db))
            listed += (listed.empty() ? "" : "|") + path;
        EXPECT_EQ(listed, c.expect) << c.path;
        if (c.isFile && std::string(c.path).find('\\') != std::string::npos && std::string(c.path) != "\\") {
            EXPECT_EQ(db->GetFixedFamilyPtr()->GetFileCount(), 1) << "a file by path joins the fixed family";
        }
    }
    auto db = NewLayout();
    FileParams bare = File("bare", 1);
    bare.sourcePath = "nobackslash";
    ASSERT_EQ(db->GetRootNode()->AddItem(&bare, 1), 1);
    EXPECT_EQ(db->GetFamily0Ptr()->GetFileCount(), 1) << "a bare name goes to family 0";
    FileParams tooLong = File(std::string(70, 'q').c_str(), 1);
    tooLong.sourcePath = "a\\b";
    EXPECT_EQ(db->GetRootNode()->AddItem(&tooLong, 1), 0);
}

TEST(Layout, AMovedFileTakesItsCachedHandleAlong)
{
    // a, b, c, d, e with a and b handed out: d moved to 1 reads a, d, b, c, e.
    auto db = NewLayout();
    CVBTPrefs prefs;
    db->SetVURPrefsPtr(&prefs);
    std::vector<FNode*> files;
    for (const char* n : {"a", "b", "c", "d", "e"}) {
        FileParams f = File(n, 1);
        FNode* out = nullptr;
        db->GetRootNode()->AddFile(&f, 0, &out, nullptr);
        files.push_back(out);
    }
    Family* fam = db->GetFamily0Ptr();
    fam->GetFileAt(0);
    fam->GetFileAt(1);
    fam->SetFilePosition(files[3], 1);
    std::string order;
    for (int i = 0; i < 5; ++i) {
        CString n;
        order += fam->GetFileAt(i)->GetName(n).Str();
    }
    EXPECT_EQ(order, "adbce");
}

TEST(Layout, LayoutsBeyondTheAddressSpaceSayNotOk)
{
    // Each layout reserves 60 MB: a 32-bit process has room for a few dozen only.
    std::vector<std::unique_ptr<Database>> layouts;
    int refused = 0;
    for (int i = 0; i < 48; ++i) {
        CString name("many");
        int ok = 1;
        auto db = std::make_unique<Database>(name, ok, 1);
        if (!ok) {
            ++refused;
            FileParams f = File("f", 1);
            EXPECT_EQ(db->GetRootNode() ? db->GetRootNode()->AddFile(&f, 0, nullptr, nullptr) : 0, 0);
            continue;
        }
        FileParams f = File("f", 1);
        ASSERT_EQ(db->GetRootNode()->AddFile(&f, 0, nullptr, nullptr), 1);
        layouts.push_back(std::move(db));
    }
    EXPECT_GT(refused, 0) << "48 regions of 60 MB cannot all fit";
    EXPECT_GT(layouts.size(), 10u);
}

TEST(Archive, ATableOfContradictionsEachThrowsAndLeavesTheLockFree)
{
    struct Damage {
        const char* what;
        void (*apply)(Database&);
    };
    auto record = [](Database& db, const char* name) {
        CString n(name);
        int found = db.FindChild(n, 0, 1, nullptr);
        if (found < 0)
            found = db.FindChild(n, 0, 0, nullptr);
        return found;
    };
    static decltype(record) find = record;
    const Damage cases[] = {
        {"an unterminated name",
            [](Database& db) {
                db.WithRecord(
                    find(db, "file"), [](NodeRecord* r) { std::memset(reinterpret_cast<char*>(r) + 37, 'x', 65); });
            }},
        {"a label that does not exist",
            [](Database& db) {
                db.WithRecord(
                    find(db, "file"), [](NodeRecord* r) { std::memset(reinterpret_cast<char*>(r) + 8, 0x22, 4); });
            }},
        {"a source path that does not exist",
            [](Database& db) {
                db.WithRecord(
                    find(db, "file"), [](NodeRecord* r) { std::memset(reinterpret_cast<char*>(r) + 102, 0x33, 4); });
            }},
        {"a parent cycle",
            [](Database& db) {
                int dir = find(db, "dir");
                CString subPath("dir\\sub");
                int sub = db.GetTheNode(subPath)->GetRecordNumber();
                db.WithRecord(dir, [sub](NodeRecord* r) { std::memcpy(r, &sub, 4); });
            }},
        {"a family listing a free record",
            [](Database& db) { db.GetFamily0Ptr()->Records().SetAtGrow(db.GetFamily0Ptr()->GetFileCount(), 4000); }},
        {"a set naming a free record",
            [](Database& db) {
                FNode ghost(&db, nullptr, 3999);
                db.SetNotDeletable(&ghost, 1);
            }},
    };
    for (const Damage& d : cases) {
        auto db = NewLayout();
        DNode* dir = nullptr;
        CString path("dir\\sub");
        db->AddNode(db->GetRootNode(), path, &dir, 0, 0);
        FileParams f = File("file", 10);
        db->GetRootNode()->AddFile(&f, 0, nullptr, nullptr);
        d.apply(*db);
        std::vector<BYTE> bytes = Save(*db);
        long files = Database::GetTotalFileCount();
        Database target;
        bool thrown = false;
        try {
            CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
            CArchive ar(&file, CArchive::load);
            target.Serialize(ar);
        } catch (CArchiveException* e) {
            thrown = true;
            EXPECT_EQ(e->m_cause, CArchiveException::badIndex) << d.what;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << d.what;
        EXPECT_EQ(Database::GetTotalFileCount(), files) << d.what;
        // Another thread can take the record lock the load held.
        auto other = std::async(std::launch::async, [&] { return target.GetFileCount(); });
        EXPECT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready) << d.what;
    }
}
