#pragma once
// A drive with a driver layer: the table of contents, probing, play and audio extraction written
// once on top of 25 primitive driver operations (Drv...), which a back end implements.
#include "cdrom/cdrom_cl.h"

#include <memory>
#include <vector>

// Audio formats of BeginAudioRead: rate * 4 + kind; rate 0 44,100 Hz, 1 22,050 Hz, 2 11,025 Hz;
// kind 0 16-bit stereo, 1 8-bit stereo, 2 16-bit mono, 3 8-bit mono.
constexpr int kAudioFormatCount = 12;
// Output bytes per 2352-byte source sector of a format (0-11), 0 for any other.
int AudioBytesPerSector(int format);
// Converts `frames` raw CD-DA sectors in place, from the start of `buffer`, into `format`; mono
// formats take channel 0 (the mean, truncated toward zero), 1 (left) or 2 (right).
void ConvertAudio(uint8_t* buffer, int frames, int format, int channel);

class extCdrom_cl : public cdrom_cl {
    DECLARE_DYNAMIC(extCdrom_cl)
public:
    extCdrom_cl();
    ~extCdrom_cl() override;

    int ReadToc() override;
    int ReadMultiSessionToc() override;
    int GetDriveCount() override;
    int SelectDrive(uint16_t n) override;
    int ReleaseDrive() override;
    int GetMediaStatus(uint16_t* status, int* audio) override;
    int PlayAudio(int start, int length) override;
    int PlayTracks(uint8_t first, uint8_t last, int offset) override;
    int PauseAudio() override;
    int ResumeAudio() override;
    int StopAudio() override;
    int GetPlayPositionAndIndex(uint8_t* track, uint8_t* index, int* position, BOOL relative) override;
    int GetPlayPosition(uint8_t* track, int* position, BOOL relative) override;
    int EjectDisc() override;
    int Request86() override;
    int SetChannelOn(int channel, BOOL on) override;
    int SetChannelVolume(int channel, uint8_t volume) override;
    int BeginAudioRead(
        int start, int count, int* outputBytes, int* readCount, int* bufferBytes, int format, int channel) override;
    int ReadAudioBlock(int* outputBytes, void* buffer) override;
    int ReadAudioFrames(int start, int count, void* buffer) override;
    int ReadDataSectors(int lba, int count, void* buffer) override;
    int ReadSectorAndMode(int lba, int count, void* buffer, cdSectorInfo* info) override;
    int ReadRawSectors(int lba, int count, void* buffer) override;
    int GetTrackType(uint8_t track, cdSectorInfo* info) override;
    int GetTrackGap(uint8_t track, int* gap) override;
    int GetTrackPlayLength(uint8_t track, int* length) override;
    int GetTocCount() override;
    toc_cl* GetToc(int index) override;
    char GetDriveLetter(uint16_t n) override;
    int LockDoor(BOOL lock) override;
    BOOL DetectLongGap() override;
    int GetSessionInfo(uint8_t session, cdSessionInfo* info) override;
    int Request83(int a, int b, int c) override;
    int GetScsiAddress(uint8_t* adapter, uint8_t* target, uint8_t* lun) override;
    uint16_t GetReadBufferSize() override;
    BOOL Request88(uint16_t drive) override;

    virtual int CreateToc();
    virtual int DestroyToc();
    virtual int CheckMediaChanged();
    virtual int GetDriveListFiltered(uint8_t adapter, uint8_t target, uint8_t* list);
    virtual int GetDriveList(uint8_t* list);

    // The primitives. The first twenty have no default.
    virtual int DrvGetDriveCount(uint16_t* count) = 0;
    virtual int DrvGetDriveList(uint8_t* list26) = 0;
    virtual int DrvGetScsiAddress(uint8_t* adapter, uint8_t* target, uint8_t* lun) = 0;
    virtual int DrvGetFeatureFlags(uint16_t* flags) = 0;
    virtual int DrvReadSectors(int lba, int count, void* buffer, uint8_t addressMode, uint8_t raw) = 0;
    virtual int DrvPlayAudio(int start, int length, uint8_t addressMode) = 0;
    virtual int DrvStopAudio() = 0;
    virtual int DrvResumeAudio() = 0;
    virtual int DrvGetHeadLocation(uint8_t addressMode, int* position) = 0;
    virtual int DrvGetChannelInfo(uint8_t* input0, uint8_t* volume0, uint8_t* input1, uint8_t* volume1) = 0;
    virtual int DrvGetDeviceStatus(uint32_t* status) = 0;
    virtual int DrvGetMediaChanged(uint8_t* answer) = 0;
    virtual int DrvGetDiscInfo(uint8_t* first, uint8_t* last, uint32_t* leadOut) = 0;
    virtual int DrvGetTrackInfo(uint8_t track, uint32_t* start, uint8_t* control) = 0;
    virtual int DrvGetQChannel(uint8_t* control, uint8_t* track, uint8_t* index, uint8_t* min, uint8_t* sec,
        uint8_t* frame, uint8_t* absMin, uint8_t* absSec, uint8_t* absFrame)
        = 0;
    virtual int DrvGetAudioStatus(uint16_t* status, int* start, int* end) = 0;
    virtual int DrvEject() = 0;
    virtual int DrvLockDoor(uint8_t lock) = 0;
    virtual int DrvSetChannelInfo(uint8_t input0, uint8_t volume0, uint8_t input1, uint8_t volume1) = 0;
    virtual BOOL DrvIsAudioPlaying() = 0;
    virtual int DrvRequest83(int a, int b, int c);
    virtual int DrvGetSessionInfo(uint8_t session, cdSessionInfo* info, uint32_t* flags);
    virtual int DrvRequest86();
    virtual int DrvGetUnitStatus();
    virtual BOOL DrvRequest88(uint16_t drive);

    // The pregap of the track after `track`, measured by playing: whole seconds, 0 to 10 s.
    int FindNextPregap(uint8_t track, int* pregap);
    // Plays two frames at `position` and reports the Q index found there (1 when no report came).
    uint8_t ReadIndexAt(int position);

    uint16_t m_drive = 0xFFFF; // Windows 95: letter index; NT: ordinal among the CD-ROM letters
    int m_audioFormat = 0;
    int m_nextFrame = 0;
    int m_frameCount = 0;
    int m_channel = 0;
    int m_tocCount = 0;
    std::vector<std::unique_ptr<toc_cl>> m_moreTocs; // stays empty in this system
    uint16_t m_readBytes = 0;
    uint16_t m_sectorsPerRead = 0;
    int m_framesLeft = 0;

private:
    int StartToc();
    int ReadTocTracks();
    int ReadSessionTracks(const cdSessionInfo& session);
    int ProbeTrackType(track_cl& t, cdSectorInfo* info);
    int PlayAt(int start, int length);
    // The Q channel's track, index (when asked for) and position; with pregapToPrevious an index 0
    // counts as the end of the track before.
    int ReadPlayPosition(uint8_t* track, uint8_t* index, int* position, BOOL relative, BOOL pregapToPrevious);
};
