/*
 * Drives audio CDs through the Windows MCI commands. SelectDrive opens the device and sets the
 * minute-second-frame format, and m_mciUsable then tells the other methods whether they may send
 * commands. Each command passes through Command, which keeps its result for LastResult. ReadToc
 * fills the table on which the play methods rely for starts and end. Pausing saves the position
 * and playing saves the end, and ResumeAudio builds a new play command from the two.
 */
#include "cdrom/mci_cl.h"

#include "cdrom/MciCommand.h"

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNCREATE(mci_cl, cdrom_cl)

namespace {

// Shared by all objects of this class, so it holds the result of the latest command from whichever
// sent it.
uint32_t g_lastResult = 0;

constexpr uint32_t kItemTrackType = 0x4001; // the CD audio device's track-type item
constexpr uint32_t kTrackAudio = 1088;

} // namespace

uint32_t mci_cl::LastResult()
{
    return g_lastResult;
}

mci_cl::mci_cl()
{
    m_state = kCdNoDrive;
    // ReadToc and the play methods use m_pToc without a null test, so the table has to exist from
    // the start.
    SetToc(new toc_cl);
    // Called for its side effect: it fills m_letters, from which GetDriveLetter answers.
    GetDriveCount();
}

uint32_t mci_cl::Command(unsigned message, uint32_t flags, void* params)
{
    g_lastResult = MciSendCommand(m_mciId, message, flags, params);
    return g_lastResult;
}

uint32_t mci_cl::Status(uint32_t item, uint32_t* value, uint32_t flags, uint32_t track)
{
    MCI_STATUS_PARMS p {};
    p.dwItem = item;
    p.dwTrack = track;
    const uint32_t r = Command(MCI_STATUS, MCI_STATUS_ITEM | flags, &p);
    // On failure the caller's value stays as it was, so callers test the result before using it.
    if (r == 0)
        *value = uint32_t(p.dwReturn);
    return r;
}

long mci_cl::Capability(uint32_t item)
{
    MCI_GETDEVCAPS_PARMS p {};
    p.dwItem = item;
    // -1 marks a failed query, apart from 0 for a capability the device lacks.
    return Command(MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &p) == 0 ? long(p.dwReturn) : -1;
}

uint32_t mci_cl::Play(uint32_t from, uint32_t to)
{
    MCI_PLAY_PARMS p {};
    p.dwFrom = from;
    p.dwTo = to;
    // Both ends are packed in the device's current time format. Without MCI_WAIT the call returns
    // once playing has begun, not when it ends.
    return Command(MCI_PLAY, MCI_FROM | MCI_TO, &p);
}

uint32_t mci_cl::SetTimeFormat(uint32_t format)
{
    MCI_SET_PARMS p {};
    p.dwTimeFormat = format;
    return Command(MCI_SET, MCI_SET_TIME_FORMAT, &p);
}

BOOL mci_cl::IsAvailable()
{
    return TRUE;
}

// Only the first CD-ROM letter is taken: the count is 0 or 1.
int mci_cl::GetDriveCount()
{
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        char root[8];
        std::snprintf(root, sizeof root, "%c:\\", letter);
        if (GetDriveTypeA(root) != DRIVE_CDROM)
            continue;
        // Repeated calls must not add the letter again. With CD drives D and E, m_letters stays
        // "D" however often this runs.
        if (m_letters.Find(letter) < 0)
            m_letters += letter;
        return 1;
    }
    return 0;
}

char mci_cl::GetDriveLetter(uint16_t n)
{
    if (n == 0)
        n = 1;
    return n <= m_letters.GetLength() ? m_letters[n - 1] : 0;
}

int mci_cl::SelectDrive(uint16_t n)
{
    // MCI counts devices of a type from 0, the callers from 1, with 0 also meaning the first.
    const uint32_t ordinal = n == 0 ? 0 : n - 1u;
    MCI_OPEN_PARMSA open {};
    // With MCI_OPEN_TYPE_ID the field holds no string: the low word is the device type and the
    // high word the ordinal. So n = 2 puts 1 in the high word.
    open.lpstrDeviceType = reinterpret_cast<LPCSTR>(uintptr_t(kMciCdAudio | ordinal << 16));
    m_mciId = 0;
    uint32_t r = Command(MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID, &open);
    if (r == 0) {
        m_mciId = open.wDeviceID;
        // Every position is later unpacked by MciMsfToFrames, so this format has to hold between
        // calls.
        r = SetTimeFormat(MCI_FORMAT_MSF);
        m_state = kCdNoToc;
        m_paused = 0;
    } else {
        m_mciId = 0xFFFF;
    }
    // True only when both the open and the time format succeeded.
    m_mciUsable = r == 0;
    return int(r);
}

int mci_cl::ReleaseDrive()
{
    if (m_state < kCdNoToc)
        return 0;
    uint32_t r = 0;
    if (m_mciUsable) {
        MCI_GENERIC_PARMS p {};
        r = Command(MCI_CLOSE, MCI_WAIT, &p);
        m_mciId = 0xFFFF;
    }
    // The state falls back even if the close fails; the caller still gets the error code.
    m_state = kCdNoDrive;
    m_paused = 0;
    return int(r);
}

int mci_cl::GetCapabilities(uint16_t* caps)
{
    *caps = 0;
    if (!m_mciUsable)
        return 0;
    const long eject = Capability(MCI_GETDEVCAPS_CAN_EJECT);
    // A failed query makes the ones after it be skipped, and a failure in any of the three ends in
    // -1 with the flags at 0.
    const long play = eject < 0 ? -1 : Capability(MCI_GETDEVCAPS_CAN_PLAY);
    const long record = play < 0 ? -1 : Capability(MCI_GETDEVCAPS_CAN_RECORD);
    if (record < 0)
        return -1;
    *caps = uint16_t((eject ? kCapEject : 0) | (play ? kCapPlayAudio : 0) | (record ? kCapWrite : 0));
    return 0;
}

int mci_cl::GetMediaStatus(uint16_t* status, int* audio)
{
    // Returns 0 without writing either output, as opposed to a failed query, which returns its
    // error code.
    if (!m_mciUsable)
        return 0;
    uint32_t ready = 0, present = 0, mode = 0;
    if (const uint32_t r = Status(MCI_STATUS_READY, &ready))
        return int(r);
    if (const uint32_t r = Status(MCI_STATUS_MEDIA_PRESENT, &present))
        return int(r);
    if (const uint32_t r = Status(MCI_STATUS_MODE, &mode))
        return int(r);
    uint16_t s = 0;
    if (ready)
        s |= kMediaPresent;
    if (!present) {
        s |= kMediaNone;
        // The table belongs to a disc that is gone, so it has to be read again before the state
        // says otherwise.
        if (m_state > kCdNoToc)
            m_state = kCdNoToc;
    }
    int a = kAudioUnknown;
    switch (mode) {
    case MCI_MODE_STOP:
        // A CD audio device can report stop after a pause, so m_paused, set by PauseAudio, tells
        // the two apart.
        a = m_paused ? kAudioPaused : kAudioStopped;
        break;
    case MCI_MODE_PLAY:
        a = kAudioPlaying;
        break;
    case MCI_MODE_PAUSE:
        a = kAudioPaused;
        break;
    default:
        break;
    }
    // Once the drive is seen playing or really stopped, the pause is over; a later stop must not
    // be taken for it.
    if (a != kAudioPaused)
        m_paused = 0;
    *status = s;
    *audio = a;
    return 0;
}

int mci_cl::ReadToc()
{
    toc_cl& toc = *m_pToc;
    toc.Reset();
    if (!m_mciUsable)
        return -1;
    uint32_t tracks = 0, start = 0, length = 0;
    if (const uint32_t r = Status(MCI_STATUS_NUMBER_OF_TRACKS, &tracks))
        return int(r);
    if (const uint32_t r = Status(MCI_STATUS_POSITION, &start, MCI_STATUS_START))
        return int(r);
    if (const uint32_t r = Status(MCI_STATUS_LENGTH, &length))
        return int(r);
    // An audio CD has at most 99 tracks, and the count is stored in 8 bits.
    toc.m_nTracks = uint8_t(std::min<uint32_t>(tracks, 99));
    toc.m_firstStart = MciMsfToFrames(start);
    toc.m_discLength = MciMsfToFrames(length);
    // A first start of 150 and a length of 200000 put the lead-out at 200150.
    toc.m_leadOut = toc.m_firstStart + toc.m_discLength;
    toc.InitTracks(TRUE);
    for (int n = 1; n <= toc.m_nTracks; ++n) {
        uint32_t trackStart = 0, trackLength = 0, type = 0;
        // An error in this loop leaves the table partly filled. It then still has the kNoDiscId
        // that Reset set, as the id is computed only after the last track.
        if (const uint32_t r = Status(MCI_STATUS_POSITION, &trackStart, MCI_TRACK, uint32_t(n)))
            return int(r);
        if (const uint32_t r = Status(MCI_STATUS_LENGTH, &trackLength, MCI_TRACK, uint32_t(n)))
            return int(r);
        if (const uint32_t r = Status(kItemTrackType, &type, MCI_TRACK, uint32_t(n)))
            return int(r);
        track_cl& t = *toc.GetTrack(n);
        t.m_start = MciMsfToFrames(trackStart);
        t.m_length = MciMsfToFrames(trackLength);
        // Nonzero flags mean a data track, as in the tables extCdrom_cl builds.
        t.m_flags = type == kTrackAudio ? 0 : 1;
    }
    m_state = kCdTocRead;
    toc.m_discId = toc.GetDiscId();
    return 0;
}

int mci_cl::PlayAudio(int start, int length)
{
    if (!m_mciUsable)
        return -1;
    // Start 0 means to play from the current position.
    if (start == 0) {
        uint32_t position = 0;
        if (Status(MCI_STATUS_POSITION, &position) != 0)
            return -1;
        start = MciMsfToFrames(position);
    }
    // The end counts from where the play really starts; length 0 plays to the last frame.
    const int to = length == 0 ? m_pToc->m_leadOut : std::min(m_pToc->m_leadOut, start + length);
    // Kept for ResumeAudio, which has to stop at the same place. Start 150 with length 750 ends at
    // frame 900, packed as 0x0C00 for 00:12:00.
    m_playEnd = FramesToMciMsf(to);
    return int(Play(FramesToMciMsf(start), m_playEnd));
}

int mci_cl::PlayTracks(uint8_t first, uint8_t last, int offset)
{
    if (!m_mciUsable)
        return -1;
    toc_cl& toc = *m_pToc;
    if (first > toc.m_nTracks || last > toc.m_nTracks)
        return -1;
    int start;
    if (first == 0) {
        uint32_t position = 0;
        if (Status(MCI_STATUS_POSITION, &position) != 0)
            return -1;
        start = MciMsfToFrames(position);
    } else {
        start = toc.GetTrack(first)->m_start;
    }
    // Null when the table has no tracks, since last is then 0 and so is the count.
    const track_cl* end = toc.GetTrack(last == 0 ? toc.m_nTracks : last);
    if (!end)
        return -1;
    // The offset shifts just the start; the end stays at the end of the last track and never
    // passes the lead-out.
    const int to = std::min(toc.m_leadOut, end->m_start + end->m_length);
    m_playEnd = FramesToMciMsf(to);
    return int(Play(FramesToMciMsf(start + offset), m_playEnd));
}

int mci_cl::PauseAudio()
{
    if (!m_mciUsable)
        return -1;
    MCI_GENERIC_PARMS p {};
    if (const uint32_t r = Command(MCI_PAUSE, MCI_WAIT, &p))
        return int(r);
    uint32_t position = 0;
    const uint32_t r = Status(MCI_STATUS_POSITION, &position);
    if (r == 0) {
        // Set only when the position is known, because resuming starts from it. The value stays
        // packed, ready to go back to Play.
        m_paused = 1;
        m_pausedPosition = position;
    }
    return int(r);
}

int mci_cl::ResumeAudio()
{
    if (!m_mciUsable)
        return -1;
    // Starts a new play from the saved position to the saved end. m_paused stays set until
    // GetMediaStatus sees the drive playing.
    return int(Play(m_pausedPosition, m_playEnd));
}

int mci_cl::StopAudio()
{
    if (!m_mciUsable)
        return -1;
    MCI_GENERIC_PARMS p {};
    const uint32_t r = Command(MCI_STOP, MCI_WAIT, &p);
    m_paused = 0; // a stopped drive is no longer paused
    return int(r);
}

int mci_cl::GetPlayPosition(uint8_t* track, int* position, BOOL relative)
{
    if (!m_mciUsable)
        return -1;
    uint32_t current = 0, at = 0;
    if (const uint32_t r = Status(MCI_STATUS_CURRENT_TRACK, &current))
        return int(r);
    if (relative) {
        if (const uint32_t r = SetTimeFormat(MCI_FORMAT_TMSF))
            return int(r);
        const uint32_t r = Status(MCI_STATUS_POSITION, &at);
        // The format is restored before the query's result is examined. An early return would
        // leave the device in TMSF, and later positions would be misread.
        const uint32_t back = SetTimeFormat(MCI_FORMAT_MSF);
        if (r != 0)
            return int(r);
        if (back != 0)
            return int(back);
        // Track 3 at 01:02:10 arrives as 0x0A020103; the shift leaves 0x0A0201, the layout
        // MciMsfToFrames expects, giving 4660 frames.
        at >>= 8; // track | minute << 8 | second << 16 | frame << 24, without the track
    } else if (const uint32_t r = Status(MCI_STATUS_POSITION, &at)) {
        return int(r);
    }
    *track = uint8_t(current);
    *position = MciMsfToFrames(at);
    return 0;
}

int mci_cl::GetPlayPositionAndIndex(uint8_t* track, uint8_t* index, int* position, BOOL relative)
{
    if (!m_mciUsable)
        return -1;
    *index = 1;
    return GetPlayPosition(track, position, relative);
}

int mci_cl::EjectDisc()
{
    if (!m_mciUsable)
        return 0;
    MCI_SET_PARMS p {};
    return int(Command(MCI_SET, MCI_SET_DOOR_OPEN, &p));
}

int mci_cl::SetChannelOn(int channel, BOOL on)
{
    if (!m_mciUsable)
        return -1;
    MCI_SET_PARMS p {};
    // Channel numbers match extCdrom_cl: 1 is left, 2 is right, and any other number means both.
    p.dwAudio = channel == 1 ? MCI_SET_AUDIO_LEFT : channel == 2 ? MCI_SET_AUDIO_RIGHT : MCI_SET_AUDIO_ALL;
    return int(Command(MCI_SET, MCI_SET_AUDIO | (on ? MCI_SET_ON : MCI_SET_OFF), &p));
}

int mci_cl::Request86()
{
    return CD_NOT_SUPPORTED;
}

// What MCI cannot do.
int mci_cl::CanReadAudio()
{
    return -1;
}

int mci_cl::SetChannelVolume(int, uint8_t)
{
    return -1;
}

int mci_cl::ReadAudioFrames(int, int, void*)
{
    return -1;
}

int mci_cl::ReadDataSectors(int, int, void*)
{
    return -1;
}

int mci_cl::ReadRawSectors(int, int, void*)
{
    return -1;
}

int mci_cl::LockDoor(BOOL)
{
    return -1;
}

int mci_cl::CanReadMultiSession()
{
    return -1;
}
