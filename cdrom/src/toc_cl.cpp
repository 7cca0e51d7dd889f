/*
 * Converts packed disc times to frames, 75 a second, and keeps the track table with its disc id.
 * The owner sets m_nTracks, calls InitTracks, fills the tracks and then asks for GetDiscId.
 */
#include "cdrom/toc_cl.h"

const char* const kTrackTitleFormat = "Track %u";

IMPLEMENT_DYNAMIC(track_cl, CObject)
IMPLEMENT_DYNAMIC(toc_cl, CObject)

int RedBookToFrames(uint32_t packed)
{
    // The frame is in the low byte: 0x031405 is 03:20:05, or 15005 frames.
    return int(packed & 0xFF) + int((packed >> 8) & 0xFF) * 75 + int((packed >> 16) & 0xFF) * 4500;
}

int MciMsfToFrames(uint32_t packed)
{
    // Here the minute is lowest, so the same time is 0x051403.
    return int(packed & 0xFF) * 4500 + int((packed >> 8) & 0xFF) * 75 + int((packed >> 16) & 0xFF);
}

uint32_t FramesToMciMsf(int frames)
{
    const uint32_t minute = uint32_t(frames / 4500) & 0xFF;
    const int rest = frames % 4500;
    return minute | uint32_t(rest / 75) << 8 | uint32_t(rest % 75) << 16;
}

BOOL toc_cl::HasTracks() const
{
    return m_tracks != nullptr;
}

void toc_cl::InitTracks(BOOL clear)
{
    // The array only grows; growing replaces it, so earlier track pointers die.
    if (m_capacity < m_nTracks) {
        m_capacity = m_nTracks;
        m_tracks = std::make_unique<track_cl[]>(m_capacity);
    }
    for (unsigned i = 1; i <= m_nTracks; ++i) {
        track_cl& t = m_tracks[i - 1];
        if (clear) {
            t.m_start = t.m_length = 0;
            t.m_flags = t.m_type = t.m_form = 0;
        }
        t.m_title.Format(kTrackTitleFormat, i);
    }
}

uint32_t toc_cl::GetDiscId() const
{
    uint32_t seconds = 0;
    for (int n = 1; n <= m_nTracks; ++n) {
        if (const track_cl* t = GetTrack(n))
            seconds += uint32_t(t->m_start / 75);
    }
    // Starts 150 and 15150 with m_leadOut 30000 give 2, 204 and 200, hence 0x040CC0C8. The mask
    // keeps the sum below the count's bits.
    return (uint32_t(m_nTracks) << 25) + ((seconds & 0x1FFF) << 12) + uint32_t(m_leadOut / 150);
}

void toc_cl::Reset()
{
    m_discId = kNoDiscId;
    m_artist.Empty();
    m_title.Empty();
}

track_cl* toc_cl::GetTrack(int n) const
{
    if (n < 1 || n > m_nTracks || n > m_capacity || !m_tracks)
        return nullptr;
    return &m_tracks[size_t(n - 1)];
}

void toc_cl::SetTrackForm(int n, uint8_t form)
{
    if (track_cl* t = GetTrack(n))
        t->m_form = form;
}

uint8_t toc_cl::GetTrackForm(int n) const
{
    const track_cl* t = GetTrack(n);
    return t ? t->m_form : 0;
}
