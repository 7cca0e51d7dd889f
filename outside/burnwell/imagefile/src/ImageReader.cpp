/*
 * Opens an image file from a path or a ByteSource, checks its disc header and track table, and
 * serves frames from the result. Open proves the forms, then ReadTable decodes and checks the
 * tracks one after another, and ReadFrames relies on those checks for its arithmetic. Open clears
 * m_source first and sets it again once the disc header has passed, so after a failed Open
 * ReadFrames refuses. The reader keeps a pointer to the source it is given, which must therefore
 * outlive its use.
 */
#include "imagefile/ImageReader.h"
#include "FileIo.h"
#include "TrackRules.h"

#include <algorithm>
#include <cstring>

namespace imagefile {

namespace {

TrackRecord DecodeTrack(const uint8_t* p)
{
    TrackRecord t {};
    t.number = p[0];
    t.mode = p[1];
    t.session = p[2];
    t.control = p[3];
    t.sectorSize = Le16(p + 4);
    t.reserved = Le16(p + 6);
    t.pregapStart = Le32(p + 8);
    t.start = Le32(p + 12);
    t.end = Le32(p + 16);
    return t;
}

// Walks the runs with nextFrame as the lowest frame still allowed, so they must rise without
// overlap but may leave gaps, which ReadFrames fills with zeros. For a track of frames 150 to 170,
// end excluded, a run of 20 from 150 passes, while one of 21 ends at 171 and fails.
bool CheckExtents(const ImageTrack& track, const FormSpan& disc, std::string* error)
{
    const TrackRecord& t = track.record;
    const std::string name = "track " + std::to_string(t.number);
    const uint64_t dataFrom = kPayloadOffset + sizeof(DiscHeader);
    const uint64_t dataEnd = disc.end - disc.chunk;
    uint64_t nextFrame = t.pregapStart;
    for (const Extent& e : track.extents) {
        // Summed in 64 bits, since a first frame near 2^32 could otherwise wrap to a small number
        // and pass.
        const uint64_t last = uint64_t(e.firstFrame) + e.frameCount;
        if (e.frameCount == 0 || e.firstFrame < nextFrame || last > t.end)
            return Fail(error, name + ": its stored frames lie outside the track or out of order");
        const uint64_t bytes = uint64_t(e.frameCount) * t.sectorSize;
        // discOffset counts from the start of the disc chunk, so it may not point into the headers
        // at its front.
        if (e.discOffset < dataFrom || e.discOffset > dataEnd || bytes > dataEnd - e.discOffset)
            return Fail(error, name + ": its stored frames lie outside the disc form");
        nextFrame = last;
    }
    return true;
}

} // namespace

bool ImageReader::Open(const std::string& path, std::string* error)
{
    m_source = nullptr;
    if (!m_file.Open(path))
        return Fail(error, "cannot open " + path);
    return Open(m_file, error);
}

bool ImageReader::Open(ByteSource& source, std::string* error)
{
    m_source = nullptr;
    m_tracks.clear();
    if (!HasImageForms(source))
        return Fail(error, "not a disc image file: the image header, disc or track table is missing or damaged");
    FormSpan image, disc, offsets;
    // Repeats the searches HasImageForms has just made, this time to keep the spans.
    FindForm(source, 0, kFormImage, &image);
    FindForm(source, image.Next(), kFormDisc, &disc);
    FindForm(source, disc.Next(), kFormOffsets, &offsets);

    uint8_t header[sizeof(DiscHeader)];
    if (disc.end - disc.payload < sizeof header || !source.ReadAt(disc.payload, header, sizeof header))
        return Fail(error, "the disc form is too short for its header");
    m_disc.revision = Le16(header);
    m_disc.trackCount = Le16(header + 2);
    m_disc.sessionCount = Le16(header + 4);
    m_disc.reserved = Le16(header + 6);
    m_disc.leadOut = Le32(header + 8);
    if (m_disc.revision != 1)
        return Fail(error, "the disc form has a revision this reader does not know");
    if (m_disc.sessionCount < 1 || m_disc.sessionCount > kMaxTracks)
        return Fail(error, "the disc has no sessions or too many");
    // Set before ReadTable, which reads through m_source.
    m_source = &source;
    m_discChunk = disc.chunk;
    if (!ReadTable(disc, offsets, error)) {
        m_source = nullptr;
        m_tracks.clear();
        return false;
    }
    return true;
}

bool ImageReader::ReadTable(const FormSpan& disc, const FormSpan& offsets, std::string* error)
{
    uint64_t at = offsets.payload;
    auto take = [&](void* out, size_t n) {
        // Bounded by the form's end and not the file's, so a table cannot run on into the next
        // chunk.
        if (at > offsets.end || n > offsets.end - at || !m_source->ReadAt(at, out, n))
            return false;
        at += n;
        return true;
    };
    uint8_t word[2];
    if (!take(word, 2))
        return Fail(error, "the track table is cut short");
    const uint16_t count = Le16(word);
    if (count < 1 || count > kMaxTracks || count != m_disc.trackCount)
        return Fail(error, "the track table's count is out of range or differs from the disc's");
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t record[sizeof(TrackRecord)];
        if (!take(record, sizeof record) || !take(word, 2))
            return Fail(error, "the track table is cut short");
        ImageTrack track;
        track.record = DecodeTrack(record);
        const uint16_t extents = Le16(word);
        if (extents > kMaxExtents)
            return Fail(error, "track " + std::to_string(track.record.number) + " has too many stored runs");
        for (uint16_t k = 0; k < extents; ++k) {
            uint8_t entry[sizeof(Extent)];
            if (!take(entry, sizeof entry))
                return Fail(error, "the track table is cut short");
            track.extents.push_back(Extent {Le32(entry), Le32(entry + 4), Le64(entry + 8)});
        }
        // CheckTrack goes first: CheckExtents multiplies by the sector size and compares with the
        // frame range that CheckTrack has accepted.
        if (!CheckTrack(track.record, m_tracks.empty() ? nullptr : &m_tracks.back().record, m_disc, error)
            || !CheckExtents(track, disc, error))
            return false;
        m_tracks.push_back(std::move(track));
    }
    if (m_tracks.back().record.session != m_disc.sessionCount)
        return Fail(error, "the disc's session count differs from its tracks'");
    return true;
}

// Splits the request at run borders and fills out with count * sectorSize bytes. Asking for 10
// frames from 170, when the one run starts at 175, zeroes 5 frames and then reads 5. After a
// failed read, out may be partly filled.
bool ImageReader::ReadFrames(size_t index, uint32_t frame, uint32_t count, uint8_t* out)
{
    if (!m_source || index >= m_tracks.size())
        return false;
    const ImageTrack& track = m_tracks[index];
    const TrackRecord& t = track.record;
    if (frame < t.pregapStart || uint64_t(frame) + count > t.end)
        return false;
    const size_t step = t.sectorSize;
    uint32_t pos = frame;
    const uint32_t stop = frame + count;
    for (const Extent& e : track.extents) {
        if (pos >= stop)
            break;
        // Cannot wrap: CheckExtents held this sum to the track's 32-bit end.
        const uint32_t extentEnd = e.firstFrame + e.frameCount;
        if (extentEnd <= pos)
            continue;
        if (pos < e.firstFrame) {
            const uint32_t gap = std::min(stop, e.firstFrame) - pos;
            std::memset(out, 0, gap * step);
            out += gap * step;
            pos += gap;
            if (pos >= stop)
                break;
        }
        const uint32_t n = std::min(stop, extentEnd) - pos;
        if (!m_source->ReadAt(m_discChunk + e.discOffset + uint64_t(pos - e.firstFrame) * step, out, n * step))
            return false;
        out += n * step;
        pos += n;
    }
    if (pos < stop)
        std::memset(out, 0, (stop - pos) * step);
    return true;
}

} // namespace imagefile
