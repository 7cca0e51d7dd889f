// What the table of contents does not say: track modes, gaps, the audio length before the next
// pregap, the long gap after data tracks, the media status; and audio extraction.
#include "cdrom/extCdrom_cl.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kRawSector = 2352;
constexpr int kBothChannels = 0;
constexpr uint32_t kNoDiscBit = 1u << 11;

} // namespace

int extCdrom_cl::ReadSectorAndMode(int lba, int count, void* buffer, cdSectorInfo* info)
{
    if (count != 1)
        return -1;
    uint8_t sector[kRawSector];
    if (const int r = ReadRawSectors(lba, 1, sector))
        return r;
    const uint8_t* data = sector;
    uint32_t size = kRawSector;
    switch (sector[15]) {
    case 1:
        info->type = kTypeMode1;
        data = sector + 16;
        size = 2048;
        break;
    case 2:
        info->type = kTypeMode2;
        info->file = sector[16];
        info->channel = sector[17];
        info->coding = sector[19];
        info->form = (sector[18] & kForm2) ? kForm2 : 0;
        data = sector + 16;
        size = info->form ? 2332 : 2056;
        break;
    default:
        info->type = kTypeOther;
        break;
    }
    std::memcpy(buffer, data, size);
    info->size = size;
    return 0;
}

int extCdrom_cl::GetTrackType(uint8_t track, cdSectorInfo* info)
{
    track_cl* t = m_pToc ? m_pToc->GetTrack(track) : nullptr;
    if (!t)
        return -1;
    if (t->m_type == kTypeUnknown && !(t->m_flags & kTrackData))
        t->m_type = kTypeAudio;
    if (t->m_type == kTypeUnknown)
        return ProbeTrackType(*t, info);
    info->type = t->m_type;
    info->file = info->channel = info->coding = 0;
    info->form = 0;
    switch (t->m_type) {
    case kTypeMode1:
        info->size = 2048;
        break;
    case kTypeMode2:
        info->form = t->m_form;
        info->size = t->m_form == kForm2 ? 2332 : 2056;
        break;
    default:
        info->size = kRawSector;
        break;
    }
    return 0;
}

// Reads the track's first sector; its mode, and for Mode 2 its form, hold for the whole track.
int extCdrom_cl::ProbeTrackType(track_cl& t, cdSectorInfo* info)
{
    uint8_t scratch[kRawSector];
    cdSectorInfo probe {};
    if (const int r = ReadSectorAndMode(t.m_start - 150, 1, scratch, &probe))
        return r;
    t.m_type = probe.type;
    if (probe.type == kTypeMode2)
        t.m_form = probe.form;
    *info = probe;
    return 0;
}

int extCdrom_cl::GetTrackGap(uint8_t track, int* gap)
{
    track_cl* t = m_pToc ? m_pToc->GetTrack(track) : nullptr;
    if (!t)
        return -1;
    if (t->m_flags & kTrackData) {
        int result = 0;
        cdSectorInfo own {}, next {};
        uint8_t ownType = 0, nextType = 0;
        if (const int r = GetTrackType(track, &own))
            result = r;
        else
            ownType = own.type;
        const uint8_t after = track < m_pToc->m_nTracks ? uint8_t(track + 1) : track;
        if (const int r = GetTrackType(after, &next)) {
            if (result == 0)
                result = r;
        } else {
            nextType = next.type;
        }
        *gap = ownType == nextType ? m_normalGap : (m_longGapFlag ? m_longGap : m_normalGap);
        return result;
    }
    int playLength = t->m_playLength;
    if (playLength == 0) {
        if (const int r = GetTrackPlayLength(track, &playLength))
            return r;
    }
    *gap = t->m_length - playLength;
    return 0;
}

int extCdrom_cl::GetTrackPlayLength(uint8_t track, int* length)
{
    track_cl* t = m_pToc ? m_pToc->GetTrack(track) : nullptr;
    if (!t || (t->m_flags & kTrackData))
        return -1;
    if (t->m_playLength != 0) {
        *length = t->m_playLength;
        return 0;
    }
    int pregap = 0;
    if (const int r = FindNextPregap(track, &pregap))
        return r;
    t->m_playLength = t->m_length - pregap;
    *length = t->m_playLength;
    return 0;
}

int extCdrom_cl::FindNextPregap(uint8_t track, int* pregap)
{
    uint16_t caps = 0;
    if (const int r = GetCapabilities(&caps))
        return r;
    int start = 0, length = 0;
    if (GetTrackEntry(track, &start, &length, nullptr) != 0)
        return -1;
    const int end = start + length;
    // The probes play snippets; a drive that can mute keeps them silent.
    const bool muted = (caps & kCapChannelControl) != 0;
    if (muted) {
        StopAudio();
        SetChannelVolume(kBothChannels, 0);
    }
    int steps = 1;
    for (int offset = -75;;) {
        if (ReadIndexAt(end + offset + 2) != 0)
            break;
        offset -= 75;
        ++steps;
        if (offset < -750)
            break;
    }
    if (muted) {
        StopAudio();
        SetChannelVolume(kBothChannels, 255);
    }
    *pregap = (steps - 1) * 75;
    return 0;
}

uint8_t extCdrom_cl::ReadIndexAt(int position)
{
    StopAudio();
    PlayAudio(position, 2);
    // Without any report the position counts as inside a track (index 1).
    uint8_t index = 1;
    for (int i = 0; i < 20; ++i) {
        uint8_t track = 0, reported = 0;
        int at = 0;
        if (GetPlayPositionAndIndex(&track, &reported, &at, FALSE) != 0)
            continue;
        index = reported;
        if (at >= position)
            break;
    }
    return index;
}

BOOL extCdrom_cl::DetectLongGap()
{
    int start = 0, length = 0;
    uint8_t flags = 0;
    if (GetTrackEntry(1, &start, &length, &flags) != 0)
        return FALSE;
    if (flags & kTrackData)
        start -= 150;
    int pos = start + length;
    if (m_pToc->m_nTracks > 1)
        pos -= 150;
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(kRawSector);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    int phase = 0, tries = 0;
    for (;;) {
        std::memset(buffer.data(), 0, buffer.size());
        if (ReadRawSectors(pos, 1, buffer.data()) == 0) {
            const BOOL result = (buffer[15] & 0xE0) != 0 || tries >= 2;
            if (phase == 1)
                m_longGapFlag = 1;
            return result;
        }
        ++tries;
        --pos;
        if (tries < 4)
            continue;
        tries = 0;
        if (phase == 0) {
            phase = 1;
            pos = start + length - 225;
        } else if (phase == 1) {
            phase = 2;
            pos = start + length - 11401;
        } else {
            return TRUE;
        }
    }
}

int extCdrom_cl::GetMediaStatus(uint16_t* status, int* audio)
{
    *status = 0;
    *audio = kAudioUnknown;
    uint32_t device = 0;
    if (const int r = DrvGetDeviceStatus(&device))
        return r;
    if (device & kNoDiscBit) {
        *status = kMediaNone;
        if (m_state > kCdNoToc)
            m_state = kCdNoToc; // the TOC no longer describes a disc
        return 0;
    }
    uint16_t word = 0;
    int playStart = 0, playEnd = 0;
    if (DrvGetAudioStatus(&word, &playStart, &playEnd) != 0)
        word = 0;
    *status = kMediaPresent;
    *audio = DrvIsAudioPlaying() ? kAudioPlaying : (word == 0 ? kAudioStopped : kAudioPaused);
    return 0;
}

int extCdrom_cl::BeginAudioRead(
    int start, int count, int* outputBytes, int* readCount, int* bufferBytes, int format, int channel)
{
    *outputBytes = *readCount = *bufferBytes = 0;
    if (AudioBytesPerSector(format) == 0 || count < 0 || m_sectorsPerRead == 0)
        return -1;
    m_frameCount = m_framesLeft = count;
    if (count == 0)
        return 0;
    m_nextFrame = start;
    m_channel = channel;
    m_audioFormat = format;
    *outputBytes = AudioBytesPerSector(format) * count;
    *readCount = (count + m_sectorsPerRead - 1) / m_sectorsPerRead;
    *bufferBytes = m_sectorsPerRead * kRawSector;
    return 0;
}

int extCdrom_cl::ReadAudioBlock(int* outputBytes, void* buffer)
{
    const int n = m_framesLeft < m_sectorsPerRead ? m_framesLeft : m_sectorsPerRead;
    if (n <= 0) {
        *outputBytes = 0;
        return 0;
    }
    if (const int r = ReadAudioFrames(m_nextFrame, n, buffer))
        return r; // the position stays, so the block can be asked for again
    m_nextFrame += n;
    m_framesLeft -= n;
    *outputBytes = AudioBytesPerSector(m_audioFormat) * n;
    ConvertAudio(static_cast<uint8_t*>(buffer), n, m_audioFormat, m_channel);
    return 0;
}
