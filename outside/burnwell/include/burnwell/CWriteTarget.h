#pragma once
// Burnwell's recording target as a file-system plug-in drives it: the write mode, the tracks it
// opens for the plan, their preparation and the session's start. The host's target implements it.
#include <classlib/CString.h>

#include <windows.h>

class FNode;

// What the target knows of the disc it writes to.
struct WriteTargetInfo {
    DWORD closeSession = 1; // nonzero: the session is closed after recording
    BYTE lastTrack = 98; // the highest track number a new session may reach beyond the tracks on the disc
};

// The files of one track, as the host lists them when it records.
class CTrackStatistics;
class CTrackObject {
public:
    virtual ~CTrackObject() = default;
    BYTE trackNumber = 0;
    WORD recordingSpeed = 0;
    // Set when the track is closed: its length in track units and bytes, its data mode and the last
    // file written in it (null for a track of the file-system area alone).
    DWORD units = 0;
    DWORD lengthBytes = 0;
    int dataMode = 1;
    long lastFileRecord = -1;
};

// Per-track counters the plug-in updates while it plans.
class TrackStatistics {
public:
    virtual ~TrackStatistics() = default;
    DWORD fileCount = 0;
    DWORD sourcePathChars = 0;
    DWORD directCount = 0;
    DWORD copyFirstCount = 0;

    // Defined by the plug-in side (it reads the file's copy status and source path).
    inline int AddFile(FNode* file);
};

// The two objects of one track that the target fills and the plug-in hands back.
struct tagTRACK_N_RESOURCE {
    CTrackObject* track = nullptr;
    TrackStatistics* statistics = nullptr;
};

class CWriteTarget {
public:
    virtual ~CWriteTarget() = default;
    // The session's first sector on the disc, in 2048-byte sectors; valid after PrepareTracks.
    virtual DWORD GetStartLBN() = 0;
    virtual WriteTargetInfo* GetDiscInfo() = 0;
    // (0, 0): Mode 2 XA; (1, 0): Mode 1, closing the session.
    virtual void SetWriteMode(int mode, int reserved) = 0;
    // Fills both objects of the record for the track; FALSE when no further track can be opened.
    virtual BOOL OpenTrack(tagTRACK_N_RESOURCE* record, BYTE track, CString imageFile) = 0;
    // 0 lets the generation go on; any other value ends it with that value.
    virtual int PrepareTracks(DWORD tempSpace, DWORD value, BYTE trackCount) = 0;
    virtual void SetTempSpaceRequired(DWORD bytes) = 0;
    // A closed track and its objects pass to the target (the plug-in's base calls this).
    virtual BOOL AddTrack(tagTRACK_N_RESOURCE& record, DWORD units, DWORD bytes, int dataMode, FNode* last) = 0;
};

#include <database/FNode.h>

inline int TrackStatistics::AddFile(FNode* file)
{
    ++fileCount;
    const int status = int(file->GetCopyStatus());
    if (status == 0 || status == CT_COPY_FIRST) {
        ++copyFirstCount;
    } else if (status == CT_DIRECT) {
        ++directCount;
        CString path;
        sourcePathChars += DWORD(file->GetSourcePath(path).GetLength());
    }
    return 1;
}
