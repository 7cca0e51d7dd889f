// Seeded random edits of a layout against a plain model of its paths: after each round the walk,
// the views, families, read-only counts and every total agree with the model and with a recount,
// also across saving and loading, and the planner hands out every file once.
#include "Layout.h"

#include <database/FamIterator.h>

#include <burnwell/CVBTPrefs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>
#include <set>

using namespace layouttest;

namespace {

// One type serves files and directories; size 0 is an empty file, so tests for a file use size >=
// 0.
struct Entry {
    long size = -1; // -1: a directory
    bool readOnly = false;
};

std::string Lower(std::string s)
{
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Join(const std::string& dir, const std::string& name)
{
    // The root is the empty path, so top-level names carry no leading backslash: "" and "a" give
    // "a", "a" and "b" give "a\b".
    return dir.empty() ? name : dir + "\\" + name;
}

// Undoes Join: "a\b\c" gives "a\b", and a top-level "a" gives the empty root path.
std::string Parent(const std::string& path)
{
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Files and directories share one map, so a file and a directory of the same exact path cannot
// both be held. The edits below skip the cases that would need this. The root has no entry of its
// own.
struct Model {
    std::map<std::string, Entry> entries; // exact layout path -> entry
    // Looks at direct children only, and only at files or only at directories as isFile says. The
    // directory part must match exactly; just the last name ignores case. For dir "ab" and path
    // "ab\Data", substr(3) leaves "Data".
    bool HasChildNoCase(const std::string& dir, const std::string& name, bool isFile) const
    {
        for (auto& [path, e] : entries) {
            if (Parent(path) == dir && Lower(path.substr(dir.empty() ? 0 : dir.size() + 1)) == Lower(name)
                && (e.size >= 0) == isFile)
                return true;
        }
        return false;
    }
    std::vector<std::string> Dirs() const
    {
        // The root is always in the list, so a random choice from it never meets an empty
        // container.
        std::vector<std::string> out {""};
        for (auto& [path, e] : entries) {
            if (e.size < 0)
                out.push_back(path);
        }
        return out;
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> out;
        for (auto& [path, e] : entries) {
            if (e.size >= 0)
                out.push_back(path);
        }
        return out;
    }
    std::map<std::string, long> Walk() const
    {
        std::map<std::string, long> out;
        for (auto& [path, e] : entries)
            out[path] = e.size;
        return out;
    }
    // Counts marked files at any depth below dir. The backslash in the prefix keeps "ab\x" from
    // counting as below "a".
    int ReadOnlyBelow(const std::string& dir) const
    {
        int n = 0;
        for (auto& [path, e] : entries) {
            if (e.readOnly && (dir.empty() || path.compare(0, dir.size() + 1, dir + "\\") == 0))
                ++n;
        }
        return n;
    }
};

// Holds a layout and its model and applies each edit to both. An edit first works out from the
// model whether the layout should accept it, asserts that result, and changes the model only on
// success. Random choices all come from m_rng, so the seed drives the whole run.
class ModelRun {
public:
    explicit ModelRun(unsigned seed)
        : m_rng(seed)
        , m_db(NewLayout())
    {
        m_db->SetVURPrefsPtr(&m_prefs);
    }

    void Step()
    {
        int op = Pick(12);
        m_trace.push_back("op " + std::to_string(op));
        StepOp(op);
        // With this variable set, totals and family lists are compared after every step instead of
        // only at the end of a round, which pins a mismatch to the operation that caused it.
        if (std::getenv("MODEL_STEPWISE")) {
            ASSERT_EQ(Reported(*m_db), Recount(*m_db)) << m_trace.back();
            long listed = m_db->GetFixedFamilyPtr()->GetFileCount();
            // Position 0 lies inside this range, but the fixed family does not, so its count is
            // the starting value.
            for (long p = -m_db->GetFamilyCountNegative(); p <= m_db->GetFamilyCountPositive(); ++p) {
                if (Family* f = m_db->GetFamilyAt(p))
                    listed += f->GetFileCount();
            }
            ASSERT_EQ(listed, static_cast<long>(m_model.Files().size())) << m_trace.back();
        }
    }

    // Three of the twelve draws add a file and each other operation has one. A draw may change
    // nothing when its random choice does not fit, for example removing a file from an empty
    // layout.
    void StepOp(int op)
    {
        switch (op) {
        case 0:
        case 1:
        case 2:
            AddFile();
            break;
        case 3:
            AddDir();
            break;
        case 4:
            UpdateFile();
            break;
        case 5:
            RenameFile();
            break;
        case 6:
            MoveDir();
            break;
        case 7:
            CopyDir();
            break;
        case 8:
            RemoveFile();
            break;
        case 9:
            RemoveDir();
            break;
        case 10:
            Families();
            break;
        case 11:
            Marks();
            break;
        }
    }

    void Reload()
    {
        auto bytes = Save(*m_db);
        // Read before m_db is replaced, since the assignment below destroys the old layout. Node
        // and file pointers taken from it are dead from then on.
        int block = m_db->GetCrtBlockSize();
        m_db = Load(bytes);
        // The host sets what the archive does not hold.
        m_db->SetVURPrefsPtr(&m_prefs);
        m_db->SetBlockSize(block);
    }

    // Compares the layout with the model and then with itself. It also changes the layout: it
    // reloads file lists and gives planned files new block positions.
    void Check(const char* when)
    {
        auto walked = layouttest::Walk(*m_db);
        auto modelled = m_model.Walk();
        std::string diff;
        for (auto& [p, size] : walked) {
            // The count test comes first so that operator[] is reached only for known paths and
            // adds no entry to the map.
            if (!modelled.count(p) || modelled[p] != size)
                diff += " layout:" + p + "=" + std::to_string(size);
        }
        for (auto& [p, size] : modelled) {
            if (!walked.count(p))
                diff += " model:" + p + "=" + std::to_string(size);
        }
        std::string trace;
        for (const std::string& t : m_trace)
            trace += t + "\n";
        // Fatal, because the checks below look up each model directory in the layout and make
        // sense only if both trees agree.
        ASSERT_EQ(diff, "") << when << "\n" << trace;
        EXPECT_EQ(Reported(*m_db), Recount(*m_db)) << when;
        for (const std::string& dir : m_model.Dirs()) {
            DNode* d = Dir(dir);
            ASSERT_TRUE(d) << dir;
            EXPECT_EQ(d->GetROFilesCount(), m_model.ReadOnlyBelow(dir)) << when << " " << dir;
            // A freshly loaded list shows exactly the directory's files, sorted without regard to case.
            while (d->m_cacheUsers > 0)
                d->CacheFiles(0);
            // The loop above releases users until none remain, so this call cannot be served by a
            // list kept from earlier edits. The release at the end of the pass balances it.
            d->CacheFiles(1);
            std::vector<std::string> listed;
            for (int i = 0; i < d->GetFileCount(); ++i) {
                CString n;
                listed.push_back(Lower(d->GetFileAt(i)->GetName(n).Str()));
            }
            std::vector<std::string> expected;
            for (const std::string& f : m_model.Files()) {
                if (Parent(f) == dir)
                    expected.push_back(Lower(f.substr(dir.empty() ? 0 : dir.size() + 1)));
            }
            std::sort(expected.begin(), expected.end());
            // unique drops only neighbours, so the sort must come first. "Readme" and "readme"
            // both arrive as "readme" and leave one entry, as in the view.
            expected.erase(std::unique(expected.begin(), expected.end()), expected.end()); // case twins once
            EXPECT_EQ(listed, expected) << when << " " << dir;
            d->CacheFiles(0);
        }
        // Every file belongs to one family, and the planner hands each out once.
        long listed = 0;
        for (long p = -m_db->GetFamilyCountNegative(); p <= m_db->GetFamilyCountPositive(); ++p) {
            if (Family* f = m_db->GetFamilyAt(p))
                listed += f->GetFileCount();
        }
        listed += m_db->GetFixedFamilyPtr()->GetFileCount();
        EXPECT_EQ(listed, static_cast<long>(m_model.Files().size())) << when;
        // A multiset keeps repeats, so a record handed out twice remains visible in the comparison
        // below.
        std::multiset<int> planned;
        {
            FamIterator plan(m_db.get(), 30, 0, 0);
            long next = 30;
            while (FNode* f = plan.GetNext()) {
                planned.insert(f->GetRecordNumber());
                // Fixed files keep the position they have; the others are placed at the running
                // one.
                if (!f->IsFixed())
                    f->SetLBN(static_cast<int>(next));
                // Moves past the file in 2048-byte blocks plus one: 5000 bytes at 30 take 3
                // blocks, so the next position is 34. An empty file still moves it by one.
                next = f->GetLBN() + (f->GetSize() + 2047) / 2048 + 1;
                // Inside the loop so that a planner that keeps repeating files fails here instead
                // of running forever.
                ASSERT_LE(planned.size(), m_model.Files().size()) << when;
            }
        }
        EXPECT_EQ(planned.size(), m_model.Files().size()) << when;
        // Equal sizes mean no record came twice; together with the count above, each file was
        // handed out exactly once.
        EXPECT_EQ(std::set<int>(planned.begin(), planned.end()).size(), planned.size()) << when;
    }

private:
    // Gives 0 to n - 1. n must be positive, as the remainder by zero is undefined.
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }
    // The container must not be empty. The result refers into it, so a caller passing a temporary
    // has to copy the element within the same statement.
    template<class C> const typename C::value_type& Any(const C& c)
    {
        auto it = c.begin();
        std::advance(it, Pick(static_cast<int>(c.size())));
        return *it;
    }
    std::string Name()
    {
        // The stems are chosen to collide and to sort awkwardly. "readme" and "Readme" differ only
        // in case, and "a", "B", "ab" and "Data" are directory names too. The underscore sorts
        // before "a" but after "A", so "_a.txt" shows whether names are compared in lower or upper
        // case. The literal 9 below must match the number of stems.
        static const char* stems[] = {"a", "B", "readme", "Readme", "_a.txt", "1.txt", "a-c", "ab", "Data"};
        std::string n = stems[Pick(9)];
        if (Pick(2))
            n += std::to_string(Pick(4));
        return n;
    }
    // A handle of the file at exactly that path, outside every list.
    std::unique_ptr<FNode> Exact(const std::string& path)
    {
        std::string dir = Parent(path);
        CString name(path.substr(dir.empty() ? 0 : dir.size() + 1).c_str());
        // The search goes by the parent's record number; a negative result means there is no such
        // file and gives null.
        int n = m_db->FindChild(name, Dir(dir)->GetRecordNumber(), 1, nullptr);
        return n < 0 ? nullptr : std::make_unique<FNode>(m_db.get(), nullptr, n);
    }
    // Tells whether another entry differs from this path only in case. GetFile is used only where
    // this is false; a file with a twin is left alone or reached through Exact.
    bool HasTwin(const std::string& path)
    {
        for (auto& [p, e] : m_model.entries) {
            if (p != path && Lower(p) == Lower(path))
                return true;
        }
        return false;
    }
    // Directory names come in one case each: views list a directory's case twins once, which a
    // model keyed by exact paths cannot follow.
    std::string DirName()
    {
        static const char* names[] = {"a", "B", "ab", "Data", "x"};
        std::string n = names[Pick(5)];
        // At most 20 names can arise, 5 plain and 15 with a digit, so moves and copies often meet
        // a directory of the same name.
        if (Pick(2))
            n += std::to_string(Pick(3));
        return n;
    }
    DNode* Dir(const std::string& path)
    {
        if (path.empty())
            return m_db->GetRootNode();
        CString p(path.c_str());
        return m_db->GetTheNode(p);
    }
    Family* SomeFamily()
    {
        int n = m_db->GetFamilyCountPositive();
        // With two positive families the draw is 0 to 3: 0 gives null, 1 and 2 give those
        // positions, and 3 gives family 0. The fixed family and negative positions are never
        // picked.
        int choice = Pick(n + 2);
        return choice == 0 ? nullptr : (choice <= n ? m_db->GetFamilyAt(choice) : m_db->GetFamily0Ptr());
    }

    void AddFile()
    {
        std::string dir = Any(m_model.Dirs());
        std::string name = Name();
        DNode* d = Dir(dir);
        CString n(name.c_str());
        // Files are found by their exact name, directories without regard to case.
        bool clash = d->ValidateName(n) != nullptr;
        // With a file "readme" present, adding "Readme" is no clash and creates a case twin, while
        // a directory "Data" would block "data".
        ASSERT_EQ(clash, m_model.entries.count(Join(dir, name)) != 0 || m_model.HasChildNoCase(dir, name, false));
        if (clash)
            return;
        // One draw in five forces an empty file, which a plain draw from 200000 sizes would hardly
        // ever produce.
        long size = Pick(5) == 0 ? 0 : Pick(200000);
        FileParams p = File(name.c_str(), size, ("E:\\src\\" + name).c_str(), Pick(2) ? "ONE" : "TWO");
        p.onRemovableMedia = Pick(3) == 0;
        FNode* out = nullptr;
        // The output pointer is passed only half the time, so both ways of calling are exercised.
        ASSERT_EQ(d->AddFile(&p, 0, Pick(2) ? &out : nullptr, SomeFamily()), 1);
        m_model.entries[Join(dir, name)] = {size, false};
    }
    void AddDir()
    {
        std::string dir = Any(m_model.Dirs());
        std::string name = DirName();
        DNode* d = Dir(dir);
        CString n(name.c_str());
        // Any clash is skipped here; AddFile already checks what ValidateName answers.
        if (d->ValidateName(n))
            return;
        DNode* out = nullptr;
        m_trace.push_back("mkdir " + Join(dir, name));
        ASSERT_EQ(d->AddNode(n, &out, 7), 1);
        m_model.entries[Join(dir, name)] = {-1, false};
    }
    void UpdateFile()
    {
        auto files = m_model.Files();
        if (files.empty())
            return;
        std::string path = Any(files);
        std::string dir = Parent(path);
        std::string name = path.substr(dir.empty() ? 0 : dir.size() + 1);
        long size = Pick(300000);
        FileParams p = File(name.c_str(), size, "F:\\other");
        // The second argument is 1 here and 0 when adding: the name exists already and the call is
        // still expected to succeed.
        ASSERT_EQ(Dir(dir)->AddFile(&p, 1, nullptr, SomeFamily()), 1);
        // Only the size changes in the model, so a read-only mark has to survive the update.
        m_model.entries[path].size = size;
        if (Pick(3) == 0) {
            auto f = Exact(path);
            ASSERT_TRUE(f);
            long resized = Pick(100000);
            // Resizes through a separate handle; the layout's totals must follow this route as
            // well.
            f->SetSize(static_cast<int>(resized));
            m_model.entries[path].size = resized;
        }
    }
    void RenameFile()
    {
        auto files = m_model.Files();
        if (files.empty())
            return;
        std::string path = Any(files);
        std::string dir = Parent(path);
        std::string name = Name();
        // A file may bear a directory's name; the model keeps one entry per path.
        if (HasTwin(path) || m_model.HasChildNoCase(dir, name, false))
            return;
        CString cp(path.c_str());
        FNode* f = m_db->GetFile(cp);
        ASSERT_TRUE(f);
        std::string old = path.substr(dir.empty() ? 0 : dir.size() + 1);
        // Renaming is stricter than adding: "ab" may not become "Readme" beside "readme", though
        // AddFile would accept that name. Renaming a file to the name it has counts as a success.
        bool clash = name != old && m_model.HasChildNoCase(dir, name, true);
        if (Lower(name) == Lower(old) && name != old) {
            // Only the case changes: the file itself is the only one of that name.
            clash = false;
        }
        CString n(name.c_str());
        ASSERT_EQ(f->SetName(n), clash ? 0 : 1) << path << " -> " << name;
        if (!clash) {
            // Copied before the erase, so size and mark carry over, also when the old and new
            // names are equal.
            Entry e = m_model.entries[path];
            m_model.entries.erase(path);
            m_model.entries[Join(dir, name)] = e;
        }
    }
    void MoveDir()
    {
        auto dirs = m_model.Dirs();
        // Needs the root and at least two directories; with fewer, no move could succeed.
        if (dirs.size() < 3)
            return;
        std::string source = Any(dirs), target = Any(dirs);
        if (source.empty())
            return;
        std::string name = source.substr(source.rfind('\\') == std::string::npos ? 0 : source.rfind('\\') + 1);
        // True when the target is the source or lies below it, which would cut the subtree off
        // from the root. The backslash keeps "ab" from passing as below "a".
        bool inside = target == source || target.compare(0, source.size() + 1, source + "\\") == 0;
        // A file and a directory of one name may share a directory; the model keeps one per path.
        if (m_model.HasChildNoCase(target, name, true))
            return;
        // A move to the present parent is refused too, as is a target that already has a directory
        // of that name; unlike a copy, a move does not merge.
        bool refused = inside || Parent(source) == target || m_model.HasChildNoCase(target, name, false);
        m_trace.push_back("move " + source + " -> " + target);
        ASSERT_EQ(Dir(target)->MoveNode(Dir(source)), refused ? 0 : 1) << source << " -> " << target;
        if (refused)
            return;
        // The keys change, so a new map is built. Moving "a\b" into "x" turns "a\b\c" into "x\b"
        // plus "\c", and entries outside the source keep their paths.
        std::map<std::string, Entry> moved;
        for (auto& [path, e] : m_model.entries) {
            if (path == source || path.compare(0, source.size() + 1, source + "\\") == 0)
                moved[Join(target, name) + path.substr(source.size())] = e;
            else
                moved[path] = e;
        }
        m_model.entries = moved;
    }
    void CopyDir()
    {
        auto dirs = m_model.Dirs();
        std::string source = Any(dirs), target = Any(dirs);
        if (source.empty())
            return;
        std::string name = source.substr(source.rfind('\\') == std::string::npos ? 0 : source.rfind('\\') + 1);
        bool inside = target == source || target.compare(0, source.size() + 1, source + "\\") == 0;
        // Only copies whose names meet no twins in the target are modelled.
        if (m_model.HasChildNoCase(target, name, true))
            return;
        std::string base = Join(target, name);
        // Merges into an existing directory of that name, whatever its case.
        for (auto& [path, e] : m_model.entries) {
            if (Parent(path) == target && e.size < 0
                && Lower(path.substr(target.empty() ? 0 : target.size() + 1)) == Lower(name))
                base = path;
        }
        // The merge target may be an ancestor of the source: copying "a\a" into the root would
        // merge into "a", which contains it. The layout must refuse this.
        bool ontoItself = source.compare(0, base.size() + 1, base + "\\") == 0;
        DNode* out = nullptr;
        m_trace.push_back("copy " + source + " -> " + target);
        int result = Dir(target)->AddNode(Dir(source), &out);
        if (inside || Parent(source) == target || ontoItself) {
            ASSERT_EQ(result, 0);
            return;
        }
        ASSERT_EQ(result, 1) << source << " -> " << target;
        // Collected first, so that adding entries does not disturb the loop over the same map.
        std::map<std::string, Entry> copies;
        for (auto& [path, e] : m_model.entries) {
            if (path.compare(0, source.size() + 1, source + "\\") == 0)
                copies[base + path.substr(source.size())] = e;
        }
        // In a merge, entries found only in the target stay, and those at the same path take the
        // size and mark of the copy.
        m_model.entries[base] = {-1, false};
        for (auto& [path, e] : copies)
            m_model.entries[path] = e;
    }
    void RemoveFile()
    {
        auto files = m_model.Files();
        if (files.empty())
            return;
        std::string path = Any(files);
        // Removing by list position needs a file without a twin, because the list shows case twins
        // only once. Both routes must leave the same totals and counts.
        if (Pick(2) && !HasTwin(path)) {
            CString cp(path.c_str());
            FNode* f = m_db->GetFile(cp);
            ASSERT_TRUE(f) << path;
            DNode* d = f->GetParent();
            ASSERT_EQ(d->RemoveFileAt(d->GetPosition(f)), 1);
        } else {
            // Through a handle of its own, as a walk removes files.
            auto f = Exact(path);
            ASSERT_TRUE(f) << path;
            ASSERT_EQ(f->RemoveFile(), 1);
        }
        m_model.entries.erase(path);
    }
    void RemoveDir()
    {
        auto dirs = m_model.Dirs();
        std::string dir = Any(dirs);
        if (dir.empty())
            return;
        m_trace.push_back("rmdir " + dir);
        ASSERT_EQ(Dir(dir)->RemoveNode(), 1);
        // The directory goes with everything below it. erase returns the next iterator, so the
        // loop advances by hand only when it keeps an entry.
        for (auto it = m_model.entries.begin(); it != m_model.entries.end();) {
            if (it->first == dir || it->first.compare(0, dir.size() + 1, dir + "\\") == 0)
                it = m_model.entries.erase(it);
            else
                ++it;
        }
    }
    // The model knows nothing of families. These edits are judged by Recount and by the rule that
    // the families' file counts add up to the number of files.
    void Families()
    {
        switch (Pick(4)) {
        case 0: {
            CString n(("fam" + std::to_string(Pick(100))).c_str());
            m_db->AddFamily(n);
            break;
        }
        case 1:
            // Positions start at 1, hence the added one, and the guard keeps Pick from being
            // called with 0. Files of a deleted family must turn up in another, or the sum in
            // Check falls short.
            if (m_db->GetFamilyCountPositive() > 0)
                m_db->DeleteFamilyAt(1 + Pick(m_db->GetFamilyCountPositive()));
            break;
        case 2: {
            static const int sizes[] = {512, 2048, 2336};
            // Every rounded total has to be worked out again: a file of 1 byte takes 512, 2048 or
            // 2336 after the change.
            m_db->SetBlockSize(sizes[Pick(3)]);
            break;
        }
        default: {
            auto files = m_model.Files();
            if (files.empty())
                return;
            auto f = Exact(Any(files));
            if (Family* fam = SomeFamily())
                f->SetFamily(fam);
            break;
        }
        }
    }
    void Marks()
    {
        auto files = m_model.Files();
        if (files.empty())
            return;
        std::string path = Any(files);
        auto f = Exact(path);
        // The mark may equal the one already set. Setting it twice must not count the file twice
        // in the directories above it.
        bool mark = Pick(2);
        f->SetNotDeletable(mark);
        m_model.entries[path].readOnly = mark;
    }

    // Kept for the whole run and not cleared by a reload, so a failed path comparison prints every
    // operation since the seed started.
    std::vector<std::string> m_trace;
    std::mt19937 m_rng;
    // Declared before m_db so that it is destroyed after it; the layout holds a pointer to these
    // preferences.
    CVBTPrefs m_prefs;
    std::unique_ptr<Database> m_db;
    Model m_model;
};

} // namespace

TEST(Model, RandomEditsAgreeWithAPlainModel)
{
    // Each seed starts with an empty layout and does 10 rounds of 80 steps, with a check before
    // and after each reload.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        ModelRun run(seed);
        for (int round = 0; round < 10; ++round) {
            for (int i = 0; i < 80; ++i) {
                run.Step();
                // A failed ASSERT returns only from the helper it stands in, so the loop has to
                // ask for itself, or later steps would run on a layout and model that no longer
                // match.
                if (::testing::Test::HasFatalFailure())
                    return;
            }
            run.Check("after edits");
            if (::testing::Test::HasFatalFailure() || ::testing::Test::HasFailure())
                return;
            // The next round goes on with the loaded layout, so edits are also tested on records
            // that came from an archive.
            run.Reload();
            run.Check("after a reload");
            if (::testing::Test::HasFailure())
                return;
        }
    }
}
