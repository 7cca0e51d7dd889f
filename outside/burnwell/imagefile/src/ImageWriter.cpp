/*
 * Writes a disc plan as an image file of three forms: image header, disc data and track table.
 * WriteImage first has CheckPlan prove the plan and PlanLayout work out sizes and offsets, and it
 * creates the file after both succeed. The bytes then go out front to back through Output, whose
 * position is compared with the layout at the disc form, at the offsets form and at the end.
 * Frames are pulled from the caller's FrameSource in batches, and Output deletes the file unless
 * Finish succeeds.
 */
#include "imagefile/ImageWriter.h"
#include "FileIo.h"
#include "TrackRules.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace imagefile {

namespace {

// Frames a source is asked for at once.
constexpr uint32_t kBatchFrames = 64;

// Where each part of the file goes; worked out before anything is written.
struct FileLayout {
    uint64_t discChunk = 0;
    uint64_t discData = 0; // first stored frame
    uint64_t offsetsChunk = 0;
    uint64_t end = 0;
    uint32_t discSize = 0;
    uint32_t offsetsSize = 0;
    std::vector<uint64_t> trackOffsets; // where each track's stored frames begin
};

uint64_t Padded(uint64_t n)
{
    return n + (n & 1);
}

// Needs a plan that CheckPlan has passed, or storedTo - storedFrom could wrap. Tracks with 20
// frames of 2352 bytes and 25 of 2048 put the second one's data 47040 bytes after the first's and
// end the data 51200 bytes later.
bool PlanLayout(const DiscPlan& plan, FileLayout* layout, std::string* error)
{
    layout->discChunk = 8 + Padded(kImageFormMinSize);
    layout->discData = layout->discChunk + kPayloadOffset + sizeof(DiscHeader);
    uint64_t at = layout->discData;
    uint64_t offsetsBytes = kFormOverhead + 2;
    for (const TrackPlan& t : plan.tracks) {
        // Pushed for a track without stored frames too, so the index matches plan.tracks.
        layout->trackOffsets.push_back(at);
        at += uint64_t(t.storedTo - t.storedFrom) * t.record.sectorSize;
        offsetsBytes += sizeof(TrackRecord) + 2 + (t.storedTo > t.storedFrom ? sizeof(Extent) : 0);
    }
    const uint64_t discBytes = at - layout->discChunk - 8;
    // A chunk's size field has 32 bits, so the 64-bit total is tested before it is narrowed.
    if (discBytes > 0xFFFFFFF0u)
        return Fail(error, "the disc's frames do not fit into one image file");
    layout->discSize = uint32_t(discBytes);
    layout->offsetsChunk = Padded(at);
    layout->offsetsSize = uint32_t(offsetsBytes);
    layout->end = layout->offsetsChunk + 8 + Padded(offsetsBytes);
    return true;
}

// Latches the first failed write in m_ok: later writes are skipped and report false, so a run of
// calls can be tested once at its end. Owns the file handle until Finish closes it.
class Output {
public:
    explicit Output(const std::string& path)
        : m_path(path)
        , m_file(std::fopen(path.c_str(), "wb"))
    {
    }
    ~Output()
    {
        // Closed before the removal, since Windows refuses to delete a file the C run-time still
        // holds open.
        if (m_file)
            std::fclose(m_file);
        if (!m_done)
            std::remove(m_path.c_str());
    }
    bool IsOpen() const { return m_file != nullptr; }
    uint64_t Position() const { return m_written; }
    bool Write(const void* data, size_t n)
    {
        m_ok = m_ok && std::fwrite(data, 1, n, m_file) == n;
        // Counts the bytes asked for, even on failure, so the position has a meaning only while
        // m_ok holds.
        m_written += n;
        return m_ok;
    }
    bool Zeros(size_t n)
    {
        static const uint8_t zeros[16] = {};
        while (n > 0 && m_ok) {
            const size_t k = std::min(n, sizeof zeros);
            Write(zeros, k);
            n -= k;
        }
        return m_ok;
    }
    // size counts the bytes after the size field, form type included and pad byte left out.
    bool FormHeader(const char (&type)[4], uint32_t size)
    {
        uint8_t header[kPayloadOffset] = {'R', 'I', 'F', 'F'};
        Put32(header + 4, size);
        std::memcpy(header + 8, type, 4);
        return Write(header, sizeof header);
    }
    // A full disc can make fclose report success though the data never arrived: flush first.
    bool Finish()
    {
        const bool flushed = m_ok && std::fflush(m_file) == 0;
        // Closes even if the flush failed; the null handle then keeps the destructor from closing
        // twice.
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        m_done = flushed && closed;
        return m_done;
    }

private:
    std::string m_path;
    std::FILE* m_file;
    uint64_t m_written = 0;
    bool m_ok = true;
    bool m_done = false;
};

void EncodeTrack(const TrackRecord& t, uint8_t* p)
{
    p[0] = t.number;
    p[1] = t.mode;
    p[2] = t.session;
    p[3] = t.control;
    Put16(p + 4, t.sectorSize);
    // Reserved goes out as zero whatever the record holds.
    Put16(p + 6, 0);
    Put32(p + 8, t.pregapStart);
    Put32(p + 12, t.start);
    Put32(p + 16, t.end);
}

bool WriteFrames(Output& out, const DiscPlan& plan, const FrameSource& frames, std::string* error)
{
    std::vector<uint8_t> buffer;
    for (size_t i = 0; i < plan.tracks.size(); ++i) {
        const TrackPlan& t = plan.tracks[i];
        const size_t step = t.record.sectorSize;
        buffer.resize(kBatchFrames * step);
        // A track of 300 frames goes out as four batches of 64 and one of 44. The source must fill
        // the whole batch, as the buffer may still hold the one before.
        for (uint32_t f = t.storedFrom; f < t.storedTo;) {
            const uint32_t n = std::min(kBatchFrames, t.storedTo - f);
            if (!frames(i, f, n, buffer.data()))
                return Fail(error, "track " + std::to_string(t.record.number) + ": its frames could not be read");
            if (!out.Write(buffer.data(), n * step))
                return Fail(error, "the image file could not be written");
            f += n;
        }
    }
    return true;
}

} // namespace

// Holds the plan to the same CheckTrack the reader applies, each track against the one before. A
// track may store nothing, but its empty range must still lie inside it: 0 to 0 fails for a track
// that begins at 150.
bool CheckPlan(const DiscPlan& plan, std::string* error)
{
    if (plan.tracks.empty() || plan.tracks.size() > size_t(kMaxTracks))
        return Fail(error, "a disc has 1 to 99 tracks");
    const DiscHeader disc {1, uint16_t(plan.tracks.size()), plan.sessionCount, 0, plan.leadOut};
    if (disc.sessionCount < 1)
        return Fail(error, "a disc has at least one session");
    const TrackRecord* before = nullptr;
    for (const TrackPlan& t : plan.tracks) {
        if (!CheckTrack(t.record, before, disc, error))
            return false;
        if (t.storedFrom > t.storedTo || t.storedFrom < t.record.pregapStart || t.storedTo > t.record.end)
            return Fail(error, "track " + std::to_string(t.record.number) + ": its stored frames lie outside it");
        before = &t.record;
    }
    // before is set here, because the plan has at least one track.
    if (before->session != disc.sessionCount)
        return Fail(error, "the session count differs from the tracks'");
    return true;
}

bool WriteImage(const std::string& path, const DiscPlan& plan, const FrameSource& frames, std::string* error)
{
    FileLayout layout;
    if (!CheckPlan(plan, error) || !PlanLayout(plan, &layout, error))
        return false;
    Output out(path);
    if (!out.IsOpen())
        return Fail(error, "cannot create " + path);
    const char* const failed = "the image file could not be written";

    uint8_t header[kImageHeaderBytes];
    Put16(header, kImageRevision);
    Put16(header + 2, kImageHeaderMark);
    std::memcpy(header + 4, kImageHeaderText, sizeof kImageHeaderText);
    if (!out.FormHeader(kFormImage, kImageFormMinSize) || !out.Write(header, sizeof header)
        || !out.Zeros(kImageFormMinSize & 1))
        return Fail(error, failed);

    uint8_t disc[sizeof(DiscHeader)];
    Put16(disc, 1);
    Put16(disc + 2, uint16_t(plan.tracks.size()));
    Put16(disc + 4, plan.sessionCount);
    Put16(disc + 6, 0);
    Put32(disc + 8, plan.leadOut);
    if (out.Position() != layout.discChunk || !out.FormHeader(kFormDisc, layout.discSize)
        || !out.Write(disc, sizeof disc))
        return Fail(error, failed);
    if (!WriteFrames(out, plan, frames, error))
        return false;
    if (!out.Zeros(layout.discSize & 1) || out.Position() != layout.offsetsChunk
        || !out.FormHeader(kFormOffsets, layout.offsetsSize))
        return Fail(error, failed);

    uint8_t word[2];
    Put16(word, uint16_t(plan.tracks.size()));
    // The results of the table's writes are dropped here, as Output remembers a failure and the
    // last test reports it.
    out.Write(word, 2);
    for (size_t i = 0; i < plan.tracks.size(); ++i) {
        const TrackPlan& t = plan.tracks[i];
        uint8_t record[sizeof(TrackRecord) + 2];
        EncodeTrack(t.record, record);
        const bool stored = t.storedTo > t.storedFrom;
        Put16(record + sizeof(TrackRecord), stored ? 1 : 0);
        out.Write(record, sizeof record);
        if (stored) {
            uint8_t extent[sizeof(Extent)];
            Put32(extent, t.storedFrom);
            Put32(extent + 4, t.storedTo - t.storedFrom);
            // Relative to the disc chunk, the base that ReadFrames adds back.
            Put64(extent + 8, layout.trackOffsets[i] - layout.discChunk);
            out.Write(extent, sizeof extent);
        }
    }
    if (!out.Zeros(layout.offsetsSize & 1) || out.Position() != layout.end || !out.Finish())
        return Fail(error, failed);
    return true;
}

} // namespace imagefile
