/*
 * Checks and writes disc image files made of RIFF forms, using the Windows mmio calls. For
 * reading, ValidateImageFile tests the extension, then has IsValid open the file, search it for
 * its forms through MmioSource and close it again. For writing, each form is begun with
 * CreateForm, filled with Write and ended with EndForm. SetTrack only collects the track table in
 * memory; Close, or the destructor, puts it at the current position as the last form.
 */
#include "CDiscImageFile.h"

#include "../res/Ids.h"
#include "Registration.h"
#include "common/PathRoot.h"
#include "imagefile/ImageReader.h"

#include <climits>
#include <cstring>

namespace {

// The file's bytes through its mmio handle, for the bounded form search.
class MmioSource : public imagefile::ByteSource {
public:
    explicit MmioSource(HMMIO file)
        : m_file(file)
    {
        const LONG end = mmioSeek(file, 0, SEEK_END);
        m_size = end < 0 ? 0 : uint64_t(end);
    }
    uint64_t Size() override { return m_size; }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        // The first test keeps m_size - offset from wrapping below zero, and comparing count with
        // that remainder avoids an overflowing sum. With 100 bytes, offset 90 and count 10 pass,
        // but count 11 fails. mmio positions and lengths are LONG, hence the two upper limits.
        if (offset > m_size || count > m_size - offset || offset > uint64_t(LONG_MAX) || count > size_t(LONG_MAX))
            return false;
        return mmioSeek(m_file, LONG(offset), SEEK_SET) == LONG(offset)
            && mmioRead(m_file, static_cast<HPSTR>(out), LONG(count)) == LONG(count);
    }

private:
    HMMIO m_file;
    uint64_t m_size = 0;
};

// Indexed by FormKind, so the order must match that enum. Each type needs four characters, which
// is why the last one ends in a blank.
const char* const kFormTypes[] = {"imag", "disc", "info", "adio", "ofs "};

} // namespace

CDiscImageFile::CDiscImageFile(LPCSTR path, UserMessages& messages)
    : m_strPath(path)
    , m_messages(messages)
{
}

CDiscImageFile::~CDiscImageFile()
{
    Close(!m_bForReading);
}

BOOL CDiscImageFile::IsValid()
{
    // Only a file that could be opened has its answer kept; after a failed open the next call
    // tries again.
    if (m_bValidated)
        return m_bValid;
    if (!OpenForReading())
        return FALSE;
    MmioSource source(m_hFile);
    m_bValid = imagefile::HasImageForms(source);
    m_bValidated = TRUE;
    Close(FALSE);
    return m_bValid;
}

BOOL CDiscImageFile::OpenForReading()
{
    m_hFile = mmioOpenA(m_strPath.GetBuffer(0), nullptr, MMIO_READ | MMIO_DENYWRITE | MMIO_ALLOCBUF);
    m_strPath.ReleaseBuffer();
    if (!m_hFile) {
        ReportError(IDS_IMAGE_NOT_OPENED);
        return FALSE;
    }
    m_bForReading = TRUE;
    return TRUE;
}

BOOL CDiscImageFile::OpenForWriting()
{
    // MMIO_CREATE empties a file that already exists. Failure is only returned here, without the
    // message that OpenForReading shows.
    m_hFile = mmioOpenA(m_strPath.GetBuffer(0), nullptr, MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF);
    m_strPath.ReleaseBuffer();
    m_bForReading = FALSE;
    return m_hFile != nullptr;
}

BOOL CDiscImageFile::CreateForm(int kind, MMCKINFO* chunk, DWORD size)
{
    if (!m_hFile || kind < kImage || kind > kOffsets) {
        ReportError(IDS_CHUNK_NOT_CREATED);
        return FALSE;
    }
    std::memset(chunk, 0, sizeof *chunk);
    chunk->ckid = mmioFOURCC('R', 'I', 'F', 'F');
    chunk->cksize = size;
    const char* type = kFormTypes[kind];
    chunk->fccType = mmioFOURCC(type[0], type[1], type[2], type[3]);
    if (mmioCreateChunk(m_hFile, chunk, MMIO_CREATERIFF) != MMSYSERR_NOERROR) {
        ReportError(IDS_CHUNK_NOT_CREATED);
        return FALSE;
    }
    // The 8 bytes after the form type are reserved: written as zeros, so that readers find the
    // same bytes whatever the file held before.
    static const char reserved[8] = {};
    return Write(reserved, sizeof reserved);
}

BOOL CDiscImageFile::EndForm(MMCKINFO* chunk)
{
    // mmioAscend corrects the size in the chunk header when it differs from what was written, so
    // this must be the same structure that CreateForm filled in. That lets WriteOffsets start its
    // form with size 0.
    return m_hFile && mmioAscend(m_hFile, chunk, 0) == MMSYSERR_NOERROR;
}

BOOL CDiscImageFile::Write(const void* data, LONG size)
{
    return m_hFile && mmioWrite(m_hFile, static_cast<const char*>(data), size) == size;
}

BOOL CDiscImageFile::SetTrack(
    int index, const imagefile::TrackRecord& record, const imagefile::Extent* entries, int count)
{
    if (index < 0 || index >= imagefile::kMaxTracks || count < 0 || count > imagefile::kMaxExtents)
        return FALSE;
    // Setting index 4 in an empty table makes five tracks; the skipped ones, 0 to 3, keep blank
    // records without extents and are written too.
    if (m_tracks.size() <= size_t(index))
        m_tracks.resize(size_t(index) + 1);
    m_tracks[size_t(index)].record = record;
    m_tracks[size_t(index)].entries.assign(entries, entries + count);
    m_nTracks = WORD(m_tracks.size());
    return TRUE;
}

BOOL CDiscImageFile::WriteOffsets()
{
    if (m_nTracks < 1 || !CreateForm(kOffsets, &m_chunk, 0))
        return FALSE;
    // The layout is the track count, then for each track its record, its extent count and its
    // extents. After one failed write the rest are skipped, and the table is emptied only on
    // success.
    BOOL ok = Write(&m_nTracks, sizeof m_nTracks);
    for (const TrackEntry& t : m_tracks) {
        const WORD count = WORD(t.entries.size());
        ok = ok && Write(&t.record, sizeof t.record) && Write(&count, sizeof count);
        if (count > 0)
            ok = ok && Write(t.entries.data(), LONG(count * sizeof(imagefile::Extent)));
    }
    ok = ok && EndForm(&m_chunk);
    if (ok) {
        m_nTracks = 0;
        m_tracks.clear();
    }
    return ok;
}

BOOL CDiscImageFile::Close(BOOL writeOffsets)
{
    if (!m_hFile)
        return TRUE;
    BOOL result = TRUE;
    // With no track set, WriteOffsets fails and the result is FALSE, but the file is still closed
    // below.
    if (writeOffsets && !m_bForReading && !WriteOffsets()) {
        ReportError(IDS_OFFSETS_NOT_WRITTEN);
        result = FALSE;
    }
    if (mmioClose(m_hFile, 0) != MMSYSERR_NOERROR) {
        ReportError(IDS_IMAGE_NOT_CLOSED);
        return FALSE;
    }
    m_hFile = nullptr;
    m_bForReading = FALSE;
    return result;
}

void CDiscImageFile::ReportError(UINT id)
{
    m_messages.Show(id, m_strPath, MB_OK);
}

BOOL ValidateImageFile(CString& path, UserMessages& messages)
{
    // A relative path names a file in the current folder, which Burnwell does not share.
    char full[MAX_PATH + 1] = {};
    char* namePart = nullptr;
    // When the buffer is too small the call returns the size it needs, not a length, so path is
    // replaced only for a result below MAX_PATH.
    const DWORD n = GetFullPathNameA(path, MAX_PATH, full, &namePart);
    if (n > 0 && n < MAX_PATH)
        path = full;
    UINT failure = 0;
    CString extension;
    extension.LoadString(IDS_IMAGE_EXTENSION);
    // The extension comes first, so a file with the wrong one is never opened.
    if (extension.CompareNoCase(gemelon::GetFileExtension(path)) != 0) {
        failure = IDS_IMAGE_INVALID;
    } else {
        CDiscImageFile file(path, messages);
        if (!file.IsValid())
            failure = IDS_IMAGE_INVALID;
        else if (GetDriveTypeA(PathRootOf(path.Str()).c_str()) != DRIVE_FIXED)
            failure = IDS_IMAGE_NOT_LOCAL;
    }
    if (failure != 0)
        messages.Show(failure, path, MB_ICONEXCLAMATION);
    return failure == 0;
}
