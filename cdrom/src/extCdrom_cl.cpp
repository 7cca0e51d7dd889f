// The table of contents, drive selection, play and channel control of drives with a driver layer.
#include "cdrom/extCdrom_cl.h"

#include <cstring>

IMPLEMENT_DYNAMIC(extCdrom_cl, cdrom_cl)

namespace {

// Track starts before 00:02:00 are taken as 00:02:00.
constexpr uint32_t kEarliestStart = 0x200;

} // namespace

extCdrom_cl::extCdrom_cl() = default;

extCdrom_cl::~extCdrom_cl()
{
    // Leaves m_pToc null, so the base destructor that runs next has nothing left to delete.
    DestroyToc();
}

int extCdrom_cl::CreateToc()
{
    // SetToc frees the table held before, so pointers from an earlier GetToc are dead after this.
    SetToc(new toc_cl);
    m_tocCount = 1;
    return 0;
}

int extCdrom_cl::DestroyToc()
{
    m_moreTocs.clear();
    SetToc(nullptr);
    return 0;
}

int extCdrom_cl::CheckMediaChanged()
{
    uint8_t answer = 0;
    return DrvGetMediaChanged(&answer);
}

int extCdrom_cl::GetDriveListFiltered(uint8_t adapter, uint8_t target, uint8_t* list)
{
    uint16_t count = 0;
    uint8_t all[26] = {};
    // A driver error reads as an empty list, so callers have just one failure to handle: a count
    // of 0.
    if (DrvGetDriveCount(&count) != 0 || DrvGetDriveList(all) != 0)
        return 0;
    // 0xFF stands for any adapter or target. A request for a particular one gets an empty list.
    if (adapter != 0xFF || target != 0xFF)
        return 0;
    // The local list has 26 entries, one per drive letter; without the cap a larger driver count
    // would make the copy run past it. A caller's buffer needs room for 26 bytes too.
    if (count > 26)
        count = 26;
    if (list)
        std::memcpy(list, all, count);
    return count;
}

int extCdrom_cl::GetDriveList(uint8_t* list)
{
    return GetDriveListFiltered(0xFF, 0xFF, list);
}

int extCdrom_cl::GetDriveCount()
{
    return GetDriveList(nullptr);
}

int extCdrom_cl::SelectDrive(uint16_t n)
{
    uint8_t list[26] = {};
    const int count = GetDriveList(list);
    // Drives count from 1, and 0 also means the first.
    if (n == 0)
        n = 1;
    if (count == 0 || n > count)
        return -1;
    // Reached only with a valid number, so a refused choice leaves the current drive, state and
    // table as they were.
    m_state = kCdNoToc;
    // The list holds letter offsets from A: with the list {3, 4}, n = 2 selects drive 4, for which
    // GetDriveLetter gives 'E'.
    m_drive = list[n - 1];
    CreateToc();
    return 0;
}

int extCdrom_cl::ReleaseDrive()
{
    // This relies on the order of the state values: from kCdNoToc upward a drive is selected. A
    // second release finds kCdNoDrive and does nothing.
    if (m_state >= kCdNoToc) {
        DestroyToc();
        m_drive = 0xFFFF;
        m_state = kCdNoDrive;
    }
    return 0;
}

char extCdrom_cl::GetDriveLetter(uint16_t n)
{
    uint8_t list[26] = {};
    const int count = GetDriveList(list);
    if (n == 0)
        n = 1;
    return count < n ? 0 : char('A' + list[n - 1]);
}

int extCdrom_cl::GetTocCount()
{
    return m_tocCount;
}

toc_cl* extCdrom_cl::GetToc(int index)
{
    return index >= 0 && index < m_tocCount ? m_pToc : nullptr;
}

// Empties the table and sizes it from the driver's disc information: track count and lead-out.
int extCdrom_cl::StartToc()
{
    // There is a table only between SelectDrive and ReleaseDrive, so reading without a selected
    // drive fails here.
    if (!m_pToc)
        return -1;
    toc_cl& toc = *m_pToc;
    toc.Reset();
    uint8_t first = 0, last = 0;
    uint32_t leadOut = 0;
    if (const int r = DrvGetDiscInfo(&first, &last, &leadOut))
        return r;
    // Tracks are numbered from 1 whatever the first number the driver reports.
    toc.m_nTracks = last;
    // The driver gives the lead-out as packed minute, second and frame. Subtracting 1 makes
    // m_leadOut the last frame before it: a lead-out at 03:20:05 is frame 15005 and is stored as
    // 15004.
    toc.m_leadOut = RedBookToFrames(leadOut) - 1;
    // Needs m_nTracks set first, since it sizes the array by that count. Clearing also sets the
    // lengths to 0, which ReadSessionTracks takes to mean not yet known.
    toc.InitTracks(TRUE);
    return 0;
}

int extCdrom_cl::ReadToc()
{
    if (const int r = StartToc())
        return r;
    toc_cl& toc = *m_pToc;
    // The zero check also protects the lines below, where GetTrack(1) and the last track are used
    // without a null test.
    if (toc.m_nTracks == 0 || ReadTocTracks() != 0) {
        m_state = kCdNoToc;
        return -1;
    }
    track_cl& lastTrack = *toc.GetTrack(toc.m_nTracks);
    toc.m_firstStart = toc.GetTrack(1)->m_start;
    toc.m_discLength = toc.m_leadOut - toc.m_firstStart;
    // ReadTocTracks sets a track's length when it meets the next one, so the last track is left
    // for here, where the lead-out closes it.
    lastTrack.m_length = toc.m_leadOut - lastTrack.m_start;
    m_state = kCdTocRead;
    // The id is built from the track count, the starts and m_leadOut, so it comes after they are
    // all final.
    toc.m_discId = toc.GetDiscId();
    return 0;
}

int extCdrom_cl::ReadTocTracks()
{
    toc_cl& toc = *m_pToc;
    for (int n = 1; n <= toc.m_nTracks; ++n) {
        uint32_t start = 0;
        uint8_t control = 0;
        if (DrvGetTrackInfo(uint8_t(n), &start, &control) != 0)
            return -1;
        // The packed values can be compared directly, because minute, second and frame lie from
        // high to low bits. The raised start becomes frame 150.
        if (start < kEarliestStart)
            start = kEarliestStart;
        track_cl& t = *toc.GetTrack(n);
        t.m_flags = control & kTrackData;
        t.m_start = RedBookToFrames(start);
        // A track ends where the next begins: starts of 150 and 15150 give the first a length of
        // 15000.
        if (n > 1) {
            track_cl& previous = *toc.GetTrack(n - 1);
            previous.m_length = t.m_start - previous.m_start;
        }
        t.m_playLength = 0;
        t.m_type = kTypeUnknown;
    }
    return 0;
}

int extCdrom_cl::ReadMultiSessionToc()
{
    if (const int r = StartToc())
        return r;
    toc_cl& toc = *m_pToc;
    if (toc.m_nTracks == 0)
        return -1;
    cdSessionInfo session {};
    // The record of session 1 also supplies the range of sessions that the loop walks.
    if (const int r = GetSessionInfo(1, &session))
        return r;
    if (session.lastSession < session.firstSession)
        return -1;
    m_state = kCdTocRead;
    int next = session.firstSession + 1;
    for (;;) {
        if (const int r = ReadSessionTracks(session)) {
            m_state = kCdNoToc;
            return r;
        }
        if (next > session.lastSession)
            break;
        // The record is wiped for each session, so the end of the range, taken from the first
        // record, is carried across. With sessions 1 to 2, the loop reads 1, fetches 2, reads it
        // and stops at next = 3.
        const uint8_t lastSession = session.lastSession;
        session = {};
        // A later session that cannot be described ends the loop without an error, and the tracks
        // read so far are kept. A failure inside ReadSessionTracks, by contrast, drops the whole
        // table.
        if (GetSessionInfo(uint8_t(next), &session) != 0)
            break;
        session.lastSession = lastSession;
        ++next;
    }
    toc.m_discId = toc.GetDiscId();
    return 0;
}

// One session's tracks; the gap arithmetic is the one the title database's stored ids rest on.
int extCdrom_cl::ReadSessionTracks(const cdSessionInfo& session)
{
    toc_cl& toc = *m_pToc;
    // Keeps GetTrack below from returning null, as the session's numbers come from the driver and
    // need not agree with m_nTracks.
    if (session.firstTrack < 1 || session.lastTrack > toc.m_nTracks || session.firstTrack > session.lastTrack)
        return -1;
    bool dataFirst = false;
    for (uint32_t n = session.firstTrack; n <= session.lastTrack; ++n) {
        uint32_t start = 0;
        uint8_t control = 0;
        if (const int r = DrvGetTrackInfo(uint8_t(n), &start, &control))
            return r;
        track_cl& t = *toc.GetTrack(int(n));
        t.m_flags = control & kTrackData;
        const bool data = t.m_flags != 0;
        if (n == session.firstTrack && data)
            dataFirst = true;
        int f = RedBookToFrames(start);
        // In a session that opens with a data track, that track takes its start from the session
        // record, and later data tracks move back by 150 frames. Audio tracks keep the driver's
        // start.
        if (dataFirst) {
            if (n == session.firstTrack)
                f = int(session.firstTrackStart);
            else if (data)
                f -= 150;
        }
        t.m_start = f;
        t.m_playLength = t.m_length = 0;
        t.m_type = kTypeUnknown;
        if (n == session.lastTrack) {
            // GetSessionInfo has already turned leadOut into frames. An audio track that is not
            // the disc's last gives up one frame: start 15000 and lead-out 30000 make 14999. A
            // data track gives up m_normalGap instead.
            t.m_length = int(session.leadOut) - f;
            if (data)
                t.m_length -= m_normalGap;
            else if (n != toc.m_nTracks)
                t.m_length -= 1;
        }
        // A nonzero length means the track was closed as the last of its session, and it must not
        // be stretched to the start of the next session.
        if (n > 1 && toc.GetTrack(int(n) - 1)->m_length == 0) {
            track_cl& previous = *toc.GetTrack(int(n) - 1);
            previous.m_length = f - previous.m_start;
            int gap = 0;
            // The track's own gap does not count as length: from 150 to 15150 with a gap of 150
            // leaves 14850. A data track followed by audio loses m_normalGap as well.
            const int r = GetTrackGap(uint8_t(n - 1), &gap);
            if (r == 0) {
                previous.m_length -= gap;
                if (!data && previous.m_flags)
                    previous.m_length -= m_normalGap;
            }
            // A gap that cannot be read ends the session read, and ReadMultiSessionToc then falls
            // back to kCdNoToc.
            if (r != 0)
                return r;
        }
    }
    return 0;
}

int extCdrom_cl::GetSessionInfo(uint8_t session, cdSessionInfo* info)
{
    cdSessionInfo record {};
    uint32_t flags = 0;
    if (const int r = DrvGetSessionInfo(session, &record, &flags))
        return r;
    // The answer counts only if bit 2 is set and it describes the session asked for. Until then
    // the caller's record stays untouched.
    if (!(flags & 2) || record.session != session)
        return -1;
    record.leadOut = uint32_t(RedBookToFrames(record.leadOut));
    *info = record;
    return 0;
}

int extCdrom_cl::PlayAt(int start, int length)
{
    if (length <= 0)
        return -1;
    // Positions in the table are absolute, with 00:02:00 as frame 150, while the driver counts
    // that point as block 0. So start 150 goes out as 0.
    return DrvPlayAudio(start - 150, length, 0);
}

int extCdrom_cl::PlayAudio(int start, int length)
{
    if (start == 0) {
        // Start 0 means the current position. The drive is paused first, so the head does not move
        // on between reading its location and playing from it.
        PauseAudio();
        int head = 0;
        if (DrvGetHeadLocation(0, &head) != 0)
            return -1;
        // The head location is a block number; adding 150 makes it absolute, which PlayAt takes
        // off again.
        start = head + 150;
    }
    // Length 0 plays to the disc's last frame, counted from where the play really starts.
    if (length == 0) {
        if (!m_pToc)
            return -1;
        // From start 150 with m_leadOut 200000 this gives 199850. A start at or past the lead-out
        // gives 0 or less, which PlayAt refuses.
        length = m_pToc->m_leadOut - start;
    }
    return PlayAt(start, length);
}

int extCdrom_cl::PlayTracks(uint8_t first, uint8_t last, int offset)
{
    if (!m_pToc || first > m_pToc->m_nTracks || last > m_pToc->m_nTracks)
        return -1;
    uint16_t status = 0;
    int audio = 0;
    // If the status call fails, audio stays as it was preset and no error is raised; the result
    // only decides whether to pause.
    GetMediaStatus(&status, &audio);
    if (audio == kAudioPlaying)
        PauseAudio();
    int start;
    if (first == 0) {
        int head = 0;
        if (DrvGetHeadLocation(0, &head) != 0)
            return -1;
        start = head + 150;
    } else {
        start = m_pToc->GetTrack(first)->m_start;
    }
    // The offset moves the start but not the end. Track 1 at 150 with length 15000 and offset 750
    // plays 14250 frames from 900.
    start += offset;
    if (last == 0)
        last = m_pToc->m_nTracks;
    // Null for a table without tracks, where last is still 0 at this point.
    const track_cl* end = m_pToc->GetTrack(last);
    if (!end)
        return -1;
    // Plays to the end of track `last`.
    return PlayAt(start, end->m_start + end->m_length - start);
}

int extCdrom_cl::PauseAudio()
{
    return DrvStopAudio();
}

int extCdrom_cl::ResumeAudio()
{
    return DrvResumeAudio();
}

int extCdrom_cl::StopAudio()
{
    // The first stop pauses the drive, the second stops it.
    const int r = DrvStopAudio();
    DrvStopAudio();
    return r;
}

int extCdrom_cl::ReadPlayPosition(uint8_t* track, uint8_t* index, int* position, BOOL relative, BOOL pregapToPrevious)
{
    uint8_t control, t, i, m, s, f, am, as, af;
    if (const int r = DrvGetQChannel(&control, &t, &i, &m, &s, &f, &am, &as, &af))
        return r;
    // This check comes before the table is indexed by t; a failed call writes none of the outputs.
    if (!m_pToc || t > m_pToc->m_nTracks)
        return -1; // the lead-out, or a track this TOC does not have
    // Index 0 is the pregap of track t and may count as part of the track before it.
    if (pregapToPrevious && t != 0 && i == 0)
        --t;
    // Track 0, reached when the pregap of track 1 is handed to the track before it, reports
    // position 0.
    int at = 0;
    if (t != 0) {
        // At 03:20:10 the position is 15010. In the pregap of track 2, which starts at 15150, the
        // relative value is -140; with the pregap counted to track 1, starting at 150, it is
        // 14860.
        at = am * 4500 + as * 75 + af;
        if (relative)
            at -= m_pToc->GetTrack(t)->m_start;
    }
    *track = t;
    if (index)
        *index = i;
    *position = at;
    return 0;
}

int extCdrom_cl::GetPlayPositionAndIndex(uint8_t* track, uint8_t* index, int* position, BOOL relative)
{
    return ReadPlayPosition(track, index, position, relative, FALSE);
}

int extCdrom_cl::GetPlayPosition(uint8_t* track, int* position, BOOL relative)
{
    return ReadPlayPosition(track, nullptr, position, relative, TRUE);
}

int extCdrom_cl::EjectDisc()
{
    return DrvEject();
}

int extCdrom_cl::Request86()
{
    return DrvRequest86();
}

int extCdrom_cl::SetChannelOn(int channel, BOOL on)
{
    return SetChannelVolume(channel, on ? 255 : 0);
}

int extCdrom_cl::SetChannelVolume(int channel, uint8_t volume)
{
    uint8_t input0, volume0, input1, volume1;
    // The driver sets both channels at once, so the current values are read first; otherwise
    // changing one channel would overwrite the other and the inputs.
    if (const int r = DrvGetChannelInfo(&input0, &volume0, &input1, &volume1))
        return r;
    // Channel 1 changes the first volume, 2 the second, and any other number both.
    if (channel != 2)
        volume0 = volume;
    if (channel != 1)
        volume1 = volume;
    return DrvSetChannelInfo(input0, volume0, input1, volume1);
}

int extCdrom_cl::LockDoor(BOOL lock)
{
    return DrvLockDoor(uint8_t(lock));
}

int extCdrom_cl::Request83(int a, int b, int c)
{
    return DrvRequest83(a, b, c);
}

int extCdrom_cl::GetScsiAddress(uint8_t* adapter, uint8_t* target, uint8_t* lun)
{
    return DrvGetScsiAddress(adapter, target, lun);
}

uint16_t extCdrom_cl::GetReadBufferSize()
{
    return m_readBytes;
}

BOOL extCdrom_cl::Request88(uint16_t drive)
{
    return DrvRequest88(drive);
}

int extCdrom_cl::ReadAudioFrames(int start, int count, void* buffer)
{
    // Takes an absolute start, unlike ReadDataSectors and ReadRawSectors, which take block numbers
    // and pass them on unchanged.
    return DrvReadSectors(start - 150, count, buffer, 0, 1);
}

int extCdrom_cl::ReadDataSectors(int lba, int count, void* buffer)
{
    return DrvReadSectors(lba, count, buffer, 0, 0);
}

int extCdrom_cl::ReadRawSectors(int lba, int count, void* buffer)
{
    return DrvReadSectors(lba, count, buffer, 0, 1);
}

int extCdrom_cl::DrvRequest83(int, int, int)
{
    return CD_NOT_SUPPORTED;
}

int extCdrom_cl::DrvGetSessionInfo(uint8_t, cdSessionInfo*, uint32_t*)
{
    // GetSessionInfo passes this code on, so ReadMultiSessionToc reports it for a driver layer
    // without session information.
    return CD_NOT_SUPPORTED;
}

int extCdrom_cl::DrvRequest86()
{
    return CD_NOT_SUPPORTED;
}

int extCdrom_cl::DrvGetUnitStatus()
{
    return CD_NOT_SUPPORTED;
}

BOOL extCdrom_cl::DrvRequest88(uint16_t)
{
    return FALSE;
}
