#pragma once
// One disc layout: the record store with one record per file or directory, the root handle, the
// families, source volume labels and source paths, per-track file lists, the sets of specially
// marked files, the running statistics and the locks.
//
// Threads: the host's user-interface thread and the plug-in's generation thread may call a layout
// at once. Locks are taken in one order: the record lock first, then the statistics locks (the
// totals lock before a family's lock), the record store's own lock last. Nobody waits on a
// family's update event while holding any of them.
//
// The file and directory counts and the data mode behind the static getters are process-wide and
// take the values of every successful load; each layout also counts for itself.
#include <database/BalancedArray.h>
#include <database/DataMode.h>
#include <database/Export.h>

#include <classlib/CArchive.h>
#include <classlib/CObject.h>
#include <classlib/CString.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class AllNode;
class CVBTPrefs;
class DNode;
class Family;
class FNode;
class PathTree;
class IndexManager;
class KeyIndex;
class RecordManager;
class TrackObj;
struct FileParams;
struct NodeRecord;

// The distinct source volume labels of a layout, in the order first met. Labels are never removed.
class DATABASE_API VolLabelArray : public CObject {
    DECLARE_SERIAL(VolLabelArray)
public:
    // The first label equal without regard to case, or -1.
    int Find(const CString& label);
    int Add(const CString& label);
    CString GetAt(int index);
    int GetCount();
    void Serialize(CArchive& ar) override;

private:
    std::vector<CString> m_labels;
    std::recursive_mutex m_lock;
};

// The files assigned to one track, in order of assignment, with their byte total. A file that is
// removed from the layout leaves every list it was on.
class DATABASE_API TrackFileList {
public:
    int Clear();
    int Add(long recordNumber, long size);
    void Remove(long recordNumber);
    int GetCount() const { return m_alive; }
    int32_t GetTotal() const { return static_cast<int32_t>(m_total); }
    // The slots in order of assignment; a removed file's slot holds -1.
    int RawCount() const { return static_cast<int>(m_records.size()); }
    long RawAt(int i) const { return m_records[static_cast<size_t>(i)]; }

private:
    uint32_t m_total = 0;
    std::vector<int32_t> m_records;
    std::vector<int32_t> m_sizes;
    std::unordered_multimap<int32_t, size_t> m_where;
    int m_alive = 0;
};

struct NamedRecordRef {
    CString name;
    int record;
};

using NameCompare = int (*)(const CString&, const CString&);

class DATABASE_API Database : public CObject {
    DECLARE_SERIAL(Database)
public:
    // A new layout. With create set, the store is made and the root record added; ok is 0 when the
    // store's memory could not be had.
    Database(CString& name, int& ok, int create);
    // The object the archive loader loads into.
    Database();
    ~Database() override;

    // Settings and statistics.
    CString& GetDBName(CString& name);
    int GetCrtBlockSize();
    // Sizes of 0 or less are refused.
    void SetBlockSize(int size);
    long GetFileSizeLimit();
    void SetFileSizeLimit(long limit);
    long GetTotalSize();
    long GetTotalSizeBlocks();
    long GetFilesOnRemovableMedia();
    long GetFileBlocksRemMedia();
    long GetFilesUnderLimit();
    long GetFileBlocksUnderLimit();
    long GetFileSizeUnderLimit();
    long GetFileAdditions();
    long GetMaxAudioTrackSize();
    void SetMaxAudioTrackSize(long size);
    void SetRecordingSpeed(int speed);
    int GetRecordingSpeedIndex();
    int GetMinTempSpace();
    void SetMinTempSpace(int bytes);
    int GetMaxTempSpace();
    void SetMaxTempSpace(int bytes);
    void SetGlobalNotDeletableFlag(int flag);
    int GetGlobalNotDeletableFlag();
    void SetVURPrefsPtr(CVBTPrefs* prefs);
    CVBTPrefs* GetVURPrefsPtr();
    void SetCompFunction(NameCompare compare);
    NameCompare GetCompFunction() { return m_compare; }
    DNode* GetRootNode() { return m_root; }
    int GetDirtyFlag();
    void SetDirtyFlag(int flag);
    static void SetGlobalDataMode(DataMode mode);
    static DataMode GetGlobalDataMode();
    static long GetTotalFileCount();
    static long GetTotalDirCount();
    // This layout's own counts.
    long GetFileCount();
    long GetDirCount();

    // Family lists: 0 is family 0, 1..N the positive list, -1, -2, ... the negative list.
    int AddFamily(CString& name);
    // The family's files move, in order, to the end of family 0.
    int DeleteFamilyAt(long position);
    int GetFamilyPosition(Family* family);
    Family* GetFamilyAt(long position);
    Family* GetFixedFamilyPtr();
    Family* GetFamily0Ptr() { return m_family0; }
    int GetFamilyCountPositive();
    int GetFamilyCountNegative();
    int GetFamilyCount();
    void SetFamilyIsOKToUpdate(int unused);
    // The family with that id, or null.
    Family* FindFamilyById(int id);

    // Adding and removing.
    int AddEntry(int parent, FileParams* params, int isFile, int update, int* added);
    int AddFile(DNode* directory, FileParams* params, int update, FNode** out, Family* family);
    int AddFileCopy(DNode* directory, FNode* source, int update, FNode** out);
    int AddNode(DNode* start, CString& path, DNode** out, long time, BYTE attributes);
    int CopyNode(DNode* target, DNode* source, DNode** out);
    int RemoveEntry(AllNode* node);
    // Removes everything below a directory from the store, files and directories alike, whatever
    // views hold them, and the directory itself when asked. 0 when a protected file refused: from
    // then on nothing more is removed, and what was removed stays removed.
    int RemoveSubtreeRecords(int record, bool includeTop);
    // Removes a directory's files from the store until one refuses; 1 when none is left.
    int RemoveFilesOf(int directory);
    // Copies: the params of a file, and its subheader flag and source size onto the copy.
    void ParamsFromFile(FNode* source, FileParams& params, bool sameLayout);
    void KeepSubheaders(int copy, FNode* source);
    // Moves a renamed file's handle to its new place in every loaded list of its directory.
    void ReplaceInCachedLists(int directory, int record, const CString& name);
    // Lists the new file in every loaded list of its directory.
    void ShowInCachedLists(int directory, int record, const CString& name);
    // A file of that name, compared without regard to case, other than `except`.
    bool HasFileNamedNoCase(int directory, const CString& name, int except);
    // The file of that name without regard to case (the exact one first), or -1.
    int FindFileNoCase(int directory, const CString& name);

    // Finding.
    int FindChild(const CString& name, int parent, int isFile, void* record);
    int FirstSubdirectory(DNode* directory);
    int FirstEntry(DNode* directory);
    int GetMaxLevel();
    DNode* GetTheNode(CString& path);
    FNode* GetFile(CString& path);

    // Views.
    int ExpandNode(DNode* directory);
    DNode* LinkSubdirectory(DNode* parent, int record, DNode** out);
    int CacheFiles(DNode* directory);
    void InsertCachedFile(DNode* directory, int record, const CString& name, FNode** out);
    int MoveNode(DNode* target, DNode* source);
    int MoveFileA(DNode* target, FNode* file);

    // Families, tracks, sets.
    Family* GetFamily(FNode* file);
    int SetFamily(Family* family, FNode* file);
    int SetFixedLBN(FNode* file, int lbn);
    int IsFixed(FNode* file);
    int SetFilePositionInFamily(FNode* file, int position, Family* family);
    void SetTrackNumber(FNode* file, BYTE track);
    void SetFixedTrackNumber(FNode* file, BYTE track);
    int IsFixedTrackNumber(FNode* file);
    int IsFixedTrackRecord(int record);
    void SetNotDeletable(FNode* file, int flag);
    int IsNotDeletable(FNode* file);
    eCopyType GetCopyStatus(FNode* file);
    void SetCopyStatus(FNode* file, eCopyType status);
    int GetFilesOnTrack(int track);
    long GetTotalFileSizeTrack(int track);
    TrackObj* GetTrackObject(int track);
    TrackFileList* GetTrackList(int track);
    void ClearTrackLists();
    std::vector<int32_t> FixedTrackRecords();

    // Walking helpers.
    int NextChild(DNode* directory, int* position);
    int NextFileByVolume(int* position);
    // The position of the first file entry after (volume key, record) on the volume index.
    int FileAfter(const uint8_t volumeKey[4], int record);
    char GetRecordType(int record);
    // Copies a live record; false, with out untouched, for a free slot.
    bool GetLiveRecord(int record, NodeRecord& out);
    int IsLive(int record);

    // Per-field access (the handles call these).
    void GetRecord(int record, NodeRecord& out);
    int RenameRecord(int record, const CString& name);
    void WriteSize(int record, int size, bool moveTotals);
    void SetAlreadyOnFSys(int record, int flag);
    template<class F> auto WithRecord(int record, F&& f)
    {
        std::lock_guard guard(m_recordLock);
        return f(RecordPtr(record));
    }
    NodeRecord* RecordPtr(int record);
    CString GetSourcePath(int pathId);
    // PathRootOf(GetSourcePath(pathId)).
    std::string GetSourceRoot(int pathId);
    int AddSourcePath(const CString& path);
    CString GetVolumeLabel(int index);

    std::recursive_mutex& RecordLock() { return m_recordLock; }
    RecordManager& Store() { return *m_store; }
    // The drives whose removable sources came from more than one volume in the last walk.
    std::set<std::string>& MultiVolumeDrives() { return m_multiVolume; }
    // Directory handles whose file lists are loaded, so that a removal reaches every list that
    // shows the removed file.
    void RegisterCachedList(DNode* directory);
    void UnregisterCachedList(DNode* directory);

    void Serialize(CArchive& ar) override;

private:
    void Construct();
    bool CreateRoot();
    void MakeRecord(NodeRecord& record, int parent, FileParams* params, int isFile);
    void UpdateEntry(int n, const NodeRecord& old, FileParams* params, int isFile);
    // Statistics: sizes only (an update), or a whole file or directory.
    void AdjustSizes(const NodeRecord& record, int sign);
    void CountFileAdded(const NodeRecord& record);
    void CountFileRemoved(const NodeRecord& record);
    void CountDirAdded();
    void CountDirRemoved();
    int RemoveRecord(int n, AllNode* caller, bool fixLists);
    int RemoveFilesOf(int directory, std::map<Family*, std::vector<int32_t>>& leaving);
    // Clears what the layout keeps about a removed record: fixed track, copy status, track lists.
    void ForgetRecord(int record);
    int ProtectedFile(int record);
    std::vector<int> ChildRecords(int directory, char type);
    std::vector<NamedRecordRef> NamedChildren(int directory, char type);
    void CompactLists(int directory);
    // The loaded file lists of a directory, copied: a caller may change the set while it works.
    std::vector<DNode*> CachedListsOf(int directory) const;
    void RefreshChain(DNode* directory);
    int32_t RoundUp(int32_t size);
    int SetFamilyPosition(Family* family, int position);
    void RecountRoundedTotals();
    void RecountFamily(Family* family);
    template<class F> void ForEachFamily(F&& f);
    bool IsBelow(int record, int ancestor);
    int NewFamilyId();
    void StoreArchive(CArchive& ar);
    void LoadArchive(CArchive& ar);
    // The steps of a load, in the archive's order; each throws on what it cannot accept.
    void LoadFamilyLists(CArchive& ar);
    void LoadStore(CArchive& ar);
    std::unique_ptr<KeyIndex> LoadedIndex(IndexManager& object, int index);
    void CheckLoadedRecords();
    friend class Family;
    friend class FNode;

    std::unique_ptr<RecordManager> m_store;
    DNode* m_root = nullptr;
    std::vector<Family*> m_positive;
    std::vector<Family*> m_negative;
    VolLabelArray m_labels;
    CString m_name;
    NameCompare m_compare;
    int m_blockSize = 2048;
    int32_t m_totalSize = 0;
    int32_t m_totalRounded = 0;
    int32_t m_sizeLimit = 16384;
    int32_t m_removable = 0;
    int32_t m_removableRounded = 0;
    int32_t m_underLimit = 0;
    int32_t m_underLimitRounded = 0;
    int32_t m_underLimitSize = 0;
    int32_t m_additions = 0;
    int32_t m_maxAudioTrack = 0;
    int m_speedIndex = 0;
    int m_minTemp = 0;
    int m_maxTemp = 0;
    TrackObj* m_lastTrack = nullptr;
    int m_dirty = 0;
    int m_globalNotDeletable = 0;
    std::array<TrackFileList, 99> m_tracks;
    Family* m_family0 = nullptr;
    Family* m_fixed = nullptr;
    PathTree* m_paths = nullptr;
    CVBTPrefs* m_prefs = nullptr;
    std::vector<uint8_t> m_copyStatus;
    std::set<int32_t> m_notDeletable;
    std::set<int32_t> m_fixedTrack;
    std::set<std::string> m_multiVolume;
    std::unordered_multimap<int32_t, DNode*> m_cachedLists;
    // The transfer objects of the store's indexes, kept so that their addresses stay unique.
    std::vector<std::unique_ptr<IndexManager>> m_indexObjects;
    int32_t m_fileCount = 0;
    int32_t m_dirCount = 0;

    std::recursive_mutex m_recordLock;
    std::recursive_mutex m_limitLock;
    std::recursive_mutex m_familyLock;
    std::recursive_mutex m_minSpaceLock;
    std::recursive_mutex m_maxSpaceLock;
    std::recursive_mutex m_underLimitLock;
    std::recursive_mutex m_removableLock;
    std::recursive_mutex m_totalsLock;
};
