// mci_cl over a scripted MCI CD audio device (Wine has no disc for MCI): this file's own
// MciSendCommand takes the place of the system's.
#include "cdrom/MciCommand.h"
#include "cdrom/mci_cl.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <vector>

namespace {

// MCI packs the minute in the lowest byte, the reverse of the driver's order: Msf(3, 2, 0) is
// 0x203.
uint32_t Msf(int m, int s, int f)
{
    return uint32_t(m | s << 8 | f << 16);
}

// Two tracks: audio at 00:02:00 for 3 minutes, data at 03:02:00 for 1 minute.
struct ScriptedMci {
    bool openFails = false;
    uint32_t mode = MCI_MODE_STOP;
    uint32_t position = Msf(1, 0, 0);
    uint32_t from = 0, to = 0;
    std::vector<unsigned> messages;
} g_mci;

} // namespace

uint32_t MciSendCommand(unsigned device, unsigned message, uint32_t flags, void* params)
{
    g_mci.messages.push_back(message);
    // Every message but the open must carry the id 7 that the open handed out, so a command sent
    // without an open device fails here.
    if (message != MCI_OPEN && device != 7)
        return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
    case MCI_OPEN:
        if (g_mci.openFails)
            return MCIERR_DEVICE_NOT_READY;
        static_cast<MCI_OPEN_PARMSA*>(params)->wDeviceID = 7;
        return 0;
    case MCI_STATUS: {
        auto* p = static_cast<MCI_STATUS_PARMS*>(params);
        const bool track = flags & MCI_TRACK;
        switch (p->dwItem) {
        case MCI_STATUS_NUMBER_OF_TRACKS:
            p->dwReturn = 2;
            break;
        case MCI_STATUS_POSITION:
            // The start flag is tested first, then the track flag; with neither, the question is
            // about the current position.
            p->dwReturn = (flags & MCI_STATUS_START) ? Msf(0, 2, 0)
                : track                              ? (p->dwTrack == 1 ? Msf(0, 2, 0) : Msf(3, 2, 0))
                                                     : g_mci.position;
            break;
        case MCI_STATUS_LENGTH:
            p->dwReturn = track ? (p->dwTrack == 1 ? Msf(3, 0, 0) : Msf(1, 0, 0)) : Msf(4, 0, 0);
            break;
        case MCI_STATUS_READY:
        case MCI_STATUS_MEDIA_PRESENT:
            p->dwReturn = 1;
            break;
        case MCI_STATUS_MODE:
            p->dwReturn = g_mci.mode;
            break;
        case MCI_STATUS_CURRENT_TRACK:
            p->dwReturn = 1;
            break;
        // Track 1 answers 1088 and track 2 answers 1089, from which the TOC test expects the flags
        // 0 and 1.
        case 0x4001:
            p->dwReturn = p->dwTrack == 1 ? 1088 : 1089;
            break;
        default:
            return MCIERR_UNSUPPORTED_FUNCTION;
        }
        return 0;
    }
    case MCI_PLAY: {
        auto* p = static_cast<MCI_PLAY_PARMS*>(params);
        g_mci.from = uint32_t(p->dwFrom);
        g_mci.to = uint32_t(p->dwTo);
        g_mci.mode = MCI_MODE_PLAY;
        return 0;
    }
    // Pause and stop leave the same mode behind, so the class has to remember by itself that it
    // paused.
    case MCI_PAUSE:
    case MCI_STOP:
        g_mci.mode = MCI_MODE_STOP;
        return 0;
    default:
        return 0;
    }
}

TEST(Mci, TakesOnlyTheFirstCdRomLetter)
{
    char first = 0;
    int letters = 0;
    // The expected letter is found from Windows directly. With no CD-ROM drive it stays 0, and the
    // checks below still hold.
    for (char l = 'A'; l <= 'Z'; ++l) {
        char root[] = "?:\\";
        root[0] = l;
        if (GetDriveTypeA(root) == DRIVE_CDROM) {
            first = first ? first : l;
            ++letters;
        }
    }
    mci_cl drive;
    // However many CD-ROM letters there are, the list holds one at most.
    EXPECT_EQ(drive.GetDriveCount(), letters > 0 ? 1 : 0);
    EXPECT_EQ(drive.GetDriveLetter(0), first);
    EXPECT_EQ(drive.GetDriveLetter(1), first);
    EXPECT_EQ(drive.GetDriveLetter(2), 0);
    EXPECT_EQ(drive.m_letters.GetLength(), letters > 0 ? 1 : 0);
}

TEST(Mci, AFailedOpenMakesEverythingButSelectionAnswerMinusOne)
{
    // The script is global and outlives each test, so it is reset before use.
    g_mci = {};
    g_mci.openFails = true;
    mci_cl drive;
    // Selection passes on MCI's own error code, while the calls after it give a plain -1.
    EXPECT_EQ(drive.SelectDrive(1), int(MCIERR_DEVICE_NOT_READY));
    EXPECT_EQ(drive.m_mciUsable, 0);
    EXPECT_EQ(drive.ReadToc(), -1);
    EXPECT_EQ(drive.PlayAudio(150, 75), -1);
    EXPECT_EQ(drive.StopAudio(), -1);
    EXPECT_EQ(drive.EjectDisc(), 0);
    uint16_t status = 9;
    int audio = 9;
    EXPECT_EQ(drive.GetMediaStatus(&status, &audio), 0);
    // The status call returns 0 without writing anything, so a caller cannot take the 0 as proof
    // of a filled status.
    EXPECT_EQ(status, 9);
    EXPECT_TRUE(drive.IsAvailable());
    g_mci.openFails = false;
    // The same object recovers when it selects again; a failed open is not final.
    EXPECT_EQ(drive.SelectDrive(1), 0);
    EXPECT_EQ(drive.m_mciUsable, 1);
    EXPECT_EQ(drive.ReleaseDrive(), 0);
}

TEST(Mci, ReadsTheTocPausesAndStops)
{
    g_mci = {};
    mci_cl drive;
    ASSERT_EQ(drive.SelectDrive(1), 0);
    ASSERT_EQ(drive.ReadToc(), 0);
    const toc_cl& toc = *drive.GetToc(0);
    EXPECT_EQ(toc.m_nTracks, 2);
    EXPECT_EQ(toc.m_firstStart, 150);
    // The disc is 4 minutes long from frame 150, so this is 18150. Track 2 at 3:02:00 is 13500 +
    // 150 = 13650.
    EXPECT_EQ(toc.m_leadOut, 150 + 4 * 4500);
    EXPECT_EQ(toc.GetTrack(2)->m_start, 3 * 4500 + 150);
    EXPECT_EQ(toc.GetTrack(1)->m_flags, 0);
    EXPECT_EQ(toc.GetTrack(2)->m_flags, 1);
    EXPECT_EQ(drive.m_state, kCdTocRead);
    // The read is refused before the buffer is used, which is why a null pointer will do here.
    EXPECT_EQ(drive.ReadDataSectors(0, 1, nullptr), -1);
    EXPECT_EQ(drive.Request86(), CD_NOT_SUPPORTED);

    // Length 0 plays from the current position (01:00:00) to the last frame.
    ASSERT_EQ(drive.PlayAudio(0, 0), 0);
    EXPECT_EQ(g_mci.from, Msf(1, 0, 0));
    EXPECT_EQ(MciMsfToFrames(g_mci.to), toc.m_leadOut);
    // From the current position, the end counts from there.
    ASSERT_EQ(drive.PlayAudio(0, 75), 0);
    // The position 1:00:00 is frame 4500, so 75 frames more end at 4575.
    EXPECT_EQ(MciMsfToFrames(g_mci.to), 4500 + 75);

    uint16_t status = 0;
    int audio = 0;
    ASSERT_EQ(drive.PauseAudio(), 0);
    ASSERT_EQ(drive.GetMediaStatus(&status, &audio), 0);
    EXPECT_EQ(status, kMediaPresent);
    EXPECT_EQ(audio, kAudioPaused) << "MCI reports a paused drive as stopped";
    ASSERT_EQ(drive.ResumeAudio(), 0);
    EXPECT_EQ(g_mci.from, Msf(1, 0, 0));
    ASSERT_EQ(drive.StopAudio(), 0);
    ASSERT_EQ(drive.GetMediaStatus(&status, &audio), 0);
    EXPECT_EQ(audio, kAudioStopped);
    EXPECT_EQ(drive.PlayTracks(3, 0, 0), -1);
    EXPECT_EQ(drive.ReleaseDrive(), 0);
    // After the release the object holds 0xFFFF in place of the id that MCI gave it.
    EXPECT_EQ(drive.m_mciId, 0xFFFFu);
}
