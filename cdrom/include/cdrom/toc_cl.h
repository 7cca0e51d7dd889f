#pragma once
// The table of contents of the disc in a selected drive: one track_cl per track, the disc's first
// start, length and last frame, and the disc id that keys the audio-CD title database. Positions
// are absolute frames (75 a second; the first track normally starts at 150). Owned by the drive
// object; the track array only grows, so polling discs of no more tracks allocates nothing.
#include <classlib/CObject.h>
#include <classlib/CString.h>

#include <cstdint>
#include <memory>

// Red Book packed (frame | second << 8 | minute << 16), as the driver reports positions.
int RedBookToFrames(uint32_t packed);
// MCI MSF packed (minute | second << 8 | frame << 16).
int MciMsfToFrames(uint32_t packed);
uint32_t FramesToMciMsf(int frames);

// The disc id while none has been computed.
constexpr uint32_t kNoDiscId = 0xDEADBEEF;
// The default title of track n.
extern const char* const kTrackTitleFormat; // "Track %u"

class track_cl : public CObject {
    DECLARE_DYNAMIC(track_cl)
public:
    track_cl() = default;

    int m_start = 0; // absolute frames
    int m_length = 0; // frames up to the next track's start, gaps included
    int m_playLength = 0; // audio frames before the next track's pregap; 0 = not yet probed
    uint8_t m_flags = 0; // kTrackData for a data track
    uint8_t m_type = 0; // cached type: 0 unknown, 1 Mode 1, 2 Mode 2, 3 audio, 4 other
    uint8_t m_form = 0; // Mode 2 form: 0x20 form 2, 0 form 1
    CString m_title;
};

constexpr uint8_t kTrackData = 0x40;

class toc_cl : public CObject {
    DECLARE_DYNAMIC(toc_cl)
public:
    toc_cl() = default;

    // TRUE when the track array exists.
    virtual BOOL HasTracks() const;

    // Makes the array hold m_nTracks tracks, growing it when needed; with `clear` the positions,
    // flags and cached types are zeroed (play lengths stay); every title becomes "Track n".
    void InitTracks(BOOL clear);
    // (tracks << 25) + ((sum of start seconds & 0x1FFF) << 12) + m_leadOut / 150, the parts added.
    uint32_t GetDiscId() const;
    // Forgets the disc id, artist and title.
    void Reset();

    // Track n (1-based), or null when the disc has no such track.
    track_cl* GetTrack(int n) const;
    void SetTrackForm(int n, uint8_t form);
    uint8_t GetTrackForm(int n) const;

    uint8_t m_nTracks = 0;
    int m_firstStart = 0;
    int m_discLength = 0;
    int m_leadOut = 0; // the disc's last frame
    uint32_t m_discId = kNoDiscId;
    CString m_artist;
    CString m_title;
    uint8_t m_capacity = 0; // tracks allocated
    std::unique_ptr<track_cl[]> m_tracks;
};
