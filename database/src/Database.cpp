// The layout object: construction, settings, statistics, family lists and destruction.
#include <database/Database.h>

#include "ArchiveObjects.h"
#include "HostProfile.h"
#include "NodeRecord.h"
#include "PathTree.h"
#include "ProcessWide.h"
#include "RecordManager.h"
#include "TempDirectory.h"
#include "Walks.h"

#include <database/DNode.h>
#include <database/FNode.h>
#include <database/Family.h>
#include <database/FileParams.h>
#include <database/TrackObj.h>

#include <common/PathRoot.h>

#include <windows.h>

#include <ctime>
#include <mbstring.h>

IMPLEMENT_SERIAL(Database, CObject, 1)

namespace {

// Process-wide, shared by every layout: what the static getters report.
long s_totalFiles = 0;
long s_totalDirs = 0;
// The host sets it before generating; until then files follow Mode 1.
DataMode s_globalDataMode = DM_MODE1;
// The layout that last set the process-wide counts: made with a name, or loaded. Only it clears
// them when it goes, so that an object made for a load that then fails changes nothing.
const Database* s_countsOwner = nullptr;

constexpr int kRecordSize = 122;
constexpr int kFamily0Ordering = 0xFFFFFF;
constexpr unsigned kFamily0NameId = 213;
constexpr unsigned kFixedFamilyNameId = 229;

int DefaultNameOrder(const CString& a, const CString& b)
{
    return lstrcmpiA(a, b);
}

// Wrapping addition and a subtraction that stops at 0, on the stored 32-bit totals.
void AddWrapping(int32_t& total, int64_t n)
{
    total = static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(n));
}

void SubtractClamped(int32_t& total, int64_t n)
{
    int64_t v = static_cast<int64_t>(total) - n;
    total = v < 0 ? 0 : static_cast<int32_t>(v);
}

int ClusterSizeOf(const CString& directory)
{
    std::string root = PathRootOf(directory.Str());
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (root.empty() || !GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return 16384;
    return static_cast<int>(sectorsPerCluster * bytesPerSector);
}

} // namespace

void SetProcessWideCounts(const Database* owner, long files, long dirs)
{
    s_totalFiles = files;
    s_totalDirs = dirs;
    s_countsOwner = owner;
}

// The layout's key table: four keys over nine segments.
extern const KeySegment kLayoutKeyTable[9];
const KeySegment kLayoutKeyTable[9] = {
    {32, 1, KS_CONTINUES}, {0, 4, KS_CONTINUES}, {37, 65, 0}, // 0: type, parent, name
    {0, 4, KS_CONTINUES}, {37, 65, 0}, // 1: parent, name
    {32, 1, KS_CONTINUES}, {8, 4, 0}, // 2: type, volume label index
    {32, 1, KS_CONTINUES}, {12, 4, 0}, // 3: type, size (never searched)
};

Database::Database(CString& name, int& ok, int create)
{
    Construct();
    SetProcessWideCounts(this, 0, 0);
    m_name = name;
    int dot = m_name.ReverseFind('.');
    if (dot >= 0 && m_name.GetLength() - dot <= 4)
        m_name = m_name.Left(dot);
    ok = 1;
    if (create) {
        if (!m_store->Initialize(9, kLayoutKeyTable) || !CreateRoot())
            ok = 0;
    }
}

Database::Database()
{
    Construct();
}

void Database::Construct()
{
    m_store = std::make_unique<RecordManager>(kRecordSize);
    m_paths = new PathTree;
    m_compare = DefaultNameOrder;
    m_sizeLimit = ClusterSizeOf(HostTempDirectory());
    CString name0 = HostString(kFamily0NameId, "Files in No Family");
    CString nameFixed = HostString(kFixedFamilyNameId, "Files at Fixed Positions");
    m_family0 = new Family(this, name0, 0);
    m_family0->SetOrderingValue(kFamily0Ordering);
    m_fixed = new Family(this, nameFixed, 1);
    m_fixed->SetOrderingValue(0);
    m_copyStatus.assign(100, 0);
    m_blockSize = 2048;
}

bool Database::CreateRoot()
{
    FileParams root;
    root.name = "\\";
    root.time = static_cast<int32_t>(std::time(nullptr));
    int added = 0;
    int n = AddEntry(-1, &root, 0, 0, &added);
    if (n < 0)
        return false;
    m_root = new DNode(n, this, nullptr, nullptr, nullptr);
    return true;
}

Database::~Database()
{
    std::lock_guard guard(m_recordLock);
    if (m_root) {
        FreeTree(m_root);
        m_root = nullptr;
    }
    delete m_lastTrack;
    for (Family* f : m_positive)
        delete f;
    for (Family* f : m_negative)
        delete f;
    m_positive.clear();
    m_negative.clear();
    delete m_family0;
    delete m_fixed;
    delete m_paths;
    if (s_countsOwner == this)
        SetProcessWideCounts(nullptr, 0, 0);
}

// Settings.

CString& Database::GetDBName(CString& name)
{
    name = m_name;
    return name;
}

int Database::GetCrtBlockSize()
{
    std::lock_guard guard(m_totalsLock);
    return m_blockSize;
}

int32_t Database::RoundUp(int32_t size)
{
    int block = GetCrtBlockSize();
    int64_t s = static_cast<uint32_t>(size);
    return static_cast<int32_t>((s + block - 1) / block * block);
}

void Database::SetBlockSize(int size)
{
    if (size <= 0)
        return;
    // Record lock first, as everywhere: the recount reads records and takes families' locks.
    std::lock_guard records(m_recordLock);
    {
        std::lock_guard totals(m_totalsLock);
        if (size == m_blockSize)
            return;
        m_blockSize = size;
    }
    RecountRoundedTotals();
}

void Database::RecountRoundedTotals()
{
    std::lock_guard records(m_recordLock);
    int32_t total = 0, removable = 0, underLimit = 0;
    int32_t limit = GetFileSizeLimit();
    for (int32_t n = 0; n <= m_store->HighestRecordNumber(); ++n) {
        const NodeRecord* r = RecordPtr(n);
        // Freed slots keep their bytes: only live records count.
        if (!r || m_store->IsFree(n) || !r->IsFile() || r->IsOnFSys())
            continue;
        int32_t rounded = RoundUp(r->Size());
        AddWrapping(total, rounded);
        if (r->IsRemovable())
            AddWrapping(removable, rounded);
        else if (r->Size() < limit)
            AddWrapping(underLimit, rounded);
    }
    {
        std::lock_guard totals(m_totalsLock);
        m_totalRounded = total;
    }
    {
        std::lock_guard lock(m_removableLock);
        m_removableRounded = removable;
    }
    {
        std::lock_guard lock(m_underLimitLock);
        m_underLimitRounded = underLimit;
    }
    ForEachFamily([this](Family* f) { RecountFamily(f); });
}

void Database::RecountFamily(Family* family)
{
    family->ResetFileSizes();
    CBalancedIntArray& list = family->Records();
    for (int i = 0; i < list.GetCount(); ++i) {
        const NodeRecord* r = RecordPtr(list.GetAt(i));
        if (r && !r->IsOnFSys())
            family->AddFileSize(r->Size());
    }
}

template<class F> void Database::ForEachFamily(F&& f)
{
    std::lock_guard guard(m_familyLock);
    f(m_fixed);
    for (Family* p : m_positive)
        f(p);
    f(m_family0);
    for (Family* p : m_negative)
        f(p);
}

long Database::GetFileSizeLimit()
{
    std::lock_guard guard(m_limitLock);
    return m_sizeLimit;
}

void Database::SetFileSizeLimit(long limit)
{
    std::lock_guard records(m_recordLock);
    std::lock_guard guard(m_limitLock);
    if (limit == m_sizeLimit)
        return;
    m_sizeLimit = static_cast<int32_t>(limit);
    int32_t count = 0, rounded = 0, bytes = 0;
    for (int32_t n = 0; n <= m_store->HighestRecordNumber(); ++n) {
        const NodeRecord* r = RecordPtr(n);
        if (!r || m_store->IsFree(n) || !r->IsFile() || r->IsOnFSys() || r->IsRemovable() || r->Size() >= m_sizeLimit)
            continue;
        ++count;
        AddWrapping(rounded, RoundUp(r->Size()));
        AddWrapping(bytes, r->Size());
    }
    std::lock_guard under(m_underLimitLock);
    m_underLimit = count;
    m_underLimitRounded = rounded;
    m_underLimitSize = bytes;
}

long Database::GetTotalSize()
{
    std::lock_guard guard(m_totalsLock);
    return m_totalSize;
}

long Database::GetTotalSizeBlocks()
{
    std::lock_guard guard(m_totalsLock);
    return m_totalRounded;
}

long Database::GetFilesOnRemovableMedia()
{
    std::lock_guard guard(m_removableLock);
    return m_removable;
}

long Database::GetFileBlocksRemMedia()
{
    std::lock_guard guard(m_removableLock);
    return m_removableRounded;
}

long Database::GetFilesUnderLimit()
{
    std::lock_guard guard(m_underLimitLock);
    return m_underLimit;
}

long Database::GetFileBlocksUnderLimit()
{
    std::lock_guard guard(m_underLimitLock);
    return m_underLimitRounded;
}

long Database::GetFileSizeUnderLimit()
{
    std::lock_guard guard(m_underLimitLock);
    return m_underLimitSize;
}

long Database::GetFileAdditions()
{
    std::lock_guard guard(m_totalsLock);
    return m_additions;
}

long Database::GetMaxAudioTrackSize()
{
    std::lock_guard guard(m_underLimitLock);
    return m_maxAudioTrack;
}

void Database::SetMaxAudioTrackSize(long size)
{
    std::lock_guard guard(m_underLimitLock);
    m_maxAudioTrack = static_cast<int32_t>(size);
}

void Database::SetRecordingSpeed(int speed)
{
    switch (speed) {
    case 1:
        m_speedIndex = 0;
        break;
    case 2:
        m_speedIndex = 1;
        break;
    case 4:
        m_speedIndex = 2;
        break;
    case 8:
        m_speedIndex = 3;
        break;
    default:
        break;
    }
}

int Database::GetRecordingSpeedIndex()
{
    return m_speedIndex;
}

int Database::GetMinTempSpace()
{
    std::lock_guard guard(m_minSpaceLock);
    return m_minTemp;
}

void Database::SetMinTempSpace(int bytes)
{
    std::lock_guard guard(m_minSpaceLock);
    m_minTemp = bytes;
}

int Database::GetMaxTempSpace()
{
    std::lock_guard guard(m_maxSpaceLock);
    return m_maxTemp;
}

void Database::SetMaxTempSpace(int bytes)
{
    std::lock_guard guard(m_maxSpaceLock);
    m_maxTemp = bytes;
}

void Database::SetGlobalNotDeletableFlag(int flag)
{
    m_globalNotDeletable = flag;
}

int Database::GetGlobalNotDeletableFlag()
{
    return m_globalNotDeletable;
}

void Database::SetVURPrefsPtr(CVBTPrefs* prefs)
{
    m_prefs = prefs;
}

CVBTPrefs* Database::GetVURPrefsPtr()
{
    return m_prefs;
}

void Database::SetCompFunction(NameCompare compare)
{
    m_compare = compare ? compare : DefaultNameOrder;
}

int Database::GetDirtyFlag()
{
    return m_dirty;
}

void Database::SetDirtyFlag(int flag)
{
    m_dirty = flag;
}

void Database::SetGlobalDataMode(DataMode mode)
{
    s_globalDataMode = mode;
}

DataMode Database::GetGlobalDataMode()
{
    return s_globalDataMode;
}

long Database::GetTotalFileCount()
{
    return s_totalFiles;
}

long Database::GetTotalDirCount()
{
    return s_totalDirs;
}

long Database::GetFileCount()
{
    std::lock_guard guard(m_recordLock);
    return m_fileCount;
}

long Database::GetDirCount()
{
    std::lock_guard guard(m_recordLock);
    return m_dirCount;
}

// Statistics kept by adds, updates and removals (under the record lock).

void Database::AdjustSizes(const NodeRecord& r, int sign)
{
    if (r.IsOnFSys())
        return;
    int32_t s = r.Size();
    int32_t rounded = RoundUp(s);
    auto move = [sign](int32_t& total, int64_t n) { sign > 0 ? AddWrapping(total, n) : SubtractClamped(total, n); };
    {
        std::lock_guard guard(m_totalsLock);
        move(m_totalSize, s);
        move(m_totalRounded, rounded);
    }
    if (r.IsRemovable()) {
        std::lock_guard guard(m_removableLock);
        move(m_removable, 1);
        move(m_removableRounded, rounded);
    } else if (s < GetFileSizeLimit()) {
        std::lock_guard guard(m_underLimitLock);
        move(m_underLimit, 1);
        move(m_underLimitRounded, rounded);
        move(m_underLimitSize, s);
    }
}

void Database::CountFileAdded(const NodeRecord& r)
{
    ++m_fileCount;
    ++s_totalFiles;
    {
        std::lock_guard guard(m_totalsLock);
        AddWrapping(m_additions, 1);
    }
    AdjustSizes(r, +1);
}

void Database::CountFileRemoved(const NodeRecord& r)
{
    // This layout's own count guards the totals: another layout's removals do not reach them.
    if (m_fileCount == 0)
        return;
    --m_fileCount;
    if (s_totalFiles > 0)
        --s_totalFiles;
    AdjustSizes(r, -1);
}

void Database::CountDirAdded()
{
    ++m_dirCount;
    ++s_totalDirs;
}

void Database::CountDirRemoved()
{
    if (m_dirCount > 0)
        --m_dirCount;
    if (s_totalDirs > 0)
        --s_totalDirs;
}

// Family lists.

int Database::AddFamily(CString& name)
{
    std::lock_guard guard(m_familyLock);
    for (auto* list : {&m_positive, &m_negative}) {
        for (Family* f : *list) {
            CString other;
            if (_mbsicmp(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(f->GetName(other))),
                    reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(name)))
                == 0)
                return 0;
        }
    }
    auto* family = new Family(this, name, NewFamilyId());
    m_positive.push_back(family);
    family->SetOKToUpdate(1);
    return 1;
}

int Database::NewFamilyId()
{
    // Ids are never reused while a family holds them: the lowest free one from count + 2 up.
    int id = static_cast<int>(m_positive.size() + m_negative.size()) + 2;
    for (;;) {
        bool taken = false;
        for (auto* list : {&m_positive, &m_negative}) {
            for (Family* f : *list)
                taken = taken || f->GetID() == id;
        }
        if (!taken)
            return id;
        ++id;
    }
}

int Database::DeleteFamilyAt(long position)
{
    std::lock_guard records(m_recordLock);
    Family* family = nullptr;
    {
        std::lock_guard guard(m_familyLock);
        std::vector<Family*>* list = position > 0 ? &m_positive : &m_negative;
        size_t index = position > 0 ? static_cast<size_t>(position - 1) : static_cast<size_t>(~position);
        if (position == 0 || index >= list->size())
            return 0;
        family = (*list)[index];
        list->erase(list->begin() + static_cast<ptrdiff_t>(index));
    }
    // Its files join family 0 at the end, in their order, so that every file keeps a family.
    CBalancedIntArray& list = family->Records();
    for (int i = 0; i < list.GetCount(); ++i) {
        int32_t n = list.GetAt(i);
        NodeRecord* r = RecordPtr(n);
        if (!r || !r->IsFile())
            continue;
        r->familyOrDirId = 0;
        m_family0->InsertRecord(n, r->Size(), -1, r->IsOnFSys());
    }
    delete family;
    return 1;
}

int Database::SetFamilyPosition(Family* family, int position)
{
    if (position == 0 || !family || family == m_family0 || family == m_fixed)
        return position == 0 ? 1 : 0;
    std::lock_guard guard(m_familyLock);
    bool found = false;
    for (auto* list : {&m_positive, &m_negative}) {
        auto it = std::find(list->begin(), list->end(), family);
        if (it != list->end()) {
            list->erase(it);
            found = true;
        }
    }
    if (!found)
        return 0;
    std::vector<Family*>& target = position > 0 ? m_positive : m_negative;
    size_t index = position > 0 ? static_cast<size_t>(position - 1) : static_cast<size_t>(~position);
    target.insert(target.begin() + static_cast<ptrdiff_t>(std::min(index, target.size())), family);
    return 1;
}

int Database::GetFamilyPosition(Family* family)
{
    std::lock_guard guard(m_familyLock);
    if (family == m_family0)
        return 0;
    for (size_t i = 0; i < m_positive.size(); ++i) {
        if (m_positive[i] == family)
            return static_cast<int>(i) + 1;
    }
    for (size_t i = 0; i < m_negative.size(); ++i) {
        if (m_negative[i] == family)
            return -static_cast<int>(i) - 1;
    }
    return 100000;
}

Family* Database::GetFamilyAt(long position)
{
    std::lock_guard guard(m_familyLock);
    if (position == 0)
        return m_family0;
    if (position > 0)
        return static_cast<size_t>(position) <= m_positive.size() ? m_positive[static_cast<size_t>(position - 1)]
                                                                  : nullptr;
    size_t index = static_cast<size_t>(~position);
    return index < m_negative.size() ? m_negative[index] : nullptr;
}

Family* Database::GetFixedFamilyPtr()
{
    std::lock_guard guard(m_maxSpaceLock);
    return m_fixed;
}

int Database::GetFamilyCountPositive()
{
    std::lock_guard guard(m_familyLock);
    return static_cast<int>(m_positive.size());
}

int Database::GetFamilyCountNegative()
{
    std::lock_guard guard(m_familyLock);
    return static_cast<int>(m_negative.size());
}

int Database::GetFamilyCount()
{
    std::lock_guard guard(m_familyLock);
    return static_cast<int>(m_positive.size() + m_negative.size());
}

Family* Database::FindFamilyById(int id)
{
    std::lock_guard guard(m_familyLock);
    if (id == 0)
        return m_family0;
    if (id == 1)
        return m_fixed;
    for (auto* list : {&m_positive, &m_negative}) {
        for (Family* f : *list) {
            if (f->GetID() == id)
                return f;
        }
    }
    return nullptr;
}

void Database::SetFamilyIsOKToUpdate(int)
{
    std::vector<Family*> rebuild;
    {
        std::lock_guard guard(m_familyLock);
        m_fixed->SetOKToUpdate(1);
        m_family0->SetOKToUpdate(0);
        for (auto* list : {&m_positive, &m_negative}) {
            for (Family* f : *list)
                f->SetOKToUpdate(0);
        }
        rebuild = m_positive;
        rebuild.push_back(m_family0);
        rebuild.insert(rebuild.end(), m_negative.begin(), m_negative.end());
    }
    for (Family* f : rebuild)
        f->RebuildSizeOrder();
}

void Database::RegisterCachedList(DNode* directory)
{
    std::lock_guard guard(m_recordLock);
    m_cachedLists.emplace(directory->GetRecordNumber(), directory);
}

std::vector<DNode*> Database::CachedListsOf(int directory) const
{
    std::vector<DNode*> lists;
    auto range = m_cachedLists.equal_range(directory);
    for (auto it = range.first; it != range.second; ++it)
        lists.push_back(it->second);
    return lists;
}

void Database::UnregisterCachedList(DNode* directory)
{
    std::lock_guard guard(m_recordLock);
    auto range = m_cachedLists.equal_range(directory->GetRecordNumber());
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == directory) {
            m_cachedLists.erase(it);
            return;
        }
    }
}
