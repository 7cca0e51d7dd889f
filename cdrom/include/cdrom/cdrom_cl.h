#pragma once
// One CD-ROM drive and its disc, as the programs that read discs see it: find and select a drive,
// ask for a disc, read the table of contents, read data, raw and audio sectors, probe tracks, play.
// cdrom_cl is the base of the family; nearly every operation answers CD_NOT_SUPPORTED here and is
// given its meaning by a back end (the driver classes through extCdrom_cl, or mci_cl).
//
// Results: 0 success, CD_NOT_SUPPORTED for what a class does not implement, -1 for a refused
// request, 0x8000 | DOS device error for a failed driver request, an MCI error number for a failed
// MCI command. Out-parameters are written only on success. Not thread-safe: one program's
// user-interface thread owns the object.
#include "cdrom/toc_cl.h"

#include <cstdint>

constexpr int CD_NOT_SUPPORTED = 0xBAD;

// m_state values.
enum : int { kCdNoDrive = 1, kCdNoToc = 2, kCdTocRead = 3 };

// Capability word of GetCapabilities.
enum : uint16_t {
    kCapEject = 1,
    kCapPlayAudio = 2,
    kCapWrite = 4,
    kCapReadRaw = 8,
    kCapChannelControl = 0x10,
};

// Media status word of GetMediaStatus, and the audio states.
enum : uint16_t { kMediaPresent = 1, kMediaNone = 2 };
enum : int { kAudioUnknown = 0, kAudioStopped = 1, kAudioPlaying = 2, kAudioPaused = 3 };

// Track and sector types.
enum : uint8_t { kTypeUnknown = 0, kTypeMode1 = 1, kTypeMode2 = 2, kTypeAudio = 3, kTypeOther = 4 };
constexpr uint8_t kForm2 = 0x20;

#pragma pack(push, 1)
struct cdSectorInfo {
    uint8_t type; // kTypeMode1 .. kTypeOther
    uint8_t file; // Mode 2 subheader bytes, filled by a sector read only
    uint8_t channel;
    uint8_t form; // kForm2 for Mode 2 form 2, else 0
    uint8_t coding;
    uint32_t size; // user-data bytes: 2048, 2056, 2332 or 2352
};
static_assert(sizeof(cdSectorInfo) == 9);

struct cdSessionInfo {
    uint8_t session;
    uint8_t firstSession;
    uint8_t lastSession;
    uint32_t firstTrack;
    uint32_t lastTrack;
    uint32_t leadOut; // Red Book from the driver, frames after GetSessionInfo
    uint32_t firstTrackStart; // frames, for sessions that begin with a data track
    uint32_t word18; // packet +0x18, as reported
    uint32_t flags; // packet +0x1C, as reported
};
static_assert(sizeof(cdSessionInfo) == 27);
#pragma pack(pop)

class cdrom_cl : public CObject {
    DECLARE_DYNCREATE(cdrom_cl)
public:
    cdrom_cl() = default;
    ~cdrom_cl() override;

    // The virtual interface, in slot order after CObject's five.
    virtual BOOL IsAvailable();
    virtual int ReadToc();
    virtual int ReadMultiSessionToc();
    virtual BOOL IsDriverDrive();
    virtual int CanReadAudio();
    virtual int CanReadMode2();
    virtual int GetDriveCount();
    virtual int SelectDrive(uint16_t n);
    virtual int ReleaseDrive();
    virtual int GetCapabilities(uint16_t* caps);
    virtual int GetMediaStatus(uint16_t* status, int* audio);
    virtual int PlayAudio(int start, int length);
    virtual int PlayTracks(uint8_t first, uint8_t last, int offset);
    virtual int PauseAudio();
    virtual int ResumeAudio();
    virtual int StopAudio();
    virtual int GetPlayPositionAndIndex(uint8_t* track, uint8_t* index, int* position, BOOL relative);
    virtual int GetPlayPosition(uint8_t* track, int* position, BOOL relative);
    virtual int EjectDisc();
    virtual int Request86();
    virtual int SetChannelOn(int channel, BOOL on);
    virtual int SetChannelVolume(int channel, uint8_t volume);
    virtual int BeginAudioRead(
        int start, int count, int* outputBytes, int* readCount, int* bufferBytes, int format, int channel);
    virtual int ReadAudioBlock(int* outputBytes, void* buffer);
    virtual int ReadAudioFrames(int start, int count, void* buffer);
    virtual int Reserved30();
    virtual void Reserved31();
    virtual int ReadDataSectors(int lba, int count, void* buffer);
    virtual int ReadSectorAndMode(int lba, int count, void* buffer, cdSectorInfo* info);
    virtual int ReadRawSectors(int lba, int count, void* buffer);
    virtual int GetTrackType(uint8_t track, cdSectorInfo* info);
    virtual int GetTrackGap(uint8_t track, int* gap);
    virtual int GetTrackPlayLength(uint8_t track, int* length);
    virtual int GetTocCount();
    virtual int SelectToc(int index);
    virtual toc_cl* GetToc(int index);
    virtual char GetDriveLetter(uint16_t n);
    virtual int LockDoor(BOOL lock);
    virtual int CanReadMultiSession();
    virtual BOOL DetectLongGap();
    virtual int GetSessionInfo(uint8_t session, cdSessionInfo* info);
    virtual int Request83(int a, int b, int c);
    virtual int GetScsiAddress(uint8_t* adapter, uint8_t* target, uint8_t* lun);
    virtual uint16_t GetReadBufferSize();
    virtual int SetReadBufferSize(uint16_t bytes);
    virtual void ResetReadBufferSize();
    virtual BOOL Request88(uint16_t drive);

    // Readers of the TOC for the programs; they work on every back end. Track n is 1-based;
    // -1 for a track the disc does not have.
    int GetTrackEntry(uint8_t n, int* start, int* length, uint8_t* flags);
    int GetTocSummary(uint8_t* count, int* firstStart, int* discLength);

    int m_state = 0;
    toc_cl* m_pToc = nullptr; // owned
    int m_longGapFlag = 0;
    int m_normalGap = 150;
    int m_longGap = 225;

protected:
    // Replaces the owned TOC.
    void SetToc(toc_cl* toc);
};
