// The write-order planner on worked examples and on random plans placed as the file-system
// generator places them.
#include "Layout.h"

#include <database/FamIterator.h>

#include <burnwell/CVBTPrefs.h>
#include <classlib/CWinApp.h>
#include <testkit/ScratchKey.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <random>

using namespace layouttest;

namespace {

// One application object serves all the tests in turn, and the planner's profile settings are read
// through it. SetUp therefore points its registry key at the scratch key before each test.
CWinApp g_app("LayoutPlannerTests");

// A fixed path under HKEY_CURRENT_USER, outside the scratch key, so TearDown has to delete it by
// name. The last part names the drive the measurements belong to.
constexpr const char* kRatesKey = "Software\\Veltrix\\Burnwell\\Transfer Rate Tests\\Q:";
constexpr long kMiB = 1048576;

// The host's profile in a scratch key, and the measured rate of the source drive Q:.
struct PlannerTest : ::testing::Test {
    testkit::ScratchKey scratch;
    void SetUp() override
    {
        // SetRegistryKey puts "Software\" in front itself, so the scratch path is handed over
        // without it.
        std::string key = scratch.Path().substr(std::string("Software\\").size());
        // The same application object is set up again for each test, so the key string of the
        // previous one is freed and cleared before a new one is set.
        free(const_cast<char*>(g_app.m_pszRegistryKey));
        g_app.m_pszRegistryKey = nullptr;
        g_app.SetRegistryKey(key.c_str());
        HKEY rates = nullptr;
        RegCreateKeyA(HKEY_CURRENT_USER, kRatesKey, &rates);
        // In kilobytes a second: the interpolation test gets 300 * 1024 back for a file of 7 MiB.
        DWORD rate = 300;
        RegSetValueExA(rates, "Rate", 0, REG_DWORD, reinterpret_cast<BYTE*>(&rate), 4);
        RegCloseKey(rates);
        Database::SetGlobalDataMode(DM_MODE1);
    }
    void TearDown() override { RegDeleteKeyA(HKEY_CURRENT_USER, kRatesKey); }
    void LimitTempSpace(int megabytes)
    {
        // Nothing switches the limit off again within a test, so a case without a limit has to run
        // before one that sets it.
        g_app.WriteProfileInt("DiscCreationPrefs", "bLimitTempSpace", 1);
        g_app.WriteProfileInt("DiscCreationPrefs", "TempSpaceLimitInMB", megabytes);
    }
};

// What the planner answers right after one GetNext, with the block the file was given. The values
// are copied because they describe the latest file and change with the next call.
struct Step {
    long size;
    eThroughputCalc code;
    int trackBreak;
    int fits;
    long lbn;
};

// Walks a plan to its end, giving each file its block as the generator does.
std::vector<Step> Place(Database& db, int startLBN)
{
    FamIterator plan(&db, startLBN, 0, 0);
    std::vector<Step> steps;
    long next = startLBN;
    bool first = true;
    while (FNode* f = plan.GetNext()) {
        // A track break costs 152 blocks, except before the first file, which stays at startLBN.
        // From block 0, a file of 10 MiB fills 5120 blocks, so after a break the next one starts
        // at 5272.
        if (plan.IsTrackBreak() && !first)
            next += 152;
        first = false;
        // A fixed file keeps the block it was given, and the files after it continue from its end.
        // Other files take the next block and are told so before the following GetNext.
        long lbn = f->IsFixed() ? f->GetLBN() : next;
        if (!f->IsFixed())
            f->SetLBN(lbn);
        steps.push_back({f->GetSize(), plan.GetLastReturnCode(), plan.IsTrackBreak(), plan.FileFitsInTempSpace(), lbn});
        // The padding of the file before is known once its successor has been chosen. A negative
        // value would mean that the successor starts inside it.
        if (FNode* prev = plan.GetPrev()) {
            EXPECT_GE(prev->GetPadding(), 0);
        }
        // Sizes round up to whole blocks: 2048 bytes take one, 2049 take two. An empty file takes
        // none, so the next file starts at the same block.
        next = lbn + (f->GetSize() + 2047) / 2048;
        // Ends the walk if the planner keeps returning files; the check for the end of the plan
        // then fails instead of the test hanging.
        if (steps.size() > 1000)
            break;
    }
    EXPECT_EQ(plan.GetNext(), nullptr) << "after the end nothing changes";
    steps.back().fits = steps.back().fits; // keep the last verdict as read above
    return steps;
}

std::unique_ptr<Database> ThreeLargeFiles(CVBTPrefs& prefs)
{
    auto db = NewLayout();
    // The database is handed the address of the preferences, so both callers declare them before
    // the database and they outlive it.
    db->SetVURPrefsPtr(&prefs);
    db->SetRecordingSpeed(4);
    for (int i = 0; i < 3; ++i) {
        FileParams f
            = File(("big" + std::to_string(i)).c_str(), 10 * kMiB, ("Q:\\src\\big" + std::to_string(i)).c_str());
        db->GetRootNode()->AddFile(&f, 0, nullptr, nullptr);
    }
    return db;
}

} // namespace

// A track break lets temporary space be used again, so in mode 0 the peak is one file of 10 MiB,
// 10485760 bytes. In mode 2 the copies add up to 30 MiB. Under a limit of 25 MB two copies make 20
// MiB, the third would make 30, so it gets a track break and the peak stays at 20971520.
TEST_F(PlannerTest, WorkedExamplesOfOrderModesAndTemporarySpace)
{
    const struct {
        int orderMode;
        int limitMB; // 0: no limit
        std::vector<eThroughputCalc> codes;
        long tempSpace;
        int lastFits;
    } cases[] = {
        {0, 0, {TC_COPY_TO_TEMP, TC_TRACK_BREAK, TC_TRACK_BREAK}, 10485760, 1},
        {2, 0, {TC_COPY_TO_TEMP, TC_COPY_TO_TEMP, TC_COPY_TO_TEMP}, 31457280, 1},
        {2, 25, {TC_COPY_TO_TEMP, TC_COPY_TO_TEMP, TC_TRACK_BREAK}, 20971520, 1},
    };
    for (const auto& c : cases) {
        // The limit stays in the profile for the rest of the loop, which is why the limited case
        // stands last in the table.
        if (c.limitMB)
            LimitTempSpace(c.limitMB);
        CVBTPrefs prefs;
        prefs.nOrderMode = static_cast<DWORD>(c.orderMode);
        auto db = ThreeLargeFiles(prefs);
        FamIterator plan(db.get(), 0, 0, 0);
        std::vector<eThroughputCalc> codes;
        long next = 0;
        while (FNode* f = plan.GetNext()) {
            codes.push_back(plan.GetLastReturnCode());
            f->SetLBN(next);
            // The files go to blocks 0, 5120 and 10240, with no gap at a track break, as this test
            // checks return codes and space rather than positions.
            next += (f->GetSize() + 2047) / 2048;
        }
        EXPECT_EQ(codes, c.codes) << "order mode " << c.orderMode << ", limit " << c.limitMB;
        EXPECT_EQ(plan.GetMaxTempSpaceUsed(), c.tempSpace) << "order mode " << c.orderMode;
    }
}

// A file of 10 MiB cannot be copied under a limit of 8 MB. GetNext still returns it, so a null
// result does not signal the problem: the caller has to look at the return code or at
// FileFitsInTempSpace.
TEST_F(PlannerTest, AFileThatCannotBeCopiedDoesNotFit)
{
    LimitTempSpace(8);
    CVBTPrefs prefs;
    prefs.nOrderMode = 2;
    auto db = ThreeLargeFiles(prefs);
    FamIterator plan(db.get(), 0, 0, 0);
    ASSERT_TRUE(plan.GetNext());
    EXPECT_EQ(plan.GetLastReturnCode(), TC_NO_FIT);
    EXPECT_EQ(plan.FileFitsInTempSpace(), 0);
}

// Mode 1 takes the largest file left, then the smallest left, and so on: from 10, 40, 20 and 30
// come 40, 10, 30, 20.
TEST_F(PlannerTest, ByOrderOfSizeLargeAndSmallAlternate)
{
    CVBTPrefs prefs;
    prefs.nOrderMode = 1;
    auto db = NewLayout();
    db->SetVURPrefsPtr(&prefs);
    for (long size : {10, 40, 20, 30}) {
        FileParams f = File(std::to_string(size).c_str(), size, "Q:\\small");
        db->GetRootNode()->AddFile(&f, 0, nullptr, nullptr);
    }
    std::vector<long> order;
    for (const Step& s : Place(*db, 0))
        order.push_back(s.size);
    EXPECT_EQ(order, (std::vector<long> {40, 10, 30, 20}));
}

// From block 28 the first file would need 90 blocks and end at 118, past the fixed file at 100.
// The planner therefore returns the fixed file first, and the large one follows at 101 although it
// was added earlier.
TEST_F(PlannerTest, AFileThatWouldReachAFixedFileWaitsForIt)
{
    CVBTPrefs prefs;
    auto db = NewLayout();
    db->SetVURPrefsPtr(&prefs);
    FileParams big = File("first", 90 * 2048, "Q:\\a"), fixed = File("fixed", 2048, "Q:\\b");
    FNode* f = nullptr;
    db->GetRootNode()->AddFile(&big, 0, nullptr, nullptr);
    db->GetRootNode()->AddFile(&fixed, 0, &f, nullptr);
    ASSERT_EQ(f->SetFixedLBN(100), 0);
    std::vector<Step> steps = Place(*db, 28);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].size, 2048) << "the fixed file comes first";
    EXPECT_EQ(steps[0].lbn, 100);
    EXPECT_EQ(steps[1].lbn, 101);
}

TEST_F(PlannerTest, RandomPlansNeitherOverlapNorPadBackwards)
{
    // A fixed seed, so a failing round number points to the same plan on the next run.
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        CVBTPrefs prefs;
        prefs.nOrderMode = rng() % 3;
        auto db = NewLayout();
        db->SetVURPrefsPtr(&prefs);
        db->SetRecordingSpeed(1 << (rng() % 4));
        int files = 3 + static_cast<int>(rng() % 12);
        for (int i = 0; i < files; ++i) {
            long size = static_cast<long>(rng() % (3 * kMiB));
            FileParams p = File(("f" + std::to_string(i)).c_str(), size, rng() % 2 ? "Q:\\x" : "C:\\y");
            FNode* f = nullptr;
            db->GetRootNode()->AddFile(&p, 0, &f, nullptr);
            // Blocks 30 to 6029 are drawn without regard to files fixed earlier and the result is
            // not checked, so the overlap check below also rests on how SetFixedLBN treats a
            // clash.
            if (rng() % 4 == 0)
                f->SetFixedLBN(static_cast<int>(30 + rng() % 6000));
        }
        const int start = 28;
        std::vector<Step> steps = Place(*db, start);
        EXPECT_EQ(static_cast<int>(steps.size()), files) << "each file once";
        // Blocks laid out as placed: no file starts inside the one before it.
        std::vector<std::pair<long, long>> extents;
        for (const Step& s : steps)
            extents.push_back({s.lbn, s.lbn + (s.size + 2047) / 2048});
        // Sorting makes neighbours on the disc adjacent here. Pairs with the same start sort by
        // end, so an empty file at block 5, (5, 5), comes before (5, 8) and does not count as an
        // overlap.
        std::sort(extents.begin(), extents.end());
        for (size_t i = 1; i < extents.size(); ++i)
            EXPECT_LE(extents[i - 1].second, extents[i].first) << "round " << round;
        for (const Step& s : steps)
            EXPECT_GE(s.lbn, start);
    }
}

TEST_F(PlannerTest, ReadRatesInterpolateBetweenSmallAndLargeFiles)
{
    auto db = NewLayout();
    CVBTPrefs prefs;
    db->SetVURPrefsPtr(&prefs);
    FamIterator plan(db.get(), 0, 0, 0);
    EXPECT_EQ(plan.GetReadRate(100 * 1024, "Q:"), 409600) << "the small rate, scaled by the safety factor";
    // Below the minimum small size there is no rate, and -1 says so.
    EXPECT_EQ(plan.GetReadRate(10 * 1024, "Q:"), -1);
    EXPECT_EQ(plan.GetReadRate(7 * kMiB, "Q:"), 300 * 1024);
    // A size halfway between the small limit of 100 KB and the large one of 6 MiB has to give a
    // rate strictly between the two ends, 409600 and 307200.
    long middle = plan.GetReadRate((100 * 1024 + 6 * kMiB) / 2, "Q:");
    EXPECT_GT(middle, 300 * 1024);
    EXPECT_LT(middle, 409600);
    EXPECT_EQ(FamIterator(db.get(), 0, 0, 0).GetNext(), nullptr) << "an empty layout plans nothing";
}

// The temporary drive's measurements stand for every drive never measured, as they are stored:
// a minimum small size of 0 lets the smallest file be read while recording. Only a stored
// large-file rate of 0, which would divide the buffer model, falls back to its default.
TEST_F(PlannerTest, TheTemporaryDrivesStoredMeasurementsStandForUnmeasuredDrives)
{
    // Another key outside the scratch key, removed at the end of the test. The TempDir setting
    // below is what makes T: the temporary drive.
    constexpr const char* kTempKey = "Software\\Veltrix\\Burnwell\\Transfer Rate Tests\\T:";
    g_app.WriteProfileString("Settings", "TempDir", "T:\\scratch");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kTempKey, &key), ERROR_SUCCESS);
    const struct {
        const char* name;
        DWORD value;
    } stored[] = {{"MinSmallFileSizeInKB", 0}, {"MaxSmallFileSizeInKB", 50}, {"Small Files Rate", 600}, {"Rate", 0}};
    for (const auto& v : stored)
        RegSetValueExA(key, v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.value), 4);
    RegCloseKey(key);

    auto db = NewLayout();
    CVBTPrefs prefs;
    db->SetVURPrefsPtr(&prefs);
    FamIterator plan(db.get(), 0, 0, 0);
    EXPECT_EQ(plan.GetReadRate(1024, "R:"), 600 * 1024 / 2) << "the stored small rate, scaled by the safety factor";
    EXPECT_EQ(plan.GetReadRate(1, "R:"), 600 * 1024 / 2) << "no file is below a minimum of 0";
    EXPECT_EQ(plan.GetReadRate(7 * kMiB, "R:"), 1000 * 1024) << "a large-file rate of 0 takes the default";
    // The fallback works value by value: Q: has a key of its own, but the small-file values
    // missing from it still come from T:.
    EXPECT_EQ(plan.GetReadRate(1024, "Q:"), 600 * 1024 / 2) << "Q: has only its own large-file rate";
    RegDeleteKeyA(HKEY_CURRENT_USER, kTempKey);
}
