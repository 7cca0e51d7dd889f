#pragma once
// The wizard's drive controller: the drive back end for the platform, the selected source reader,
// the media poll that reads each new disc once, the disc's track list with its titles, and the
// counted door locks of the speed test. One user-interface thread uses it.
#include "CTrackList.h"
#include "UserMessages.h"

#include <memory>

class CDPlayer : public CObject {
    DECLARE_DYNAMIC(CDPlayer)
public:
    // Messages (the drive that cannot be opened) go to `messages`.
    explicit CDPlayer(UserMessages& messages);
    ~CDPlayer() override;

    // Creates the drive object and binds the title database. TRUE when the first reader is
    // selected and its media status could be read; FALSE (and no drive object) otherwise.
    BOOL Open(LPCSTR databasePath);
    int GetDriveCount();
    char GetDriveLetter(uint16_t n);
    uint16_t GetDriveNumber() const { return m_driveNumber; }
    // Switches to drive n (1-based); the old disc's list is gone at once. Answers PollMedia(FALSE).
    BOOL SelectDrive(uint16_t n);
    BOOL SelectDriveByLetter(char letter);
    // TRUE when a disc is in the drive and its track list is built. With onlyOnChange FALSE a
    // present disc is read again.
    BOOL PollMedia(BOOL onlyOnChange);
    // 1 locks the door, 0 unlocks it while locks are outstanding; driver drives only.
    void Lock(int mode);

    cdrom_cl* GetDrive() const { return m_pDrive; }
    CTrackList& GetTrackList() { return m_trackList; }
    int GetMediaState() const { return m_mediaState; }
    int GetLockCount() const { return m_lockCount; }

private:
    UserMessages& m_messages;
    cdrom_cl* m_pDrive = nullptr;
    CTrackList m_trackList;
    uint16_t m_mediaState = 2;
    uint16_t m_driveNumber = 0;
    uint16_t m_lockCount = 0;
};
