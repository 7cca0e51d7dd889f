/*
 * Builds file parameters and layouts for tests, passes a layout through an in-memory archive, and
 * sums its totals in two independent ways. Reported asks the layout for its running totals, while
 * Recount visits the entries and adds them up again. Both fill the same Totals type, so one
 * equality test shows a running total that has drifted from the records. Walk flattens the tree
 * into a path map that can be compared with an expected one.
 */
#pragma once
// What the layout tests share: building entries, saving and loading through the class library's
// archive, and a recount of every total from the records themselves.
#include <database/BFAllIterator.h>
#include <database/DNode.h>
#include <database/Database.h>
#include <database/FNode.h>
#include <database/Family.h>
#include <database/FileParams.h>

#include <classlib/CArchive.h>
#include <classlib/CMemFile.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace layouttest {

inline FileParams File(const char* name, int size, const char* source = "C:\\src\\x", const char* label = "VOL")
{
    FileParams p;
    p.name = name;
    p.size = size;
    p.sourcePath = source;
    p.volumeLabel = label;
    p.time = 1000;
    return p;
}

inline std::unique_ptr<Database> NewLayout(const char* name = "layout.dat")
{
    CString n(name);
    int ok = 0;
    auto db = std::make_unique<Database>(n, ok, 1);
    // Null tells the caller that the constructor left ok at zero.
    return ok ? std::move(db) : nullptr;
}

inline std::vector<BYTE> Save(Database& db)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        db.Serialize(ar);
        // Closing flushes the archive's buffer into the file; without it GetBytes could miss the
        // tail of the data.
        ar.Close();
    }
    return file.GetBytes();
}

inline std::unique_ptr<Database> Load(std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    auto db = std::make_unique<Database>();
    db->Serialize(ar);
    return db;
}

// Every entry, breadth-first, as "path" -> size (-1 for directories).
inline std::map<std::string, long> Walk(Database& db)
{
    std::map<std::string, long> out;
    BFAllIterator walk(db.GetRootNode());
    AllNode* entry = nullptr;
    while (walk.GetNext(entry)) {
        if (!entry)
            continue;
        CString path;
        entry->GetCompletePathInLayout(path);
        out[path.Str()] = entry->GetType() == 'F' ? entry->GetSize() : -1;
    }
    return out;
}

struct Totals {
    long files = 0, dirs = 0, size = 0, rounded = 0, removable = 0, removableRounded = 0, under = 0, underRounded = 0,
         underSize = 0;
    std::map<int, std::pair<long, long>> families; // id -> bytes, blocks
    bool operator==(const Totals&) const = default;
};

inline long RoundUp(long s, int block)
{
    // Rounds up to whole blocks: with 2048, size 1 gives 2048, 2048 stays 2048 and 0 stays 0. The
    // sum is done in long long so that adding block - 1 cannot overflow a 32-bit long.
    return static_cast<long>((static_cast<long long>(static_cast<unsigned long>(s)) + block - 1) / block * block);
}

// The totals the layout reports.
inline Totals Reported(Database& db)
{
    Totals t;
    t.files = db.GetFileCount();
    t.dirs = db.GetDirCount();
    t.size = db.GetTotalSize();
    t.rounded = db.GetTotalSizeBlocks();
    t.removable = db.GetFilesOnRemovableMedia();
    t.removableRounded = db.GetFileBlocksRemMedia();
    t.under = db.GetFilesUnderLimit();
    t.underRounded = db.GetFileBlocksUnderLimit();
    t.underSize = db.GetFileSizeUnderLimit();
    std::vector<Family*> all {db.GetFamily0Ptr(), db.GetFixedFamilyPtr()};
    // Positions run outwards from 1 and from -1 until the first null; position 0 and the fixed
    // family are fetched by their own getters.
    for (long p = 1; db.GetFamilyAt(p); ++p)
        all.push_back(db.GetFamilyAt(p));
    for (long p = -1; db.GetFamilyAt(p); --p)
        all.push_back(db.GetFamilyAt(p));
    for (Family* f : all)
        t.families[f->GetID()] = {f->GetFileSize(), f->GetFileSizeBlocks()};
    return t;
}

// The same totals counted from the records, through a walk.
inline Totals Recount(Database& db)
{
    Totals t;
    // The walk does not yield the root, so it is counted here.
    t.dirs = 1;
    int block = db.GetCrtBlockSize();
    long limit = db.GetFileSizeLimit();
    Totals reported = Reported(db);
    // Families without files need a zero entry too, or the maps would differ by a missing key.
    for (auto& [id, sums] : reported.families)
        t.families[id] = {0, 0};
    BFAllIterator walk(db.GetRootNode());
    AllNode* entry = nullptr;
    while (walk.GetNext(entry)) {
        if (!entry)
            continue;
        if (entry->GetType() == 'D') {
            ++t.dirs;
            continue;
        }
        auto* f = static_cast<FNode*>(entry);
        ++t.files;
        // Such a file counts as a file but adds nothing to sizes, blocks or families.
        if (f->IsAlreadyOnFSys())
            continue;
        long s = f->GetSize();
        t.size += s;
        t.rounded += RoundUp(s, block);
        // The two groups exclude each other: a removable file below the limit counts only as
        // removable.
        if (f->IsOnRemovableMedia()) {
            ++t.removable;
            t.removableRounded += RoundUp(s, block);
        } else if (s < limit) {
            ++t.under;
            t.underRounded += RoundUp(s, block);
            t.underSize += s;
        }
        if (Family* fam = f->GetFamily()) {
            t.families[fam->GetID()].first += s;
            t.families[fam->GetID()].second += RoundUp(s, block);
        }
    }
    return t;
}

} // namespace layouttest
