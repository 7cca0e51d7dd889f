/*
 * Walks the chunks of a RIFF catalog and reads the pictures' names and thumbnails out of them.
 * ReadCatalog checks the file head, then hands chunk after chunk to ReadEntry, which takes the
 * fields through a ChunkCursor and records positions rather than pixels. ReadCatalogThumbnail
 * later goes back to such a position, checks it against the chunk's bounds and lets
 * ReadPackedDibAt load the bitmap. Damaged input ends in a status, a shorter list or an empty
 * result.
 */
#include "sources/CatalogReader.h"

#include "sources/NameRules.h"

#include <algorithm>
#include <cstring>

namespace sources {
namespace {

using pictures::Get16;
using pictures::Get32;

// Both are negative so that they cannot be taken for a thumbnail side, which is 0 or more.
constexpr int kNotPicture = -1;
constexpr int kSkipped = -2;
constexpr int kProgressRange = 102;

// Reads fields in order from one chunk; any read outside the chunk sets a sticky failure.
class ChunkCursor {
public:
    ChunkCursor(ByteFile& file, std::uint64_t pos, std::uint64_t end)
        : m_file(file)
        , m_pos(pos)
        , m_end(end)
    {
    }

    bool Read(void* buffer, std::size_t count)
    {
        if (m_failed || m_pos + count > m_end || !m_file.ReadAt(m_pos, buffer, count))
            m_failed = true;
        else
            m_pos += count;
        return !m_failed;
    }
    std::uint16_t Read16()
    {
        // The zeroed bytes make a failed read return 0, so a caller has to ask Failed() before it
        // relies on a 0.
        std::uint8_t b[2] = {};
        Read(b, 2);
        return Get16(b);
    }
    std::uint32_t Read32()
    {
        std::uint8_t b[4] = {};
        Read(b, 4);
        return Get32(b);
    }
    void Skip(std::uint64_t count)
    {
        if (m_pos + count > m_end)
            m_failed = true;
        else
            m_pos += count;
    }
    bool Failed() const { return m_failed; }
    std::uint64_t Position() const { return m_pos; }

private:
    ByteFile& m_file;
    std::uint64_t m_pos;
    std::uint64_t m_end;
    bool m_failed = false;
};

// One chunk at `pos`: kNotPicture, kSkipped, or the thumbnail's larger side (0 without one).
int ReadEntry(ByteFile& file, std::uint64_t pos, CatalogEntry& entry)
{
    std::uint8_t head[8];
    if (!file.ReadAt(pos, head, sizeof head) || std::memcmp(head, "cate", 4) != 0)
        return kNotPicture;
    const std::uint32_t size = Get32(head + 4);
    // Added in 64 bits, since pos plus a size near 4 GB would wrap in 32.
    if (pos + 8 + std::uint64_t(size) > file.Length())
        return kNotPicture; // a chunk that leaves the file ends the catalog
    ChunkCursor in(file, pos + 8, pos + 8 + std::uint64_t(size));
    if (in.Read16() != 0)
        return kSkipped;
    const std::uint16_t nameLength = in.Read16();
    // A failed read of the first word gave 0 and passed the test above; it is caught here, as the
    // failure sticks.
    if (in.Failed() || nameLength > kMaxCatalogName)
        return kSkipped;
    std::string name(nameLength, '\0');
    if (!in.Read(name.data(), name.size()))
        return kSkipped;
    // The stored length may count a terminating zero; the name ends at the first one.
    name.resize(std::strlen(name.c_str()));
    name = UpperAscii(name);
    if (!IsPlainEntryName(name))
        return kSkipped;
    const std::uint16_t pathLength = in.Read16();
    // The last 4 of these 36 bytes are the thumbnail's length field, so Position() - 4 below is
    // where ReadCatalogThumbnail starts.
    in.Skip(std::uint64_t(pathLength) + 36);
    if (in.Failed())
        return kSkipped;
    entry.name = name;
    entry.chunkPos = static_cast<std::uint32_t>(pos);
    entry.chunkSize = size;
    entry.thumbPos = static_cast<std::uint32_t>(in.Position() - 4);
    // From here on the picture counts even without a usable thumbnail: 0 keeps the entry in the
    // list, whereas kSkipped would drop it.
    if (in.Read16() != 3 || in.Failed())
        return 0;
    std::uint8_t dib[12];
    if (!in.Read(dib, sizeof dib))
        return 0;
    const std::int64_t w = std::int32_t(Get32(dib + 4)), h = std::int32_t(Get32(dib + 8));
    if (w <= 0 || h <= 0 || w > pictures::kMaxSide || h > pictures::kMaxSide)
        return 0;
    return static_cast<int>(std::max(w, h));
}

} // namespace

Catalog ReadCatalog(ByteFile& file, CatalogProgress* progress)
{
    Catalog cat;
    std::uint8_t head[20];
    if (!file.ReadAt(0, head, sizeof head)) {
        cat.status = file.Length() == 0 ? CatalogStatus::Unreadable : CatalogStatus::UnknownFormat;
        return cat;
    }
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "CLCzcath", 8) != 0) {
        cat.status = CatalogStatus::UnknownFormat;
        return cat;
    }
    cat.status = CatalogStatus::Ok;
    cat.riffSize = Get32(head + 4);
    // The 20 bytes are the head just read, and the field at 16 is the length of what follows it;
    // 100 there puts the first chunk at 120.
    const std::uint64_t first = std::uint64_t(Get32(head + 16)) + 20;
    if (first > file.Length())
        return cat;
    cat.firstChunk = static_cast<std::uint32_t>(first);
    std::uint64_t pos = first;
    for (int counter = 0;;) {
        CatalogEntry entry;
        const int result = ReadEntry(file, pos, entry);
        if (result == kNotPicture)
            break;
        if (result != kSkipped) {
            cat.maxThumb = std::max(cat.maxThumb, result);
            cat.entries.push_back(std::move(entry));
            ++counter;
        }
        std::uint8_t size[4];
        file.ReadAt(pos + 4, size, 4); // read before: the chunk lies within the file
        // A chunk at 120 with size 300 is followed by one at 428.
        const std::uint64_t next = pos + 8 + Get32(size);
        // In 64 bits a chunk always advances; the RIFF size bounds the walk as the file does.
        if (next >= cat.riffSize || next + 8 > file.Length())
            break;
        pos = next;
        if (progress)
            progress->Advance(counter, kProgressRange);
    }
    return cat;
}

pictures::Bytes ReadPackedDibAt(ByteFile& file, std::uint64_t offset, std::uint64_t length)
{
    if (length < pictures::kCoreHeaderSize || length > pictures::kMaxDibBytes || offset > file.Length()
        || length > file.Length() - offset)
        return {};
    std::uint8_t head[40] = {};
    // A block shorter than 40 bytes can still hold a core header, so only what exists is read and
    // the rest stays zero.
    const std::size_t headBytes = std::size_t(std::min<std::uint64_t>(length, sizeof head));
    if (!file.ReadAt(offset, head, headBytes))
        return {};
    // A DIB written without its last rows' padding still lies wholly inside the block.
    const std::uint64_t size = pictures::CompletedDibSize(head, headBytes, length);
    if (size == 0)
        return {};
    // size may exceed length; the bytes the file lacks stay zero as padding.
    pictures::Bytes dib(std::size_t(size), 0);
    if (!file.ReadAt(offset, dib.data(), std::size_t(length)))
        return {};
    if (!pictures::CheckPackedDib(dib.data(), dib.size()))
        return {};
    return dib;
}

pictures::Bytes ReadCatalogThumbnail(ByteFile& file, const CatalogEntry& entry)
{
    std::uint8_t field[6];
    if (!file.ReadAt(entry.thumbPos, field, sizeof field))
        return {};
    const std::uint32_t lengthPlus2 = Get32(field);
    if (lengthPlus2 < 2 || Get16(field + 4) != 3)
        return {};
    const std::uint64_t dibPos = std::uint64_t(entry.thumbPos) + 6;
    const std::uint64_t chunkEnd = std::uint64_t(entry.chunkPos) + 8 + entry.chunkSize;
    // The stored value counts the 2-byte word after it as well: 1066 stands for a 1064-byte
    // bitmap, which starts 6 bytes after thumbPos.
    const std::uint64_t length = lengthPlus2 - 2u;
    if (dibPos + length > chunkEnd)
        return {};
    return ReadPackedDibAt(file, dibPos, length);
}

} // namespace sources
