/*
 * A session goes into an image file in two halves. ImageWriteTarget stands in for the recorder
 * while the layout is generated: OpenTrack makes a track's objects, AddTrack fills them and keeps
 * them, and PrepareTracks checks their number. WriteSession then puts the bytes in place: first
 * the generated area from the session's start, then each file's source at its own block address,
 * and last the file's end.
 */
#include "ImageWriteTarget.h"

#include <database/Database.h>
#include <database/FNode.h>
#include <database/TrackObj.h>

#include <windows.h>

#include <vector>

ImageWriteTarget::ImageWriteTarget(DWORD startSector, int tracksOnDisc)
    : m_start(startSector)
{
    // The highest track a new session may reach beyond what is on the disc.
    m_info.lastTrack = BYTE(99 - tracksOnDisc);
}

void ImageWriteTarget::SetWriteMode(int mode, int)
{
    m_mode = mode;
    ++m_modeCalls;
}

// Allocates both objects into the caller's record as plain pointers; they belong to no one else
// until AddTrack takes them. Track numbers count from 1 within the new session, up to what the
// constructor left free: with 3 tracks on the disc, 96.
BOOL ImageWriteTarget::OpenTrack(tagTRACK_N_RESOURCE* record, BYTE track, CString)
{
    if (!record || track < 1 || track > m_info.lastTrack)
        return FALSE;
    record->track = new CTrackObject;
    record->track->trackNumber = track;
    record->statistics = new TrackStatistics;
    return TRUE;
}

BOOL ImageWriteTarget::AddTrack(tagTRACK_N_RESOURCE& record, DWORD units, DWORD bytes, int dataMode, FNode* last)
{
    if (!record.track || !record.statistics)
        return FALSE;
    record.track->units = units;
    record.track->lengthBytes = bytes;
    record.track->dataMode = dataMode;
    record.track->lastFileRecord = last ? last->GetRecordNumber() : -1;
    RecordedTrack t;
    // Ownership passes to m_tracks here. The record still holds the same pointers, so its holder
    // must not delete them after a TRUE return.
    t.track.reset(record.track);
    t.statistics.reset(record.statistics);
    m_tracks.push_back(std::move(t));
    return TRUE;
}

int ImageWriteTarget::PrepareTracks(DWORD, DWORD, BYTE trackCount)
{
    // The count is noted before a preset prepareResult can end the call, so it is there in either
    // case.
    m_prepared = trackCount;
    if (prepareResult)
        return prepareResult;
    return size_t(trackCount) == m_tracks.size() ? 0 : 4;
}

namespace {

// Seeks to an absolute offset before each write, so callers may write in any order and need not
// keep the file position. A short write counts as a failure.
bool WriteAt(HANDLE out, uint64_t offset, const void* data, DWORD n)
{
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(offset);
    DWORD done = 0;
    return SetFilePointerEx(out, at, nullptr, FILE_BEGIN) && WriteFile(out, data, n, &done, nullptr) && done == n;
}

// Copies one source to its place, stripping the subheaders of a source that carries them.
// Buffers of one session's copying, made once: a megabyte cleared for every file would cost more
// than most files take to copy.
struct CopyBuffers {
    // Sized for 512 units of the larger, 2056-byte kind; a plain source fills only 2048 * 512
    // bytes of it.
    std::vector<BYTE> read = std::vector<BYTE>(2056 * 512);
    std::vector<BYTE> user = std::vector<BYTE>(2048 * 512);
};

// Copies exactly the size the layout recorded, since the space was laid out for that many bytes.
// An empty file copies nothing, yet its source must still open.
bool CopySource(HANDLE out, FNode& file, uint64_t offset, CopyBuffers& buffers, std::string& error)
{
    CString source, name;
    file.GetSourcePath(source);
    HANDLE in = CreateFileA(
        source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        error = "cannot read the source " + source.Str();
        return false;
    }
    const bool embedded = file.HasEmbeddedSubheaders() != 0;
    const uint64_t want = uint32_t(file.GetSize());
    std::vector<BYTE>& buffer = buffers.read;
    std::vector<BYTE>& user = buffers.user;
    const DWORD readSize = embedded ? 2056 * 512 : 2048 * 512;
    uint64_t copied = 0;
    bool ok = true;
    while (ok && copied < want) {
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), readSize, &got, nullptr)) {
            error = "cannot read the source " + source.Str();
            ok = false;
            break;
        }
        // The source ended early; the comparison after the loop turns that into an error.
        if (got == 0)
            break;
        const BYTE* data = buffer.data();
        DWORD n = got;
        if (embedded) {
            n = 0;
            // Each 2056-byte unit gives up its first 8 bytes. The last may be short: 3000 bytes
            // read give 2048 and then 936, so n is 2984. The loop condition also keeps got - at -
            // 8 from wrapping below zero.
            for (DWORD at = 0; at + 8 <= got; at += 2056) {
                const DWORD part = got - at - 8 < 2048 ? got - at - 8 : 2048;
                memcpy(user.data() + n, buffer.data() + at + 8, part);
                n += part;
            }
            data = user.data();
        }
        // Bytes beyond the recorded size are cut off, so they cannot run into whatever is laid out
        // after this file.
        if (copied + n > want)
            n = DWORD(want - copied);
        if (!WriteAt(out, offset + copied, data, n)) {
            error = "cannot write the image (is the disk full?)";
            ok = false;
        }
        copied += n;
    }
    CloseHandle(in);
    if (ok && copied != want) {
        error = "the source " + source.Str() + " changed while it was recorded";
        ok = false;
    }
    return ok;
}

} // namespace

bool WriteSession(void* outHandle, const std::string& areaPath, bool xa, DWORD start, DWORD blockSize,
    DWORD volumeSpaceSize, int trackCount, Database& db, std::string& error)
{
    HANDLE out = HANDLE(outHandle);
    // Widened before multiplying, as an offset beyond 4 GiB does not fit a DWORD. Everything below
    // is placed relative to this base.
    const uint64_t base = uint64_t(start) * 2048;
    HANDLE area = CreateFileA(areaPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (area == INVALID_HANDLE_VALUE) {
        error = "cannot read the temporary image " + areaPath;
        return false;
    }
    const DWORD sectorBytes = xa ? 2056 : 2048;
    constexpr DWORD kSectors = 256;
    std::vector<BYTE> in(size_t(sectorBytes) * kSectors), user(size_t(2048) * kSectors);
    uint64_t written = 0;
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(area, in.data(), DWORD(in.size()), &got, nullptr)) {
            ok = false;
            break;
        }
        const DWORD sectors = got / sectorBytes;
        if (sectors == 0)
            break;
        // The area's sectors are packed to 2048 bytes, without the 8 leading bytes that each one
        // has under xa.
        for (DWORD s = 0; s < sectors; ++s)
            memcpy(user.data() + size_t(s) * 2048, in.data() + size_t(s) * sectorBytes + (xa ? 8 : 0), 2048);
        if (!WriteAt(out, base + written, user.data(), sectors * 2048)) {
            ok = false;
            break;
        }
        written += uint64_t(sectors) * 2048;
    }
    CloseHandle(area);
    if (!ok) {
        error = "cannot write the image (is the disk full?)";
        return false;
    }
    CopyBuffers buffers;
    for (int t = 1; t <= trackCount; ++t) {
        TrackObj* track = db.GetTrackObject(t);
        if (!track)
            continue;
        while (FNode* f = track->GetNext()) {
            // Block addresses count from the session's start, in units of blockSize, or of 2048
            // under xa. Block 100 lies 51200 bytes past base with 512-byte blocks, and 204800
            // under xa.
            const uint64_t offset = base + uint64_t(uint32_t(f->GetLBN())) * (xa ? 2048 : blockSize);
            const bool copied = CopySource(out, *f, offset, buffers, error);
            // GetNext hands the node over to this loop; it is freed before the result is tested so
            // that a failed copy does not leak it.
            delete f;
            if (!copied)
                return false;
        }
    }
    // The volume ends where its last track (padding and all) ends.
    LARGE_INTEGER end;
    // Setting the end works both ways: it extends the file over padding no source wrote, and cuts
    // off anything an existing file held beyond the volume.
    end.QuadPart = LONGLONG(base + uint64_t(volumeSpaceSize) * (xa ? 2048 : blockSize));
    if (!SetFilePointerEx(out, end, nullptr, FILE_BEGIN) || !SetEndOfFile(out)) {
        error = "cannot write the image (is the disk full?)";
        return false;
    }
    return true;
}
