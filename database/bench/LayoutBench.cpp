// One row a measure: what each operation costs a file at 500,000 files against what it costs at
// 5,000, for a layout spread over directories and for one directory of mixed-case names; and the
// peak memory at 500,000 files against the record region.
#include <database/BFAllIterator.h>
#include <database/DNode.h>
#include <database/Database.h>
#include <database/FNode.h>
#include <database/FamIterator.h>
#include <database/FileParams.h>

#include <burnwell/CVBTPrefs.h>
#include <classlib/CArchive.h>
#include <classlib/CMemFile.h>
#include <testkit/ProcessMemory.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

int g_missed = 0;
constexpr double kRegionBytes = 62914560.0;

double Now()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

void Row(const std::string& measure, double ours, double yardstick, double goal, const char* unit)
{
    double ratio = yardstick > 0 ? ours / yardstick : 1e9;
    bool met = ratio <= goal;
    if (!met)
        ++g_missed;
    std::printf("%-40s %12.3f%-2s %12.3f%-2s %8.2f %9s%.2f%s\n", measure.c_str(), ours, unit, yardstick, unit, ratio,
        "<= ", goal, met ? "" : "  MISSED");
    std::fflush(stdout);
}

using Costs = std::map<std::string, double>; // operation -> microseconds a file

// Names of one directory in mixed case, so that the store's bytewise order and the views'
// case-blind order differ everywhere.
std::string MixedName(std::mt19937& rng, int i)
{
    std::string name = "file" + std::to_string(i) + ".dat";
    for (char& c : name) {
        if (rng() % 2)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

Costs Measure(int files, bool spread)
{
    Costs costs;
    CString layoutName("bench");
    int ok = 0;
    auto db = std::make_unique<Database>(layoutName, ok, 1);
    CVBTPrefs prefs;
    db->SetVURPrefsPtr(&prefs);
    DNode* root = db->GetRootNode();
    std::mt19937 rng(3);

    double t = Now();
    std::vector<DNode*> dirs;
    if (spread) {
        // Two levels, 100 files a directory.
        int count = std::max(1, files / 100);
        int top = std::max(1, count / 100);
        std::vector<DNode*> tops;
        for (int i = 0; i < top; ++i) {
            CString n(("top" + std::to_string(i)).c_str());
            DNode* d = nullptr;
            root->AddNode(n, &d, 0);
            tops.push_back(d);
        }
        for (int i = 0; i < count; ++i) {
            CString n(("dir" + std::to_string(i)).c_str());
            DNode* d = nullptr;
            tops[static_cast<size_t>(i % top)]->AddNode(n, &d, 0);
            dirs.push_back(d);
        }
    } else {
        dirs.push_back(root);
    }
    FileParams p;
    p.volumeLabel = "BENCH";
    for (int i = 0; i < files; ++i) {
        // Folder by folder, as a host adds them.
        size_t folder = static_cast<size_t>(i) * dirs.size() / static_cast<size_t>(files);
        DNode* d = dirs[folder];
        p.name = spread ? CString(("f" + std::to_string(i)).c_str()) : CString(MixedName(rng, i).c_str());
        p.size = static_cast<int32_t>(rng() % 200000);
        // A folder's files come from one source folder.
        p.sourcePath = CString(("C:\\source\\" + std::to_string(folder) + "\\" + std::to_string(i)).c_str());
        d->AddFile(&p, 0, nullptr, nullptr);
    }
    costs["add"] = (Now() - t) * 1e6 / files;

    t = Now();
    long seen = 0;
    {
        BFAllIterator walk(root);
        AllNode* e = nullptr;
        while (walk.GetNext(e))
            seen += e ? 1 : 0;
    }
    // The views too: every directory's file list loaded once.
    for (DNode* d : dirs) {
        while (d->m_cacheUsers > 0)
            d->CacheFiles(0);
        d->CacheFiles(1);
        d->CacheFiles(0);
    }
    costs["walk"] = (Now() - t) * 1e6 / files;

    t = Now();
    {
        FamIterator plan(db.get(), 30, 0, 0);
        long next = 30;
        while (FNode* f = plan.GetNext()) {
            f->SetLBN(static_cast<int>(next));
            next += (f->GetSize() + 2047) / 2048;
        }
    }
    costs["plan"] = (Now() - t) * 1e6 / files;
    // The layout's own peak: built, its views loaded, planned (the archive's copies come after).
    costs["peak"] = double(testkit::PeakMemory(testkit::PeakOf::Committed));

    t = Now();
    std::vector<BYTE> bytes;
    {
        CMemFile file(1 << 20);
        CArchive ar(&file, CArchive::store);
        db->Serialize(ar);
        ar.Close();
        bytes = file.GetBytes();
    }
    costs["save"] = (Now() - t) * 1e6 / files;

    t = Now();
    auto loaded = std::make_unique<Database>();
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        loaded->Serialize(ar);
    }
    costs["load"] = (Now() - t) * 1e6 / files;
    loaded.reset();

    t = Now();
    if (spread) {
        while (DNode* top = root->m_firstChild)
            top->RemoveNode();
    } else {
        root->DeleteFiles();
    }
    costs["remove"] = (Now() - t) * 1e6 / files;
    if (db->GetFileCount() != 0 || seen < files)
        std::fprintf(stderr, "the layout did not hold what was added\n");
    return costs;
}

} // namespace

int main()
{
    for (bool spread : {true, false}) {
        // The small layout is quick enough for timer noise to matter: its best of three counts.
        Costs small = Measure(5000, spread);
        for (int again = 0; again < 2; ++again) {
            Costs other = Measure(5000, spread);
            for (auto& [op, cost] : other)
                small[op] = std::min(small[op], cost);
        }
        Measure(50000, spread);
        Costs large = Measure(500000, spread);
        const char* shape = spread ? "spread" : "one dir";
        for (const char* op : {"add", "walk", "plan", "save", "load", "remove"})
            Row(std::string(op) + " per file, 500k/5k, " + shape, large[op], small[op], 3.0, "us");
        if (spread)
            Row("peak memory, 500k-file layout / region", large["peak"] / 1048576.0, kRegionBytes / 1048576.0, 3.0,
                "MB");
    }
    return g_missed ? 1 : 0;
}
