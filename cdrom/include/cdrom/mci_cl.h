#pragma once
// The fallback drive back end: the system's MCI CD audio device. It finds the first CD-ROM letter,
// opens the device, reads a TOC from MCI's status items, reports media and play state, plays,
// pauses, resumes, stops, ejects and switches channels; it cannot read sectors, probe tracks, lock
// the door or report sessions. While a SelectDrive has failed, every operation answers -1, except
// SelectDrive, ReleaseDrive, IsAvailable, GetDriveCount and GetDriveLetter (and EjectDisc and
// GetMediaStatus, which do nothing and answer 0). The owner calls ReleaseDrive before deleting.
#include "cdrom/cdrom_cl.h"

// MCI device type of CD audio.
constexpr unsigned kMciCdAudio = 516;

class mci_cl : public cdrom_cl {
    DECLARE_DYNCREATE(mci_cl)
public:
    mci_cl();

    BOOL IsAvailable() override;
    int ReadToc() override;
    int CanReadAudio() override;
    int GetDriveCount() override;
    int SelectDrive(uint16_t n) override;
    int ReleaseDrive() override;
    int GetCapabilities(uint16_t* caps) override;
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
    int ReadAudioFrames(int start, int count, void* buffer) override;
    int ReadDataSectors(int lba, int count, void* buffer) override;
    int ReadRawSectors(int lba, int count, void* buffer) override;
    char GetDriveLetter(uint16_t n) override;
    int LockDoor(BOOL lock) override;
    int CanReadMultiSession() override;

    // The result of the last MCI command of the process.
    static uint32_t LastResult();

    unsigned m_mciId = 0xFFFF;
    int m_paused = 0;
    uint32_t m_pausedPosition = 0; // MCI MSF packed
    uint32_t m_playEnd = 0; // MCI MSF packed
    int m_mciUsable = 1;
    CString m_letters;

private:
    uint32_t Command(unsigned message, uint32_t flags, void* params);
    // A status item; the answer goes to *value only on success.
    uint32_t Status(uint32_t item, uint32_t* value, uint32_t flags = 0, uint32_t track = 0);
    // A device capability: its value, or -1 when the query fails.
    long Capability(uint32_t item);
    uint32_t Play(uint32_t from, uint32_t to);
    uint32_t SetTimeFormat(uint32_t format);
};
