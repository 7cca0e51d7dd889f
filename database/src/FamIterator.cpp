// The write-order planner: which file goes next, and whether it can be read while the recorder
// writes, must be copied to temporary space first, needs a new track, or does not fit.
#include <database/FamIterator.h>

#include "HostProfile.h"
#include "NodeRecord.h"
#include "TempDirectory.h"

#include <database/Database.h>
#include <database/FNode.h>
#include <database/Family.h>

#include <burnwell/CVBTPrefs.h>
#include <common/PathRoot.h>
#include <common/Registry.h>

#include <windows.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(FamIterator, CObject)

namespace {

constexpr const char* kRateTestsKey = "Software\\Veltrix\\Burnwell\\Transfer Rate Tests\\";
constexpr int64_t kSpeedTable[4] = {153600, 307200, 614400, 921600};
// EnterFamily tests for this value before it counts on from a position, so it must lie far below
// the positions reached by counting down from -1; meeting it there would start again at family 1.
constexpr int kFamilyPositionFixed = -10000;
// Sectors between two tracks, as the file-system generator leaves them.
constexpr int64_t kTrackGapSectors = 152;

// Null preferences read as all zeros.
const CVBTPrefs& PrefsOf(CVBTPrefs* prefs)
{
    static const CVBTPrefs zeros;
    return prefs ? *prefs : zeros;
}

// A drive as the rate tests name it: the root of a path without a trailing separator.
std::string DriveOf(std::string root)
{
    if (!root.empty() && (root.back() == '\\' || root.back() == '/'))
        root.pop_back();
    return root;
}

class RateKey {
public:
    explicit RateKey(const std::string& drive)
    {
        // With an empty drive the path would name the parent key instead of a drive's, so nothing
        // is opened.
        if (!drive.empty())
            RegOpenKeyExA(HKEY_CURRENT_USER, (kRateTestsKey + drive).c_str(), 0, KEY_READ, &m_key);
    }
    ~RateKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    RateKey(const RateKey&) = delete;
    RateKey& operator=(const RateKey&) = delete;
    HKEY Get() const { return m_key; }
    // A value of 0 is as good as none.
    int64_t Read(const char* name, int64_t fallback) const
    {
        DWORD v = RegReadDword(m_key, name, 0);
        return v ? static_cast<int64_t>(v) : fallback;
    }
    // The value as stored, 0 included; the fallback only when it cannot be read.
    int64_t ReadStored(const char* name, int64_t fallback) const
    {
        return static_cast<int64_t>(RegReadDword(m_key, name, static_cast<DWORD>(fallback)));
    }

private:
    HKEY m_key = nullptr;
};

} // namespace

// Reads the limits, default rates and fixed files once, so fixed blocks and fixed tracks must be
// set before the planner is built. The temporary space limit starts at the largest 32-bit value
// and later steps only lower it, so the final narrowing loses nothing.
FamIterator::FamIterator(Database* database, int startLBN, int minTrackNum, int minTrackDen)
    : m_database(database)
    , m_prefs(database->GetVURPrefsPtr())
    , m_familyOrder(database)
    , m_fixedTrackOrder(database)
    , m_startLBN(startLBN)
    , m_blockSize(database->GetCrtBlockSize())
{
    const CVBTPrefs& prefs = PrefsOf(m_prefs);
    m_speedIndex = database->GetRecordingSpeedIndex();
    m_breakAllowed
        = prefs.nOrderMode != 0 || (prefs.nTrackRule2 == 0 && prefs.nTrackRule5 == 0 && prefs.nTrackRule6 == 0);
    m_safetyNmb = HostProfileInt("Advanced", "SafetyFactorNmb", 1);
    m_safetyNum = HostProfileInt("Advanced", "SafetyFactorNum", 2);
    m_safetyLimit = static_cast<int64_t>(HostProfileInt("Advanced", "SafetyLimitInKB", 640)) * 1024;
    m_bufferSize = static_cast<int64_t>(HostProfileInt("Veltrix_Track_Writer", "MaxVxdBuf", 2048)) * 1024;

    std::string tempDir = HostTempDirectory().Str();
    std::string root = PathRootOf(tempDir);
    uint64_t limit = 0xFFFFFFFFu;
    if (HostProfileInt("DiscCreationPrefs", "bLimitTempSpace", 0))
        limit = std::min<uint64_t>(limit,
            static_cast<uint64_t>(static_cast<uint32_t>(HostProfileInt("DiscCreationPrefs", "TempSpaceLimitInMB", 30)))
                * 1048576u);
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!root.empty()
        && GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) {
        // Compared in full width before narrowing: free space can pass 4 GB.
        double cap = 0.8 * static_cast<double>(bytesPerSector) * sectorsPerCluster * freeClusters;
        if (cap < static_cast<double>(limit))
            limit = static_cast<uint64_t>(cap);
    }
    uint64_t area = (static_cast<uint64_t>(std::max(startLBN, 0)) + 1) * 2048;
    // The values are unsigned, so a reserve larger than the limit is skipped rather than allowed
    // to wrap round to a huge limit.
    if (limit >= area)
        limit -= area;
    auto audio = static_cast<uint64_t>(static_cast<uint32_t>(database->GetMaxAudioTrackSize()));
    if (limit >= audio)
        limit -= audio;
    m_tempLimit = static_cast<uint32_t>(limit);

    // The temporary drive's measurements are the defaults for drives never measured, as stored:
    // a minimum small size of 0 means no file is too small to be read while recording. Only a
    // large-file rate of 0 takes the default, because it divides the buffer changes of copied files.
    m_tempDrive = tempDir.size() >= 2 ? tempDir.substr(0, 2) : std::string();
    RateKey key(m_tempDrive);
    m_defaults.largeTest = key.ReadStored("LargeTestFileSizeInMB", 6) * 1048576;
    m_defaults.maxSmall = key.ReadStored("MaxSmallFileSizeInKB", 100) * 1024;
    m_defaults.minSmall = key.ReadStored("MinSmallFileSizeInKB", 32) * 1024;
    m_defaults.largeRate = key.Read("Rate", 1000) * 1024;
    m_defaults.smallRate = key.ReadStored("Small Files Rate", 800) * 1024;
    // With the default factors 1 and 2, a stored 800 becomes 819200 above and 409600 here. The
    // test keeps a factor of 0 from dividing.
    if (m_safetyNum)
        m_defaults.smallRate = m_defaults.smallRate / m_safetyNum * m_safetyNmb;
    // The small rate goes in already reduced, and GetReadRate does not read a filled slot again,
    // so the factor is applied once. The minSmall slot stays 0, which DirectlyReadable takes as
    // not yet looked up.
    DriveRates& seeded = m_rates[DriveOf(PathRootOf(tempDir))];
    seeded.largeRate = m_defaults.largeRate;
    seeded.smallRate = m_defaults.smallRate;

    // Multiplied before dividing to keep the fraction: 3 over 2 with 2048-byte blocks gives 3072,
    // where dividing first would give 2048.
    if (minTrackNum && minTrackDen)
        m_minTrackLength = static_cast<int64_t>(minTrackNum) * m_blockSize / minTrackDen;

    database->ClearTrackLists();
    // The list keeps the family's order, and the look-ahead in RoomForBreak and ReachesNextFixed
    // sees just the entry at m_fixedLbnIndex, so it relies on lbn rising along the family.
    Family* fixed = database->GetFixedFamilyPtr();
    for (int i = 0; i < fixed->GetFileCount(); ++i) {
        long n = fixed->GetRecordAt(i);
        NodeRecord r;
        database->GetRecord(n, r);
        // A file both fixed at a block and on a fixed track goes with the fixed tracks, once.
        if (!r.IsOnFSys() && !database->IsFixedTrackRecord(static_cast<int>(n)))
            m_fixedLbn.push_back(n);
    }
    CBalancedIntArray fixedTracks;
    for (int32_t n : database->FixedTrackRecords())
        fixedTracks.SetAtGrow(fixedTracks.GetCount(), n);
    m_fixedTrackOrder.BuildByTrack(fixedTracks);
}

// Both handles belong to the iterator: a caller must not delete what GetNext returned, and a later
// call may point the same object at another record.
FamIterator::~FamIterator()
{
    delete m_current;
    delete m_previous;
}

int FamIterator::GetRecordingSpeed() const
{
    static const int factors[4] = {1, 2, 4, 8};
    return m_speedIndex >= 0 && m_speedIndex < 4 ? factors[m_speedIndex] : 1;
}

int FamIterator::GetMaxTempSpaceUsed()
{
    std::lock_guard guard(m_highestLock);
    return static_cast<int>(m_highestTemp);
}

FNode* FamIterator::GetPrev()
{
    return m_previous && m_previous->GetRecordNumber() >= 0 ? m_previous : nullptr;
}

void FamIterator::RaiseHighest()
{
    std::lock_guard guard(m_highestLock);
    m_highestTemp = std::max(m_highestTemp, m_tempInUse);
}

// Starts the model afresh: the buffer fills again from nothing and the temporary space counts as
// free. The peak has to be noted before m_tempInUse is cleared. m_afterBreak stays set until a
// file is placed, so that NextFreeBlock adds the track gap.
void FamIterator::ResetTrack()
{
    m_filling = true;
    m_fill = 0;
    RaiseHighest();
    m_tempInUse = 0;
    m_trackBytes = 0;
    m_afterBreak = true;
}

long FamIterator::NextFixedLbnRecord()
{
    return m_fixedLbnIndex < m_fixedLbn.size() ? m_fixedLbn[m_fixedLbnIndex] : -1;
}

// Takes the file deferred last time, then the families, then the fixed files still waiting, and at
// last the fixed tracks. Files of the first three groups go through Plan, which may ask for a new
// track or for a fixed file to go first. Null means the end.
FNode* FamIterator::GetNext()
{
    if (m_finished)
        return nullptr;
    m_fits = 1;
    // The two handles change places instead of being made anew. A file for which IsAlreadyOnFSys
    // holds takes no new blocks, so it does not become the previous file from which NextFreeBlock
    // counts.
    if (m_current && m_current->GetRecordNumber() >= 0 && !m_current->IsAlreadyOnFSys())
        std::swap(m_current, m_previous);
    if (!m_current)
        m_current = new FNode(m_database, nullptr, m_previous ? -1 : -2);

    long record = -1;
    if (m_deferred >= 0) {
        record = m_deferred;
        m_deferred = -1;
    } else {
        record = NextFamilyRecord();
        if (record < 0 && m_fixedLbnIndex < m_fixedLbn.size())
            record = m_fixedLbn[m_fixedLbnIndex++];
    }
    if (record < 0)
        return NextFixedTrackFile();

    m_current->SetRecordNumber(record);
    m_trackBreak = 0;
    for (;;) {
        eThroughputCalc code = Plan(m_current);
        m_lastCode = code;
        if (code == TC_TRACK_BREAK) {
            m_trackBreak = 1;
            // Planned again into the new track; a deferral or a missing fit still counts.
            code = Plan(m_current);
            if (code == TC_NO_FIT)
                m_fits = 0;
        }
        // The file waits in m_deferred and is the first one tried by the next call. The index
        // moves on so that the fixed file is not handed out again. A fixed file is never deferred
        // itself, so the loop runs at most twice.
        if (code == TC_DEFER) {
            m_deferred = m_current->GetRecordNumber();
            long fixedRecord = NextFixedLbnRecord();
            ++m_fixedLbnIndex;
            // A break that came first belongs to the fixed file, which now starts the track.
            m_current->SetRecordNumber(fixedRecord);
            continue;
        }
        break;
    }
    if (m_current->GetRealTimeFlag())
        m_current->SetCopyStatus(CT_REAL_TIME);
    return m_current;
}

// Adds one test to CalcThroughput: a file to be copied first whose source alone reaches the
// temporary limit fits in no track, even an empty one.
eThroughputCalc FamIterator::Plan(FNode* file)
{
    eThroughputCalc code = CalcThroughput(file);
    if (file->GetCopyStatus() == CT_COPY_FIRST && static_cast<uint32_t>(file->GetSourceFileSize()) >= m_tempLimit) {
        m_fits = 0;
        code = TC_NO_FIT;
    }
    if (code == TC_NO_FIT)
        m_fits = 0;
    return code;
}

// These files skip the throughput plan: each opens a new track and is marked for direct reading.
// After the last one m_finished makes further GetNext calls return null at once.
FNode* FamIterator::NextFixedTrackFile()
{
    RaiseHighest();
    m_tempInUse = 0;
    if (m_fixedTrackIndex < m_fixedTrackOrder.GetCount()) {
        m_current->SetRecordNumber(m_fixedTrackOrder.GetPair(m_fixedTrackIndex++).record);
        m_current->SetCopyStatus(CT_DIRECT);
        m_trackBreak = 1;
        return m_current;
    }
    m_finished = true;
    return nullptr;
}

// Values above 2 fall back to 0, the families' own order. Modes 1 and 2 both sort; they differ in
// CalcThroughput, where 2 tries temporary space before a new track.
int FamIterator::OrderMode() const
{
    DWORD mode = PrefsOf(m_prefs).nOrderMode;
    return mode <= 2 ? static_cast<int>(mode) : 0;
}

// The first call enters the starting position without moving. With two positive families the
// positions then run 1, 2, 3 (missing, so 0), -1, -2 and on to the first missing one, which ends
// the walk with m_family null.
bool FamIterator::EnterFamily()
{
    // Families in write order: the fixed family, positive 1..N, family 0, negative 1..M.
    for (;;) {
        if (m_familyEntered) {
            if (m_familyPosition == kFamilyPositionFixed)
                m_familyPosition = 1;
            else if (m_familyPosition > 0)
                ++m_familyPosition;
            else if (m_familyPosition == 0)
                m_familyPosition = -1;
            else
                --m_familyPosition;
        }
        m_familyEntered = true;
        if (m_familyPosition == kFamilyPositionFixed) {
            m_family = m_database->GetFixedFamilyPtr();
        } else {
            m_family = m_database->GetFamilyAt(m_familyPosition);
            if (!m_family && m_familyPosition > 0) {
                m_familyPosition = 0;
                m_family = m_database->GetFamilyAt(0);
            }
            if (!m_family)
                return false;
        }
        m_indexInFamily = 0;
        m_taken = 0;
        int mode = OrderMode();
        if (mode != 0) {
            if (PrefsOf(m_prefs).bGroupByVolume)
                m_familyOrder.BuildByVolume(m_family->Records());
            else
                m_familyOrder.BuildBySize(m_family->Records());
            m_highIndex = m_familyOrder.GetCount() - 1;
        }
        return true;
    }
}

// Hands out the next record that is not fixed, going on to the next family when one runs out.
// m_familiesDone has to hold the end, because another EnterFamily would step to a further
// position.
long FamIterator::NextFamilyRecord()
{
    if (m_familiesDone)
        return -1;
    for (;;) {
        if (!m_family && !EnterFamily()) {
            m_familiesDone = true;
            return -1;
        }
        long record = -1;
        int mode = OrderMode();
        if (mode == 0) {
            if (m_indexInFamily < m_family->GetFileCount())
                record = m_family->GetRecordAt(m_indexInFamily++);
        } else if (PrefsOf(m_prefs).bGroupByVolume) {
            if (m_indexInFamily < m_familyOrder.GetCount())
                record = m_familyOrder.GetPair(m_indexInFamily++).record;
        } else if (m_taken < m_familyOrder.GetCount()) {
            // Largest, smallest, second largest ...; the alternation carries over between families.
            record = m_familyOrder.GetPair(m_takeHigh ? m_highIndex-- : m_indexInFamily++).record;
            // Five files taken from the high end first come out as indexes 4, 0, 3, 1, 2; m_taken
            // ends the family once the two ends have met.
            m_takeHigh = !m_takeHigh;
            ++m_taken;
        }
        if (record < 0) {
            if (!EnterFamily()) {
                m_familiesDone = true;
                return -1;
            }
            continue;
        }
        NodeRecord r;
        m_database->GetRecord(record, r);
        // Fixed files come from m_fixedLbn and m_fixedTrackOrder instead and would be planned
        // twice if returned here. Entries for which IsOnFSys holds pass, unless they are on a
        // fixed track.
        bool fixed = !r.IsOnFSys() && r.familyOrDirId == m_database->GetFixedFamilyPtr()->GetID();
        if (fixed || m_database->IsFixedTrackRecord(static_cast<int>(record)))
            continue;
        return record;
    }
}

// Bytes of padding that move the next file by one block. In Form 1 that is 2048 data bytes plus
// the 8-byte subheader.
int FamIterator::PaddingUnit(DataMode mode) const
{
    if (mode == DM_XA_FORM1)
        return 2056;
    if (mode == DM_XA_FORM2)
        return 2332;
    return m_blockSize;
}

// For 4100 bytes in XA without subheaders three are added, giving 4124 bytes and 3 sectors; with
// embedded ones the 4100 bytes fit in 2.
int64_t FamIterator::LbnBlocks(int64_t bytes, bool embedded) const
{
    // Counted as the generator counts them: in Mode 2 XA whole 2056-byte sectors, with a subheader
    // for every 2048 bytes begun when the source has none; in Mode 1 blocks of the block size.
    if (Database::GetGlobalDataMode() == DM_XA_FORM1) {
        int64_t withHeaders = embedded ? bytes : bytes + 8 * ((bytes + 2047) / 2048);
        return (withHeaders + 2055) / 2056;
    }
    return (bytes + m_blockSize - 1) / m_blockSize;
}

// Counts from the previous file's stored block, so its lbn has to be in the record before the next
// file is planned. After a break the gap is 152 sectors in XA, and otherwise the same length in
// blocks, such as 608 of 512 bytes.
int64_t FamIterator::NextFreeBlock()
{
    FNode* prev = GetPrev();
    if (!prev)
        return m_startLBN;
    NodeRecord r;
    m_database->GetRecord(prev->GetRecordNumber(), r);
    int64_t bytes = static_cast<int64_t>(static_cast<uint32_t>(r.Size())) + std::max(0, r.padding);
    int64_t n = r.lbn + LbnBlocks(bytes, r.embeddedSubheaders != 0);
    if (m_afterBreak)
        n += Database::GetGlobalDataMode() == DM_XA_FORM1 ? kTrackGapSectors : kTrackGapSectors * 2048 / m_blockSize;
    return n;
}

// Bytes the copy takes in temporary space. Unless the mode is DM_MODE1 or the source has its own
// subheaders, 8 bytes are added for every u bytes begun: 5000 bytes with a u of 2048 take 5024.
long FamIterator::TempSize(FNode* file, int u) const
{
    NodeRecord r;
    m_database->GetRecord(file->GetRecordNumber(), r);
    if (file->GetDataMode() == DM_MODE1)
        return r.Size();
    if (r.embeddedSubheaders)
        return r.sourceSize;
    int64_t size = static_cast<uint32_t>(r.Size());
    return static_cast<long>(size + 8 * ((size + u - 1) / u));
}

// Looks ahead to the next fixed file only. With no safety pad, free block 1000 and 200 blocks to
// write, that file must lie at 1350 or later.
bool FamIterator::RoomForBreak(int64_t blocks, int64_t n, bool fixed) const
{
    if (!m_breakAllowed || fixed)
        return false;
    if (m_fixedLbnIndex >= m_fixedLbn.size())
        return true;
    NodeRecord next;
    m_database->GetRecord(m_fixedLbn[m_fixedLbnIndex], next);
    return PrefsOf(m_prefs).GetSafetyPad() + blocks + n + 150 <= next.lbn;
}

// Closes the hole before a fixed file by lengthening the file in front of it. From block 1000 to
// 1200 with a 2048-byte unit the padding grows by 409600 bytes. m_paddedFor keeps a second plan of
// the same file from padding again, and m_pad carries the growth to FillBuffer.
void FamIterator::PadBeforeFixed(FNode* file, int64_t fixedLbn, int64_t next)
{
    if (!GetPrev() || m_paddedFor == file->GetRecordNumber())
        return;
    m_paddedFor = file->GetRecordNumber();
    NodeRecord prev;
    m_database->GetRecord(GetPrev()->GetRecordNumber(), prev);
    int unit = PaddingUnit(GetPrev()->GetDataMode());
    // `next` already counts the padding given so far; what is missing to the fixed block is added.
    int64_t growth = std::max<int64_t>(0, fixedLbn - next) * unit;
    m_pad = growth;
    GetPrev()->SetPadding(prev.padding + static_cast<long>(growth));
}

// Decides between direct reading and a copy made first. False means a rate of 0, by which
// FillBuffer could not divide. When copyFirst comes back true, rate keeps the caller's value, the
// temporary drive's, because the data is then read from there.
bool FamIterator::ChooseFeed(
    bool removable, int64_t size, const std::string& drive, int64_t speed, bool& copyFirst, int64_t& rate)
{
    copyFirst = false;
    // The order of the tests matters: GetReadRate fills the drive's minSmall, if need be with a
    // default, and DirectlyReadable would then answer true for a drive without measurements.
    if (removable) {
        // A removable drive not known to be readable while writing is not measured at all.
        copyFirst = !DirectlyReadable(drive) || GetReadRate(static_cast<long>(size), drive) < speed;
    }
    if (copyFirst)
        return true;
    long measured = GetReadRate(static_cast<long>(size), drive);
    if (measured == 0)
        return false;
    if (measured < 0)
        copyFirst = true;
    else
        rate = measured;
    return true;
}

// While the buffer fills, bytes are simply added; after that a file changes it by (rate - speed) *
// bytes / rate, the bytes read less those written in the same time. At rate 204800 and speed
// 307200, 1048576 bytes drain 524288. This change is returned, not applied, so the caller can
// still choose another feed.
int64_t FamIterator::FillBuffer(int64_t bytes, int64_t rate, int64_t speed, bool fixed)
{
    if (fixed) {
        m_fill += m_pad;
        if (m_fill >= m_bufferSize) {
            if (m_filling) {
                m_filling = false;
                m_fill -= m_lowWater;
            }
            m_fill = std::min(m_fill, m_bufferSize);
        }
        m_trackBytes += m_pad;
    }
    int64_t d = 0;
    if (m_filling) {
        m_fill += bytes;
        if (m_fill >= m_bufferSize) {
            m_filling = false;
            int64_t overflow = m_fill - m_bufferSize;
            m_fill = m_bufferSize - m_lowWater;
            d = static_cast<int64_t>(
                static_cast<double>(rate - speed) * static_cast<double>(overflow) / static_cast<double>(rate));
        }
    } else {
        d = static_cast<int64_t>(
            static_cast<double>(rate - speed) * static_cast<double>(bytes) / static_cast<double>(rate));
    }
    return d;
}

// Ending exactly at the fixed block is allowed: from block 1000, 200 blocks fit before a fixed
// file at 1200, and 201 do not.
bool FamIterator::ReachesNextFixed(int64_t next, int64_t blocks)
{
    if (m_fixedLbnIndex >= m_fixedLbn.size())
        return false;
    NodeRecord nextFixed;
    m_database->GetRecord(m_fixedLbn[m_fixedLbnIndex], nextFixed);
    return nextFixed.lbn < next + blocks;
}

// Weighs one file against the buffer, the temporary space and the next fixed file. The file's own
// bytes join the running totals only through commit, so after TC_TRACK_BREAK the same file can be
// planned again into the new track.
eThroughputCalc FamIterator::CalcThroughput(FNode* file)
{
    NodeRecord r;
    m_database->GetRecord(file->GetRecordNumber(), r);
    if (r.IsOnFSys())
        return TC_OK;
    const int64_t size = static_cast<uint32_t>(r.Size());
    const bool fixed = !m_fixedLbn.empty() && r.familyOrDirId == m_database->GetFixedFamilyPtr()->GetID();
    const int64_t n = NextFreeBlock();

    // A fixed file pads the file before it up to its block, once, also when it is empty.
    if (fixed)
        PadBeforeFixed(file, r.lbn, n);
    else
        m_pad = 0;
    if (size == 0) {
        file->SetCopyStatus(CT_EMPTY);
        m_afterBreak = false;
        return TC_OK;
    }

    const DataMode mode = file->GetDataMode();
    const int u = mode == DM_XA_FORM1 || mode == DM_XA_FORM2 ? 2048 : m_blockSize;
    const int64_t blocks = (size + u - 1) / u;
    const int64_t bytes = blocks * u;
    const int64_t lbnBlocks = LbnBlocks(size, r.embeddedSubheaders != 0);
    const std::string drive = DriveOf(file->GetSourceRoot());
    const int64_t s = kSpeedTable[std::clamp(m_speedIndex, 0, 3)];
    const int64_t tempRate = std::max<int64_t>(1, m_defaults.largeRate);
    const uint32_t temp = static_cast<uint32_t>(TempSize(file, u));

    // Where the file comes from decides its feed.
    bool copyFirst = false;
    int64_t rate = tempRate;
    if (!ChooseFeed(r.IsRemovable(), size, drive, s, copyFirst, rate))
        return TC_NO_RATE;
    file->SetCopyStatus(copyFirst ? CT_COPY_FIRST : CT_DIRECT);

    // Temporary space would run out: a new track, where there is room for one.
    if (copyFirst && m_breakAllowed && static_cast<uint64_t>(m_tempInUse) + temp > m_tempLimit
        && RoomForBreak(lbnBlocks, n, fixed)) {
        ResetTrack();
        return TC_TRACK_BREAK;
    }

    // The buffer model at the recording rate.
    const int64_t d = FillBuffer(bytes, rate, s, fixed);
    // Nothing drains while the buffer is filling; after that the level must stay above the limit.
    // From 2097152, with a loss of 524288 for each file and the default limit of 655360, two files
    // pass and the third, leaving 524288, does not.
    const bool safe = m_filling || m_fill + d > m_safetyLimit;

    // A file that would reach the next fixed file waits for it, whatever its feed.
    if (!fixed && ReachesNextFixed(n, lbnBlocks))
        return TC_DEFER;

    auto commit = [&](uint32_t tempAdded) {
        m_tempInUse += tempAdded;
        m_trackBytes += bytes;
        m_afterBreak = false;
    };
    if (safe) {
        commit(copyFirst ? temp : 0);
        m_fill = std::min(m_bufferSize, m_fill + d);
        return TC_OK;
    }

    auto newTrack = [&]() {
        if (!RoomForBreak(lbnBlocks, n, fixed) || m_trackBytes <= m_minTrackLength)
            return false;
        ResetTrack();
        return true;
    };
    // Reading from the temporary drive replaces the slow source, so d is dropped and the change is
    // worked out anew from tempRate. At 1024000 against 307200, 1048576 bytes add 734003, capped
    // at the buffer size.
    auto copyToTemp = [&]() {
        uint32_t added = temp;
        if (static_cast<uint64_t>(m_tempInUse) + added > m_tempLimit)
            return false;
        commit(added);
        file->SetCopyStatus(CT_COPY_FIRST);
        m_fill = std::min(m_bufferSize,
            m_fill
                + static_cast<int64_t>(
                    static_cast<double>(tempRate - s) * static_cast<double>(bytes) / static_cast<double>(tempRate)));
        return true;
    };
    if (OrderMode() == 2) {
        if (copyToTemp())
            return TC_COPY_TO_TEMP;
        if (newTrack())
            return TC_TRACK_BREAK;
    } else {
        if (newTrack())
            return TC_TRACK_BREAK;
        if (copyToTemp())
            return TC_COPY_TO_TEMP;
    }
    return TC_NO_FIT;
}

// A drive counts as readable once its minSmall is filled, or when its key holds Enable Caching
// with a value other than 1. A missing key or value means no, and ChooseFeed then has the file
// copied first.
bool FamIterator::DirectlyReadable(const std::string& drive)
{
    auto it = m_rates.find(drive);
    if (it != m_rates.end() && it->second.minSmall != 0)
        return true;
    if (m_database->MultiVolumeDrives().count(drive))
        return false;
    // The drive's measurements are read once a plan: a registry look-up for every file of a
    // drive without them cost more than planning the file.
    auto known = m_cachingReadable.find(drive);
    if (known != m_cachingReadable.end())
        return known->second;
    bool readable = false;
    RateKey key(drive);
    if (key.Get()) {
        DWORD caching = 0;
        DWORD size = sizeof caching;
        readable
            = RegQueryValueExA(key.Get(), "Enable Caching", nullptr, nullptr, reinterpret_cast<BYTE*>(&caching), &size)
                == ERROR_SUCCESS
            && caching != 1;
    }
    m_cachingReadable[drive] = readable;
    return readable;
}

// Gives -1 below minSmall, the small rate up to maxSmall, and a straight line from there to the
// large rate at largeTest. With 409600 and 1024000 as rates, and 102400 and 6291456 bytes as
// limits, a file halfway at 3196928 bytes gets 716800.
long FamIterator::GetReadRate(long size, const std::string& drive)
{
    DriveRates& cached = m_rates[drive];
    std::unique_ptr<RateKey> key;
    auto value = [&](int64_t& slot, const char* name, int64_t fallback, int64_t scale, bool small) {
        if (slot != 0)
            return slot;
        if (!key)
            key = std::make_unique<RateKey>(drive);
        int64_t v = key->Read(name, 0) * scale;
        // Only a rate read here is reduced, as the fallback was reduced in the constructor.
        if (v != 0 && small && m_safetyNum)
            v = v / m_safetyNum * m_safetyNmb;
        slot = v != 0 ? v : fallback;
        return slot;
    };
    int64_t minSmall = value(cached.minSmall, "MinSmallFileSizeInKB", m_defaults.minSmall, 1024, false);
    int64_t maxSmall = value(cached.maxSmall, "MaxSmallFileSizeInKB", m_defaults.maxSmall, 1024, false);
    int64_t largeTest = value(cached.largeTest, "LargeTestFileSizeInMB", m_defaults.largeTest, 1048576, false);
    int64_t largeRate = value(cached.largeRate, "Rate", m_defaults.largeRate, 1024, false);
    int64_t smallRate = value(cached.smallRate, "Small Files Rate", m_defaults.smallRate, 1024, true);
    // Files past 2 GB arrive as a negative long; the cast restores their size.
    int64_t s = static_cast<uint32_t>(size);
    if (s < minSmall)
        return -1;
    if (s < maxSmall)
        return static_cast<long>(smallRate);
    if (s < largeTest && largeTest > maxSmall)
        return static_cast<long>(smallRate
            + static_cast<int64_t>(static_cast<double>(largeRate - smallRate) * static_cast<double>(s - maxSmall)
                / static_cast<double>(largeTest - maxSmall)));
    return static_cast<long>(largeRate);
}
