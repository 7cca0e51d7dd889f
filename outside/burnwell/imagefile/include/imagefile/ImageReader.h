#pragma once
// Reading a disc image file. Every size and offset the file gives is checked against the file's
// own length before it is used: a chunk that ends beyond the file, a table that runs past its form
// or an extent outside the "disc" form makes the file invalid, and nothing is allocated from a size
// that the file does not hold.
#include "imagefile/ImageFormat.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace imagefile {

// Bytes at offsets of a file. A short read is a failed read.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() = 0;
    virtual bool ReadAt(uint64_t offset, void* out, size_t count) = 0;
};

// A file opened for reading through the C run time.
class FileSource : public ByteSource {
public:
    // False when the file cannot be opened.
    bool Open(const std::string& path);
    uint64_t Size() override { return m_size; }
    bool ReadAt(uint64_t offset, void* out, size_t count) override;

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> m_file;
    uint64_t m_size = 0;
};

// Where a form lies: the chunk's first byte, its payload and the end of its data (pad excluded).
struct FormSpan {
    uint64_t chunk = 0;
    uint64_t payload = 0;
    uint64_t end = 0;
    uint32_t size = 0; // the chunk's size field
    // Where the next chunk starts: the end rounded up to even.
    uint64_t Next() const { return end + (end & 1); }
};

// Searches from `from`, chunk by chunk, for the RIFF form of `type`. False when none follows, when
// a chunk header is cut short or when a chunk ends beyond the source.
bool FindForm(ByteSource& source, uint64_t from, const char (&type)[4], FormSpan* span);

// The check a program makes before it hands a file on for recording: an "imag" form of at least
// kImageFormMinSize bytes whose header holds the mark and the text, followed by a "disc" and an
// "ofs " form, every chunk on the way within the file.
bool HasImageForms(ByteSource& source);

struct ImageTrack {
    TrackRecord record {};
    std::vector<Extent> extents;
};

// A whole image file, read and checked: the disc header and the track table agree, tracks ascend
// and do not overlap, each extent lies within its track and within the "disc" form.
class ImageReader {
public:
    // False with a reason when the file cannot be read or is not a valid image.
    bool Open(const std::string& path, std::string* error);
    // The same over a source the caller keeps alive while the reader is used.
    bool Open(ByteSource& source, std::string* error);

    const DiscHeader& Disc() const { return m_disc; }
    const std::vector<ImageTrack>& Tracks() const { return m_tracks; }

    // Reads `count` frames of track `index` (0-based) from absolute frame `frame`, each
    // record.sectorSize bytes, into `out`; frames no extent covers read as zeros. False for frames
    // outside the track's pregapStart..end or a failed read.
    bool ReadFrames(size_t index, uint32_t frame, uint32_t count, uint8_t* out);

private:
    bool ReadTable(const FormSpan& disc, const FormSpan& offsets, std::string* error);

    FileSource m_file;
    ByteSource* m_source = nullptr;
    uint64_t m_discChunk = 0;
    DiscHeader m_disc {};
    std::vector<ImageTrack> m_tracks;
};

} // namespace imagefile
