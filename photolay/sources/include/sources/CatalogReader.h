#pragma once
// Reads a .CLC catalog: a RIFF form "CLCz" with a "cath" header chunk and one "cate" chunk a
// picture (name, source path, sizes, and a packed DIB as its thumbnail). The reader trusts no
// field: a chunk that leaves the file ends the catalog, an entry whose name is damaged or could
// lead out of the image folder is skipped, and a damaged thumbnail is no thumbnail.
#include "pictures/PackedDib.h"
#include "sources/ByteFile.h"

#include <string>
#include <vector>

namespace sources {

struct CatalogEntry {
    std::string name; // upper-cased
    std::uint32_t chunkPos = 0; // offset of the chunk's "cate"
    std::uint32_t thumbPos = 0; // offset of the field holding the DIB length + 2
    std::uint32_t chunkSize = 0;
};

enum class CatalogStatus { Ok, Unreadable, UnknownFormat };

struct Catalog {
    CatalogStatus status = CatalogStatus::Unreadable;
    std::uint32_t riffSize = 0;
    std::uint32_t firstChunk = 0;
    int maxThumb = 0; // the largest side among the thumbnails
    std::vector<CatalogEntry> entries;
};

// Called as the chunks are read: position out of range (102).
class CatalogProgress {
public:
    virtual ~CatalogProgress() = default;
    virtual void Advance(int position, int range) = 0;
};

// Names longer than this are damaged.
constexpr std::size_t kMaxCatalogName = 256;

Catalog ReadCatalog(ByteFile& file, CatalogProgress* progress = nullptr);

// The entry's thumbnail, checked and lengthened to whole padded rows; empty when it has none or it
// is damaged.
pictures::Bytes ReadCatalogThumbnail(ByteFile& file, const CatalogEntry& entry);

// A packed DIB of `length` bytes at `offset`, lengthened by the row padding a writer may have left
// off its last rows (at most 3 bytes a row); empty when it is damaged or leaves the file.
pictures::Bytes ReadPackedDibAt(ByteFile& file, std::uint64_t offset, std::uint64_t length);

} // namespace sources
