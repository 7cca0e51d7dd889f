#include "DiscLayout.h"
#include "optidrv/Requests.h"

#include <algorithm>
#include <cstring>

namespace optidrv {
namespace {

constexpr uint32_t kRaw = 2352;
constexpr uint32_t kCooked = 2048;

bool Seek(std::FILE* f, uint64_t offset)
{
#ifdef _WIN32
    return _fseeki64(f, int64_t(offset), SEEK_SET) == 0;
#else
    return fseeko(f, off_t(offset), SEEK_SET) == 0;
#endif
}

uint64_t SizeOf(std::FILE* f)
{
#ifdef _WIN32
    if (_fseeki64(f, 0, SEEK_END) != 0)
        return 0;
    return uint64_t(_ftelli64(f));
#else
    if (fseeko(f, 0, SEEK_END) != 0)
        return 0;
    return uint64_t(ftello(f));
#endif
}

bool HasExtension(const std::string& path, const char* ext)
{
    const size_t n = std::strlen(ext);
    if (path.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = path[path.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != ext[i])
            return false;
    }
    return true;
}

} // namespace

uint32_t FileSectorSize(TrackMode mode)
{
    switch (mode) {
    case TrackMode::Mode1_2048:
        return kCooked;
    case TrackMode::Mode2_2336:
        return 2336;
    default:
        return kRaw;
    }
}

void MakeSectorHeader(uint32_t frame, uint8_t mode, uint8_t* sector)
{
    // ECMA-130 14.2: twelve sync bytes, then the address in BCD and the mode byte.
    sector[0] = 0;
    std::memset(sector + 1, 0xFF, 10);
    sector[11] = 0;
    sector[12] = ToBcd(frame / 4500);
    sector[13] = ToBcd(frame / 75 % 60);
    sector[14] = ToBcd(frame % 75);
    sector[15] = mode;
}

bool DiscLayout::AddFile(const std::string& path, std::string* error)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot open " + path;
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> owned(f);
    // Reads are of whole sectors, mostly ten at a time: the run time's buffer would only copy them
    // once more.
    std::setvbuf(f, nullptr, _IONBF, 0);
    m_fileSizes.push_back(SizeOf(f));
    m_filePaths.push_back(path);
    m_files.push_back(std::move(owned));
    m_lastFile = -1;
    return true;
}

bool DiscLayout::FromIsoImage(const std::string& isoPath, DiscLayout* layout, std::string* error)
{
    DiscLayout d;
    if (!d.AddFile(isoPath, error))
        return false;
    const uint64_t size = d.m_fileSizes[0];
    if (size < kCooked || size % kCooked != 0) {
        *error = isoPath + ": the image is short: it ends inside a 2048-byte sector";
        return false;
    }
    if (size / kCooked > 100u * 4500) {
        *error = isoPath + ": the image is longer than 99 minutes";
        return false;
    }
    LayoutTrack t;
    t.number = 1;
    t.mode = TrackMode::Mode1_2048;
    t.pregapStart = t.start = t.fileFrom = kFirstTrackStart;
    t.end = t.fileTo = kFirstTrackStart + uint32_t(size / kCooked);
    t.file = 0;
    d.m_tracks.push_back(t);
    d.m_sessions.push_back({1, 1, t.end});
    *layout = std::move(d);
    return true;
}

bool DiscLayout::FromImage(const std::string& path, DiscLayout* layout, std::string* error)
{
    return HasExtension(path, ".cue") ? FromCueSheet(path, layout, error) : FromIsoImage(path, layout, error);
}

DiscLayout DiscLayout::BlankData(uint32_t sectors)
{
    DiscLayout d;
    LayoutTrack t;
    t.number = 1;
    t.mode = TrackMode::Mode1_2048;
    t.pregapStart = t.start = t.fileFrom = t.fileTo = kFirstTrackStart;
    t.end = kFirstTrackStart + std::max<uint32_t>(sectors, 1);
    d.m_tracks.push_back(t);
    d.m_sessions.push_back({1, 1, t.end});
    return d;
}

const LayoutTrack* DiscLayout::TrackAt(uint32_t frame) const
{
    auto t = std::upper_bound(m_tracks.begin(), m_tracks.end(), frame,
        [](uint32_t f, const LayoutTrack& track) { return f < track.pregapStart; });
    if (t == m_tracks.begin())
        return nullptr;
    --t;
    return frame < t->end ? &*t : nullptr;
}

bool DiscLayout::ReadBytes(int file, uint64_t offset, uint8_t* out, size_t size)
{
    std::FILE* f = m_files[size_t(file)].get();
    if ((file != m_lastFile || offset != m_lastOffset) && !Seek(f, offset)) {
        m_lastFile = -1;
        return false;
    }
    if (std::fread(out, 1, size, f) != size) {
        m_lastFile = -1;
        return false;
    }
    m_lastFile = file;
    m_lastOffset = offset + size;
    return true;
}

DiscLayout::ReadResult DiscLayout::Read(uint32_t frame, uint32_t count, bool raw, uint8_t* out)
{
    const uint32_t step = raw ? kRaw : kCooked;
    while (count > 0) {
        // A run whose stored form is the asked form is read in one piece.
        const LayoutTrack* t = TrackAt(frame);
        if (t && t->file >= 0 && frame >= t->fileFrom && frame < t->fileTo && FileSectorSize(t->mode) == step
            && (raw || t->mode == TrackMode::Mode1_2048)) {
            const uint32_t n = std::min(count, t->fileTo - frame);
            if (!ReadBytes(t->file, t->fileOffset + uint64_t(frame - t->fileFrom) * step, out, size_t(n) * step))
                return ReadResult::FileError;
            frame += n;
            count -= n;
            out += size_t(n) * step;
            continue;
        }
        const ReadResult r = ReadOne(frame, raw, out);
        if (r != ReadResult::Ok)
            return r;
        ++frame;
        --count;
        out += step;
    }
    return ReadResult::Ok;
}

DiscLayout::ReadResult DiscLayout::ReadOne(uint32_t frame, bool raw, uint8_t* out)
{
    const uint32_t step = raw ? kRaw : kCooked;
    if (frame >= LeadOut())
        return ReadResult::OutOfRange;
    const LayoutTrack* t = TrackAt(frame);
    if (!t) {
        // Between sessions, and before the first track: nothing recorded, read as zeros.
        std::memset(out, 0, step);
        return ReadResult::Ok;
    }
    if (!raw && !t->IsData())
        return ReadResult::NotData;
    uint8_t sector[kRaw] = {};
    const bool stored = t->file >= 0 && frame >= t->fileFrom && frame < t->fileTo;
    const uint32_t size = FileSectorSize(t->mode);
    if (stored) {
        const uint64_t offset = t->fileOffset + uint64_t(frame - t->fileFrom) * size;
        uint8_t* into = sector;
        if (t->mode == TrackMode::Mode1_2048)
            into = sector + 16;
        else if (t->mode == TrackMode::Mode2_2336)
            into = sector + 16;
        if (!ReadBytes(t->file, offset, into, size))
            return ReadResult::FileError;
    }
    // Data sectors that the image keeps without sync and header, or does not keep at all, get them
    // made up from their address.
    if (t->IsData() && (!stored || t->mode == TrackMode::Mode1_2048 || t->mode == TrackMode::Mode2_2336)) {
        const bool mode2 = t->mode == TrackMode::Mode2_2336 || t->mode == TrackMode::Mode2_2352;
        MakeSectorHeader(frame, mode2 ? 2 : 1, sector);
    }
    if (raw) {
        std::memcpy(out, sector, kRaw);
    } else {
        // Mode 1 user data follow the header; Mode 2 form 1 data follow the 8-byte subheader too.
        const bool mode2 = t->mode == TrackMode::Mode2_2336 || t->mode == TrackMode::Mode2_2352;
        std::memcpy(out, sector + (mode2 ? 24 : 16), kCooked);
    }
    return ReadResult::Ok;
}

} // namespace optidrv
