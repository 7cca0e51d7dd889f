// Cue sheets: the FILE, TRACK, INDEX, PREGAP and POSTGAP commands that place tracks, and
// "REM SESSION nn" that starts a session. Only BINARY files are served; every other fault is
// reported with the file name and line, before any track is used.
#include "DiscLayout.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace optidrv {
namespace {

struct CueTrack {
    int number = 0;
    TrackMode mode = TrackMode::Audio;
    int session = 1;
    int file = -1;
    int64_t index0 = -1; // file frame of index 0, -1 when absent
    int64_t index1 = -1; // file frame of index 1
    uint32_t pregap = 0; // frames of silence before index 1 that no file holds
    uint32_t postgap = 0;
    int line = 0;
};

std::string Upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Splits a line into words; a double-quoted word may hold spaces.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                close = line.size();
            word = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

// "mm:ss:ff" as frames; -1 when malformed.
int64_t ParseTime(const std::string& text)
{
    unsigned m = 0, s = 0, f = 0;
    char c1 = 0, c2 = 0, rest = 0;
    std::istringstream in(text);
    if (!(in >> m >> c1 >> s >> c2 >> f) || c1 != ':' || c2 != ':' || (in >> rest) || s >= 60 || f >= 75 || m > 99)
        return -1;
    return int64_t(m) * 4500 + s * 75 + f;
}

bool ParseNumber(const std::string& text, int* value)
{
    if (text.empty() || text.size() > 3)
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    *value = std::stoi(text);
    return true;
}

bool ParseMode(const std::string& text, TrackMode* mode)
{
    const std::string u = Upper(text);
    if (u == "AUDIO")
        *mode = TrackMode::Audio;
    else if (u == "MODE1/2048")
        *mode = TrackMode::Mode1_2048;
    else if (u == "MODE1/2352")
        *mode = TrackMode::Mode1_2352;
    else if (u == "MODE2/2336")
        *mode = TrackMode::Mode2_2336;
    else if (u == "MODE2/2352")
        *mode = TrackMode::Mode2_2352;
    else
        return false;
    return true;
}

bool IsAbsolute(const std::string& path)
{
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

std::string Folder(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

class CueSheetReader {
public:
    CueSheetReader(const std::string& cuePath, DiscLayout* layout, std::string* error)
        : m_cuePath(cuePath)
        , m_name(BaseName(cuePath))
        , m_layout(layout)
        , m_error(error)
    {
    }

    bool Read()
    {
        std::ifstream in(m_cuePath, std::ios::binary);
        if (!in)
            return Fail(0, "cannot be read");
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!Command(number, Words(line)))
                return false;
        }
        if (m_tracks.empty())
            return Fail(number, "names no track");
        for (const CueTrack& t : m_tracks) {
            if (t.index1 < 0)
                return Fail(t.line, "track " + std::to_string(t.number) + " has no INDEX 01");
        }
        return Place();
    }

private:
    bool Fail(int line, const std::string& what)
    {
        *m_error = m_name + (line > 0 ? " line " + std::to_string(line) : std::string()) + ": " + what;
        return false;
    }

    bool Command(int line, const std::vector<std::string>& w)
    {
        if (w.empty())
            return true;
        const std::string cmd = Upper(w[0]);
        if (cmd == "FILE") {
            if (w.size() != 3)
                return Fail(line, "FILE needs a name and a type");
            if (Upper(w[2]) != "BINARY")
                return Fail(line, "only BINARY files can be served, not " + w[2]);
            std::string path = IsAbsolute(w[1]) ? w[1] : Folder(m_cuePath) + w[1];
            if (!m_layout->AddFile(path, m_error)) {
                *m_error = m_name + " line " + std::to_string(line) + ": " + *m_error;
                return false;
            }
            m_file = int(m_layout->m_filePaths.size()) - 1;
            return true;
        }
        if (cmd == "TRACK") {
            CueTrack t;
            if (m_file < 0)
                return Fail(line, "TRACK before any FILE");
            if (w.size() != 3 || !ParseNumber(w[1], &t.number) || t.number < 1 || t.number > 99)
                return Fail(line, "TRACK needs a number from 1 to 99 and a mode");
            if (!m_tracks.empty() && t.number != m_tracks.back().number + 1)
                return Fail(line,
                    "track " + std::to_string(t.number) + " does not follow track "
                        + std::to_string(m_tracks.back().number));
            if (!ParseMode(w[2], &t.mode))
                return Fail(line, "unknown track mode " + w[2]);
            t.file = m_file;
            t.session = m_session;
            t.line = line;
            m_tracks.push_back(t);
            return true;
        }
        if (cmd == "INDEX") {
            int index = 0;
            if (m_tracks.empty())
                return Fail(line, "INDEX before any TRACK");
            CueTrack& t = m_tracks.back();
            int64_t at = w.size() == 3 ? ParseTime(w[2]) : -1;
            if (w.size() != 3 || !ParseNumber(w[1], &index) || at < 0)
                return Fail(line, "INDEX needs a number and a time mm:ss:ff");
            if (t.file != m_file)
                return Fail(line, "an INDEX of track " + std::to_string(t.number) + " lies in another FILE");
            if (FileFrameFloor() > at)
                return Fail(line, "INDEX goes back in the file");
            if (index == 0) {
                if (t.index1 >= 0)
                    return Fail(line, "INDEX 00 after INDEX 01");
                t.index0 = at;
            } else if (index == 1) {
                if (t.index1 >= 0)
                    return Fail(line, "a second INDEX 01");
                t.index1 = at;
            } else if (t.index1 < 0) {
                return Fail(line, "INDEX " + w[1] + " before INDEX 01");
            }
            return true;
        }
        if (cmd == "PREGAP" || cmd == "POSTGAP") {
            if (m_tracks.empty())
                return Fail(line, cmd + " before any TRACK");
            int64_t frames = w.size() == 2 ? ParseTime(w[1]) : -1;
            if (frames < 0)
                return Fail(line, cmd + " needs a time mm:ss:ff");
            (cmd == "PREGAP" ? m_tracks.back().pregap : m_tracks.back().postgap) = uint32_t(frames);
            return true;
        }
        if (cmd == "REM") {
            if (w.size() >= 3 && Upper(w[1]) == "SESSION") {
                int session = 0;
                if (!ParseNumber(w[2], &session) || session < m_session || session > m_session + 1)
                    return Fail(line, "sessions must count up by one");
                m_session = session;
            }
            return true;
        }
        static const char* const ignored[]
            = {"CATALOG", "CDTEXTFILE", "FLAGS", "ISRC", "PERFORMER", "SONGWRITER", "TITLE"};
        for (const char* name : ignored) {
            if (cmd == name)
                return true;
        }
        return Fail(line, "unknown command " + w[0]);
    }

    // The last file frame already claimed by an index in the current file.
    int64_t FileFrameFloor() const
    {
        for (auto t = m_tracks.rbegin(); t != m_tracks.rend(); ++t) {
            if (t->file != m_file)
                break;
            if (t->index1 >= 0)
                return t->index1;
            if (t->index0 >= 0)
                return t->index0;
        }
        return 0;
    }

    static int64_t FirstFileFrame(const CueTrack& t) { return t.index0 >= 0 ? t.index0 : t.index1; }

    // Lays the tracks out on the disc: file frames run on, PREGAP and POSTGAP add frames that no
    // file holds, and a new session starts after the previous one's lead-out and the lead-in.
    bool Place()
    {
        DiscLayout& d = *m_layout;
        uint64_t byteOffset = 0;
        uint32_t cursor = 0;
        for (size_t i = 0; i < m_tracks.size(); ++i) {
            const CueTrack& c = m_tracks[i];
            const bool sameFileAsPrevious = i > 0 && m_tracks[i - 1].file == c.file;
            const uint32_t size = FileSectorSize(c.mode);
            if (sameFileAsPrevious) {
                const CueTrack& p = m_tracks[i - 1];
                byteOffset += uint64_t(FirstFileFrame(c) - FirstFileFrame(p)) * FileSectorSize(p.mode);
            } else {
                byteOffset = uint64_t(FirstFileFrame(c)) * size;
            }
            // Frames of this track in its file: up to the next track's first frame or the file's end.
            uint64_t frames;
            if (i + 1 < m_tracks.size() && m_tracks[i + 1].file == c.file) {
                frames = uint64_t(FirstFileFrame(m_tracks[i + 1]) - FirstFileFrame(c));
                if (byteOffset + frames * size > d.m_fileSizes[c.file])
                    return Fail(c.line,
                        "the image is short: track " + std::to_string(m_tracks[i + 1].number)
                            + " starts past the end of " + BaseName(d.m_filePaths[c.file]));
            } else {
                const uint64_t fileSize = d.m_fileSizes[c.file];
                if (fileSize < byteOffset + size)
                    return Fail(c.line,
                        "the image is short: track " + std::to_string(c.number) + " has no whole sector in "
                            + BaseName(d.m_filePaths[c.file]));
                if ((fileSize - byteOffset) % size != 0)
                    return Fail(c.line,
                        "the image is short: " + BaseName(d.m_filePaths[c.file]) + " ends inside a sector of track "
                            + std::to_string(c.number));
                frames = (fileSize - byteOffset) / size;
            }
            const uint32_t pregapInFile = c.index0 >= 0 ? uint32_t(c.index1 - c.index0) : 0;
            if (frames <= pregapInFile)
                return Fail(c.line, "track " + std::to_string(c.number) + " holds no sector after its INDEX 01");
            uint32_t pregap = c.pregap;
            if (i == 0) {
                cursor = kFirstTrackStart - std::min(kFirstTrackStart, pregap + pregapInFile);
            } else if (c.session != m_tracks[i - 1].session) {
                d.m_sessions.back().leadOut = cursor;
                cursor += kSessionGap;
                if (pregap + pregapInFile == 0)
                    pregap = 150;
            }
            if (i == 0 || c.session != m_tracks[i - 1].session)
                d.m_sessions.push_back({c.number, c.number, 0});
            LayoutTrack t;
            t.number = c.number;
            t.mode = c.mode;
            t.session = int(d.m_sessions.size());
            t.pregapStart = cursor;
            cursor += pregap;
            t.file = c.file;
            t.fileFrom = cursor;
            t.fileOffset = byteOffset;
            t.start = cursor + pregapInFile;
            cursor += uint32_t(frames);
            t.fileTo = cursor;
            cursor += c.postgap;
            t.end = cursor;
            if (cursor > 100u * 4500)
                return Fail(c.line, "the disc would be longer than 99 minutes");
            d.m_tracks.push_back(t);
            d.m_sessions.back().lastTrack = c.number;
        }
        d.m_sessions.back().leadOut = cursor;
        return true;
    }

    std::string m_cuePath;
    std::string m_name;
    DiscLayout* m_layout;
    std::string* m_error;
    std::vector<CueTrack> m_tracks;
    int m_file = -1;
    int m_session = 1;
};

bool DiscLayout::FromCueSheet(const std::string& cuePath, DiscLayout* layout, std::string* error)
{
    DiscLayout built;
    CueSheetReader reader(cuePath, &built, error);
    if (!reader.Read())
        return false;
    *layout = std::move(built);
    return true;
}

} // namespace optidrv
