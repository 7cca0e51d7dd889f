#pragma once
// The write-order planner. It decides in which order the files of a layout are written and, file by
// file, whether each can be read from its source while the recorder writes, must first be copied to
// temporary space, needs a new track, or does not fit. It models the recorder's feed: a buffer
// between source and recorder that must never run dry, the read rates measured per source drive,
// the recording speed and the temporary space.
//
// The caller sets the layout's host preferences before making a planner, gives each file returned
// its logical block before asking for the next one, and leaves the layout unchanged meanwhile.
#include <database/DataMode.h>
#include <database/Export.h>
#include <database/RecordSorter.h>

#include <classlib/CObject.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CVBTPrefs;
class Database;
class Family;
class FNode;

class DATABASE_API FamIterator : public CObject {
    DECLARE_DYNAMIC(FamIterator)
public:
    // startLBN: the first block free for files (the plug-in passes the block after its file-system
    // area). minTrackNum / minTrackDen: the minimum track length in blocks as a fraction, or 0.
    FamIterator(Database* database, int startLBN, int minTrackNum, int minTrackDen);
    ~FamIterator() override;

    // The next file in write order (a reused handle, valid until the next call), or null.
    FNode* GetNext();
    FNode* GetPrev();
    int IsTrackBreak() const { return m_trackBreak; }
    int FileFitsInTempSpace() const { return m_fits; }
    int GetRecordingSpeed() const;
    eThroughputCalc GetLastReturnCode() const { return m_lastCode; }
    // The most temporary space any track of the plan needs so far; safe from another thread.
    int GetMaxTempSpaceUsed();

    // Read rate of a drive for a file of that size, in bytes a second; -1 below the drive's
    // minimum small size.
    long GetReadRate(long size, const std::string& drive);

private:
    struct DriveRates {
        int64_t minSmall = 0, maxSmall = 0, largeTest = 0, largeRate = 0, smallRate = 0;
    };

    // One planning step, with the copy-first fit test applied.
    eThroughputCalc Plan(FNode* file);
    eThroughputCalc CalcThroughput(FNode* file);
    // The steps of CalcThroughput. A fixed file grows the file before it up to its block.
    void PadBeforeFixed(FNode* file, int64_t fixedLbn, int64_t next);
    // Whether the file is copied first, and the rate it is read at when not (left as it is when
    // copied); false when the drive's rate is unknown.
    bool ChooseFeed(
        bool removable, int64_t size, const std::string& drive, int64_t speed, bool& copyFirst, int64_t& rate);
    // Runs the recorder's buffer over the file's bytes; returns what the buffer gains meanwhile.
    int64_t FillBuffer(int64_t bytes, int64_t rate, int64_t speed, bool fixed);
    // A file of `blocks` from `next` would run into the next fixed file.
    bool ReachesNextFixed(int64_t next, int64_t blocks);
    FNode* NextFixedTrackFile();
    long NextFamilyRecord();
    long NextFixedLbnRecord();
    bool EnterFamily();
    int OrderMode() const;
    int PaddingUnit(DataMode mode) const;
    // Blocks a file takes as the file-system generator counts them.
    int64_t LbnBlocks(int64_t bytes, bool embedded) const;
    int64_t NextFreeBlock();
    long TempSize(FNode* file, int userBlock) const;
    // A new track fits before the next fixed file (and the file itself is not fixed).
    bool RoomForBreak(int64_t blocks, int64_t next, bool fixed) const;
    bool DirectlyReadable(const std::string& drive);
    void ResetTrack();
    void RaiseHighest();

    Database* m_database;
    CVBTPrefs* m_prefs;
    FNode* m_current = nullptr;
    FNode* m_previous = nullptr;
    bool m_finished = false;
    bool m_familiesDone = false;

    // Family walk.
    int m_familyPosition = -10000;
    Family* m_family = nullptr;
    bool m_familyEntered = false;
    int m_indexInFamily = -1;
    int m_highIndex = -1;
    int m_takeHigh = 1;
    int m_taken = 0;
    RecordSorter m_familyOrder;
    std::vector<long> m_fixedLbn;
    size_t m_fixedLbnIndex = 0;
    RecordSorter m_fixedTrackOrder;
    int m_fixedTrackIndex = 0;
    long m_deferred = -1;

    // Results of the last step.
    int m_trackBreak = 0;
    int m_fits = 1;
    eThroughputCalc m_lastCode = TC_OK;
    // The next file starts a new track: the generator leaves a gap before it.
    bool m_afterBreak = false;
    long m_paddedFor = -1;
    int64_t m_pad = 0;

    // Settings.
    int m_startLBN;
    int m_blockSize;
    uint32_t m_tempLimit = 0xFFFFFFFFu;
    int m_safetyNmb = 1;
    int m_safetyNum = 2;
    int64_t m_safetyLimit = 640 * 1024;
    int64_t m_bufferSize = 2048 * 1024;
    int64_t m_lowWater = 1048576;
    int64_t m_minTrackLength = 7340032;
    int m_speedIndex = 0;
    bool m_breakAllowed = false;
    DriveRates m_defaults;
    std::string m_tempDrive;
    std::map<std::string, DriveRates> m_rates;
    std::map<std::string, bool> m_cachingReadable; // drives without measured rates

    // Buffer model.
    bool m_filling = true;
    int64_t m_fill = 0;
    int64_t m_trackBytes = 0;
    uint32_t m_tempInUse = 0;
    uint32_t m_highestTemp = 0;
    std::mutex m_highestLock;
};
