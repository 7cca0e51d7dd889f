#pragma once
// What a served disc looks like: its tracks and sessions on the disc's frame scale (75 a second,
// absolute, so that the first track normally starts at 150) and where each frame's bytes lie in the
// image files. Built from a cue sheet, an ISO image or a plain size; reads whole sectors, cooked or
// raw, making up the sync and header of data sectors that an image keeps without them.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace optidrv {

enum class TrackMode { Audio, Mode1_2048, Mode1_2352, Mode2_2336, Mode2_2352 };

// Bytes a frame of the mode takes in an image file.
uint32_t FileSectorSize(TrackMode mode);

struct LayoutTrack {
    int number = 0; // 1-based
    TrackMode mode = TrackMode::Audio;
    int session = 1;
    uint32_t pregapStart = 0; // first frame of index 0 (equals start without a pregap)
    uint32_t start = 0; // first frame of index 1
    uint32_t end = 0; // frame after the track's last one
    int file = -1; // index into the layout's files; -1: nothing stored
    uint32_t fileFrom = 0; // first frame whose bytes the file holds
    uint32_t fileTo = 0; // frame after the last one the file holds
    uint64_t fileOffset = 0; // byte offset of frame fileFrom

    bool IsData() const { return mode != TrackMode::Audio; }
};

struct LayoutSession {
    int firstTrack = 0;
    int lastTrack = 0;
    uint32_t leadOut = 0; // frame after the session's last track
};

// Frames between one session's lead-out and the next session's first track: lead-out (90 s),
// lead-in (60 s) and the first track's pregap (2 s).
constexpr uint32_t kSessionGap = 6750 + 4500;
constexpr uint32_t kFirstTrackStart = 150;

class DiscLayout {
public:
    DiscLayout() = default;
    DiscLayout(DiscLayout&&) = default;
    DiscLayout& operator=(DiscLayout&&) = default;

    // A cue sheet with its BINARY files. Fails with a message that names the file and line.
    static bool FromCueSheet(const std::string& cuePath, DiscLayout* layout, std::string* error);
    // An ISO 9660 image: one Mode 1 track of 2048-byte sectors.
    static bool FromIsoImage(const std::string& isoPath, DiscLayout* layout, std::string* error);
    // Either, by the file's extension (".cue" is a cue sheet, anything else an ISO image).
    static bool FromImage(const std::string& path, DiscLayout* layout, std::string* error);
    // A data disc of `sectors` Mode 1 sectors whose bytes are all zero.
    static DiscLayout BlankData(uint32_t sectors);

    const std::vector<LayoutTrack>& Tracks() const { return m_tracks; }
    const std::vector<LayoutSession>& Sessions() const { return m_sessions; }
    uint32_t LeadOut() const { return m_sessions.empty() ? kFirstTrackStart : m_sessions.back().leadOut; }
    // The track that holds `frame` (its pregap included), or null.
    const LayoutTrack* TrackAt(uint32_t frame) const;

    enum class ReadResult { Ok, OutOfRange, NotData, FileError };
    // Reads `count` sectors from absolute frame `frame` into `out`, 2352 bytes each when `raw`,
    // else 2048 bytes of user data. Frames between sessions read as zeros.
    ReadResult Read(uint32_t frame, uint32_t count, bool raw, uint8_t* out);

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    ReadResult ReadOne(uint32_t frame, bool raw, uint8_t* out);
    bool ReadBytes(int file, uint64_t offset, uint8_t* out, size_t size);
    bool AddFile(const std::string& path, std::string* error);

    std::vector<LayoutTrack> m_tracks;
    std::vector<LayoutSession> m_sessions;
    friend class CueSheetReader;
    std::vector<std::string> m_filePaths;
    std::vector<std::unique_ptr<std::FILE, FileCloser>> m_files;
    std::vector<uint64_t> m_fileSizes;
    int m_lastFile = -1;
    uint64_t m_lastOffset = ~0ull; // where the last read left the file position
};

// Writes the 16-byte sync and header of a data sector at absolute frame `frame`.
void MakeSectorHeader(uint32_t frame, uint8_t mode, uint8_t* sector);

} // namespace optidrv
