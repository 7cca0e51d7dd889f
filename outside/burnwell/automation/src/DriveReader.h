#pragma once
// A disc in a lettered CD-ROM drive, read through the suite's drive classes: its tracks as the table
// of contents gives them, grouped in sessions, and its frames in raw 2352-byte form.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cWin32cd;
struct cdSessionInfo;

namespace burnwell {

struct DiscTrack {
    int number = 0;
    int session = 1;
    const char* cueMode = "AUDIO"; // "AUDIO", "MODE1/2352" or "MODE2/2352"
    uint32_t start = 0; // absolute frame of index 1
    uint32_t end = 0; // the frame after the track's last readable one
};

class DriveReader {
public:
    DriveReader();
    ~DriveReader();
    DriveReader(const DriveReader&) = delete;
    DriveReader& operator=(const DriveReader&) = delete;

    // Selects the drive of the letter and reads its table of contents; false with a reason that
    // names the drive.
    bool Open(char letter, std::string* error);
    const std::vector<DiscTrack>& Tracks() const { return m_tracks; }
    // Frames a read may ask for at once.
    uint32_t ChunkFrames() const { return m_chunk; }
    // `count` raw frames from absolute frame `frame`; false with a reason naming the sector.
    bool ReadFrames(uint32_t frame, uint32_t count, uint8_t* out, std::string* error);

private:
    bool SelectDrive(std::string* error);
    std::vector<cdSessionInfo> ReadSessions();
    void ListTracks(const std::vector<cdSessionInfo>& sessions);
    bool EndTracks(const std::vector<cdSessionInfo>& sessions);

    std::unique_ptr<cWin32cd> m_drive;
    char m_letter = 0;
    uint32_t m_chunk = 1;
    std::vector<DiscTrack> m_tracks;
};

} // namespace burnwell
