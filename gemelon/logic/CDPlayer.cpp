/*
 * Chooses a drive back end for the Windows platform and keeps the track list in step with the disc
 * in the selected reader. Open has to create the drive first; without one the other methods return
 * FALSE or 0, or do nothing. Open and SelectDrive bind the list to the drive's table of contents,
 * and PollMedia fills or empties it as the media state changes.
 */
#include "CDPlayer.h"

#include "../res/Ids.h"
#include "CAudioDatabase.h"
#include "cdrom/cWin32cd.h"
#include "cdrom/mci_cl.h"

IMPLEMENT_DYNAMIC(CDPlayer, CObject)

namespace {

enum : uint16_t { kStateRead = 1, kStateNotRead = 2 };

// A failed version query gives 0, which matches neither named case in Open and so leads to the MCI
// back end.
DWORD PlatformId()
{
    OSVERSIONINFOA info {};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExA(&info) ? info.dwPlatformId : 0;
}

} // namespace

CDPlayer::CDPlayer(UserMessages& messages)
    : m_messages(messages)
{
}

CDPlayer::~CDPlayer()
{
    if (m_pDrive) {
        if (m_pDrive->IsAvailable())
            m_pDrive->ReleaseDrive();
        delete m_pDrive;
        m_pDrive = nullptr;
    }
    m_trackList.Clear();
}

BOOL CDPlayer::Open(LPCSTR databasePath)
{
    CAudioDatabase::InitTableLibrary();
    cdrom_cl* drive = nullptr;
    switch (PlatformId()) {
    case VER_PLATFORM_WIN32_WINDOWS:
        drive = new cWin95cd;
        break;
    case VER_PLATFORM_WIN32_NT:
        drive = new cWinNTcd;
        break;
    default:
        drive = new mci_cl;
        break;
    }
    if (!drive->IsAvailable()) {
        delete drive;
        return FALSE;
    }
    if (drive->SelectDrive(0) != 0) {
        delete drive;
        m_messages.Show(IDS_DRIVE_NOT_OPENED, nullptr, MB_OK);
        return FALSE;
    }
    m_pDrive = drive;
    m_trackList.OpenDatabase(m_pDrive->m_pToc, databasePath, FALSE);
    uint16_t status = 0;
    int audio = 0;
    return m_pDrive->GetMediaStatus(&status, &audio) == 0;
}

int CDPlayer::GetDriveCount()
{
    return m_pDrive ? m_pDrive->GetDriveCount() : 0;
}

char CDPlayer::GetDriveLetter(uint16_t n)
{
    return m_pDrive ? m_pDrive->GetDriveLetter(n) : 0;
}

BOOL CDPlayer::SelectDrive(uint16_t n)
{
    if (!m_pDrive)
        return FALSE;
    // The old disc's entries index the old table of contents: they go before the new one is made.
    m_trackList.Clear();
    m_mediaState = kStateNotRead;
    m_driveNumber = n;
    m_pDrive->ReleaseDrive();
    m_pDrive->SelectDrive(n);
    // Open has already made the database, so with reopen FALSE this only points it and the list at
    // the new table of contents; the null path is not used.
    m_trackList.OpenDatabase(m_pDrive->m_pToc, nullptr, FALSE);
    return PollMedia(FALSE);
}

BOOL CDPlayer::SelectDriveByLetter(char letter)
{
    if (!m_pDrive)
        return FALSE;
    try {
        const char wanted[2] = {letter, 0};
        // Open selects reader 0 and leaves m_driveNumber at 0, while the search below counts from
        // 1, so 0 is taken as reader 1.
        const char current[2] = {GetDriveLetter(m_driveNumber == 0 ? 1 : m_driveNumber), 0};
        if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, current, 1, wanted, 1) == CSTR_EQUAL)
            return TRUE;
        const int count = GetDriveCount();
        for (int n = 1; n <= count; ++n) {
            const char candidate[2] = {GetDriveLetter(uint16_t(n)), 0};
            if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, candidate, 1, wanted, 1) == CSTR_EQUAL)
                return SelectDrive(uint16_t(n));
        }
        return FALSE;
    } catch (...) {
        return FALSE;
    }
}

BOOL CDPlayer::PollMedia(BOOL onlyOnChange)
{
    if (!m_pDrive)
        return FALSE;
    uint16_t status = 0;
    int audio = 0;
    if (m_pDrive->GetMediaStatus(&status, &audio) != 0)
        return FALSE;
    // Going back to "not read" makes the next block read a present disc again, even one already
    // listed.
    if (!onlyOnChange && (status & kMediaPresent)) {
        m_pDrive->GetMediaStatus(&status, &audio);
        m_mediaState = kStateNotRead;
    }
    // A status of 0 is also worth a read. If ReadToc fails the state stays "not read", so a later
    // poll tries again.
    if (m_mediaState == kStateNotRead && (status == 0 || (status & kMediaPresent))) {
        if (m_pDrive->ReadToc() == 0) {
            m_trackList.Build(m_pDrive);
            m_mediaState = kStateRead;
            return TRUE;
        }
        // Entries of a disc whose table could not be read name tracks that are not there.
        m_trackList.Clear();
        return FALSE;
    }
    if (m_mediaState == kStateRead && (status & kMediaNone)) {
        m_mediaState = kStateNotRead;
        m_trackList.Clear();
        return FALSE;
    }
    return m_mediaState == kStateRead;
}

void CDPlayer::Lock(int mode)
{
    if (!m_pDrive || !m_pDrive->IsKindOf(RUNTIME_CLASS(cWin32cd)))
        return;
    auto* driver = static_cast<cWin32cd*>(m_pDrive);
    // The count only bars surplus unlocks: after modes 1, 0, 0 it is 0 and the last call did
    // nothing. Each accepted call goes on to the driver.
    if (mode == 1) {
        ++m_lockCount;
        driver->LockDrive(TRUE);
    } else if (mode == 0 && m_lockCount > 0) {
        --m_lockCount;
        driver->LockDrive(FALSE);
    }
}
