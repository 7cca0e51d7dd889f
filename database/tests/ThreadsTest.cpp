// Two threads on one layout, as the host's window and its recording worker use it, with a second
// layout coming and going; and a layout filled to the last record its region holds.
#include "Layout.h"

#include <burnwell/CVBTPrefs.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <random>

using namespace layouttest;

// The editor adds, removes and changes the block size while the reader asks two families for their
// files until the editor is done. The mode set here is the one that orders files by size.
TEST(Threads, EditsAndAutomaticOrderReadsDoNotDeadlockAndTotalsStayTrue)
{
    auto db = NewLayout();
    CVBTPrefs prefs;
    prefs.nOrderMode = 1;
    db->SetVURPrefsPtr(&prefs);
    CString name("shared");
    db->AddFamily(name);
    Family* family = db->GetFamilyAt(1);
    std::atomic<bool> editing {true};

    auto editor = std::async(std::launch::async, [&] {
        std::mt19937 rng(5);
        DNode* root = db->GetRootNode();
        // 3000 adds over 400 names, so names come up again and again and removals often find a
        // file.
        for (int i = 0; i < 3000; ++i) {
            FileParams p = File(("f" + std::to_string(i % 400)).c_str(), static_cast<int>(rng() % 100000));
            root->AddFile(&p, 1, nullptr, rng() % 2 ? family : nullptr);
            if (i % 7 == 0) {
                CString victim(("f" + std::to_string(rng() % 400)).c_str());
                // A negative result means that no file of this name exists at the moment.
                int n = db->FindChild(victim, 0, 1, nullptr);
                if (n >= 0) {
                    FNode handle(db.get(), nullptr, n);
                    handle.RemoveFile();
                }
            }
            if (i % 97 == 0)
                db->SetBlockSize(i % 2 ? 2048 : 2336);
            if (i % 500 == 0) {
                auto other = NewLayout("other");
                FileParams q = File("x", 1);
                other->GetRootNode()->AddFile(&q, 0, nullptr, nullptr);
            }
        }
        editing = false;
    });
    auto reader = std::async(std::launch::async, [&] {
        while (editing) {
            db->SetFamilyIsOKToUpdate(0);
            for (Family* f : {family, db->GetFamily0Ptr()}) {
                int count = f->GetFileCount();
                // The count can be out of date by the time of the call, as the editor goes on
                // meanwhile, so GetFileAt has to cope with a position that is gone.
                for (int i = 0; i < count && i < 50; ++i)
                    (void)f->GetFileAt(i); // the handle is the family's: only the call is raced
                (void)f->GetFileSizeBlocks();
            }
        }
    });
    if (editor.wait_for(std::chrono::seconds(120)) != std::future_status::ready
        || reader.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the threads did not finish: a deadlock";
        // Returning would hang: the destructor of a future from std::async waits for its thread.
        // The process ends at once instead, after the failure has been reported.
        std::_Exit(1);
    }
    // Both threads are done, so the totals kept along the way can be compared with a fresh count.
    EXPECT_EQ(Reported(*db), Recount(*db));
}

TEST(Capacity, TheRegionHoldsExactly515162RecordsAndStaysUsable)
{
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    DNode* dir = nullptr;
    CString d("d");
    root->AddNode(d, &dir, 0);
    FileParams p = File("f", 1, "C:\\f");
    // The root and the directory take two records, which leaves 515162 - 2 = 515160 for files.
    // They all have the same name.
    for (int i = 2; i < 515162; ++i)
        ASSERT_EQ(dir->AddFile(&p, 0, nullptr, nullptr), 1) << i;
    EXPECT_EQ(dir->AddFile(&p, 0, nullptr, nullptr), 0) << "the next add is refused";
    EXPECT_EQ(db->GetFileCount(), 515160);
    EXPECT_EQ(db->GetFamily0Ptr()->GetFileCount(), 515160) << "a refused add changes no family";
    auto loaded = Load(Save(*db));
    EXPECT_EQ(loaded->GetFileCount(), 515160);
    // After loading, the layout is still full. Removing one file frees a single number, so the
    // next file has to get exactly that one.
    FNode victim(loaded.get(), nullptr, 300000);
    ASSERT_EQ(victim.RemoveFile(), 1);
    FNode* again = nullptr;
    FileParams q = File("g", 1);
    ASSERT_EQ(loaded->GetRootNode()->AddFile(&q, 0, &again, nullptr), 1);
    EXPECT_EQ(again->GetRecordNumber(), 300000);
}
