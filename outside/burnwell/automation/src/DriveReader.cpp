#include "DriveReader.h"

#include <cdrom/cWin32cd.h>
#include <cdrom/toc_cl.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace burnwell {

namespace {

constexpr uint32_t kRawFrame = 2352;
constexpr uint32_t kChunkFrames = 512;

std::string Code(int result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(result));
    return text;
}

} // namespace

DriveReader::DriveReader() = default;

DriveReader::~DriveReader()
{
    if (m_drive)
        m_drive->ReleaseDrive();
}

bool DriveReader::Open(char letter, std::string* error)
{
    m_letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (!SelectDrive(error))
        return false;
    const std::string name = std::string(1, m_letter) + ":";
    if (const int r = m_drive->ReadToc()) {
        *error = "Drive " + name + " holds no readable disc (error " + Code(r) + ").";
        return false;
    }
    const std::vector<cdSessionInfo> sessions = ReadSessions();
    ListTracks(sessions);
    if (!EndTracks(sessions)) {
        *error = "The table of contents of the disc in drive " + name + " is damaged.";
        return false;
    }
    // Long reads: the drive's read buffer size is the size its audio extraction works in, not a
    // limit of the raw read, and a copy runs at the pace of its requests.
    m_chunk = kChunkFrames;
    return true;
}

bool DriveReader::SelectDrive(std::string* error)
{
    const std::string name = std::string(1, m_letter) + ":";
    // The Windows 95 driver where the system reports itself as Windows 95, else the NT devices.
    if (GetVersion() & 0x80000000)
        m_drive = std::make_unique<cWin95cd>();
    else
        m_drive = std::make_unique<cWinNTcd>();
    if (!m_drive->IsAvailable()) {
        *error = "Burnwell cannot reach the CD-ROM drives of this computer.";
        return false;
    }
    int number = 0;
    const int count = m_drive->GetDriveCount();
    for (int n = 1; n <= count && !number; ++n)
        if (m_drive->GetDriveLetter(uint16_t(n)) == m_letter)
            number = n;
    if (!number) {
        *error = "Drive " + name + " is not a CD-ROM drive that Burnwell can read.";
        return false;
    }
    if (const int r = m_drive->SelectDrive(uint16_t(number))) {
        *error = "Burnwell could not open drive " + name + " (error " + Code(r) + ").";
        return false;
    }
    return true;
}

// Sessions end at their own lead-outs; a drive that cannot tell has one session (none listed).
std::vector<cdSessionInfo> DriveReader::ReadSessions()
{
    std::vector<cdSessionInfo> sessions;
    cdSessionInfo first {};
    if (m_drive->CanReadMultiSession() == 1 && m_drive->GetSessionInfo(1, &first) == 0) {
        sessions.push_back(first);
        for (int s = first.firstSession + 1; s <= first.lastSession; ++s) {
            cdSessionInfo info {};
            if (m_drive->GetSessionInfo(uint8_t(s), &info) != 0)
                break;
            sessions.push_back(info);
        }
    }
    return sessions;
}

void DriveReader::ListTracks(const std::vector<cdSessionInfo>& sessions)
{
    const toc_cl& toc = *m_drive->GetToc(0);
    m_tracks.clear();
    for (int n = 1; n <= toc.m_nTracks; ++n) {
        const track_cl& t = *toc.GetTrack(n);
        DiscTrack track;
        track.number = n;
        track.start = uint32_t(t.m_start);
        for (size_t s = 0; s < sessions.size(); ++s)
            if (uint32_t(n) <= sessions[s].lastTrack) {
                track.session = int(s) + 1;
                break;
            }
        if (t.m_flags & kTrackData) {
            cdSectorInfo info {};
            const bool mode2 = m_drive->GetTrackType(uint8_t(n), &info) == 0 && info.type == kTypeMode2;
            track.cueMode = mode2 ? "MODE2/2352" : "MODE1/2352";
        }
        m_tracks.push_back(track);
    }
}

// A track ends where the next one of its session starts, else at its session's lead-out; the
// table of contents keeps the disc's last frame as its lead-out, so the disc ends one frame later.
bool DriveReader::EndTracks(const std::vector<cdSessionInfo>& sessions)
{
    const toc_cl& toc = *m_drive->GetToc(0);
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        DiscTrack& t = m_tracks[i];
        if (i + 1 < m_tracks.size() && m_tracks[i + 1].session == t.session)
            t.end = m_tracks[i + 1].start;
        else if (size_t(t.session) <= sessions.size())
            t.end = sessions[size_t(t.session) - 1].leadOut;
        else
            t.end = uint32_t(toc.m_leadOut) + 1;
        if (t.end <= t.start)
            return false;
    }
    return true;
}

bool DriveReader::ReadFrames(uint32_t frame, uint32_t count, uint8_t* out, std::string* error)
{
    if (const int r = m_drive->ReadRawSectors(int(frame) - 150, int(count), out)) {
        *error = "Burnwell could not read sector " + std::to_string(frame - 150) + " of drive "
            + std::string(1, m_letter) + ": (error " + Code(r) + ").";
        return false;
    }
    return true;
}

} // namespace burnwell
