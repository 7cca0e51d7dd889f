#pragma once
// The recorder of the stand-in: a disc image file. It takes the plan's tracks as the file system
// closes them and, after a successful generation, writes the session into the image: the
// file-system area at the session start (subheaders stripped), every track's files at their
// blocks with their padding, and zeros up to the end of the volume.
#include <burnwell/CWriteTarget.h>

#include <memory>
#include <string>
#include <vector>

class Database;

struct RecordedTrack {
    std::unique_ptr<CTrackObject> track;
    std::unique_ptr<TrackStatistics> statistics;
};

class ImageWriteTarget : public CWriteTarget {
public:
    // startSector: where the new session begins; tracksOnDisc: tracks of the earlier sessions.
    ImageWriteTarget(DWORD startSector, int tracksOnDisc);

    DWORD GetStartLBN() override { return m_start; }
    WriteTargetInfo* GetDiscInfo() override { return &m_info; }
    void SetWriteMode(int mode, int reserved) override;
    BOOL OpenTrack(tagTRACK_N_RESOURCE* record, BYTE track, CString imageFile) override;
    int PrepareTracks(DWORD tempSpace, DWORD value, BYTE trackCount) override;
    void SetTempSpaceRequired(DWORD bytes) override { m_tempSpace = bytes; }
    BOOL AddTrack(tagTRACK_N_RESOURCE& record, DWORD units, DWORD bytes, int dataMode, FNode* last) override;

    // What the generation told the target.
    int WriteMode() const { return m_mode; }
    int WriteModeCalls() const { return m_modeCalls; }
    DWORD TempSpace() const { return m_tempSpace; }
    const std::vector<RecordedTrack>& Tracks() const { return m_tracks; }
    int PreparedTracks() const { return m_prepared; }
    // A test may make PrepareTracks refuse with this result.
    int prepareResult = 0;

private:
    DWORD m_start;
    WriteTargetInfo m_info;
    int m_mode = -1;
    int m_modeCalls = 0;
    DWORD m_tempSpace = 0;
    int m_prepared = 0;
    std::vector<RecordedTrack> m_tracks;
};

// Writes a generated session into `out` (a handle open for writing): the area of `areaPath`
// (2048 or, in Mode 2 XA, 2056 bytes a sector) from sector `start`, then every file of the
// layout's tracks at its block, then zeros up to the end of the volume. `error` names the first
// problem (an unreadable or changed source, a failed write).
bool WriteSession(void* out, const std::string& areaPath, bool xa, DWORD start, DWORD blockSize, DWORD volumeSpaceSize,
    int trackCount, Database& db, std::string& error);
