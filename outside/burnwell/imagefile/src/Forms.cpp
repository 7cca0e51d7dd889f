/*
 * Finds the RIFF forms of an image file by walking its chunks, reading through a ByteSource that a
 * disk file or a memory buffer can back. FileSource bounds each read by the length taken at Open.
 * HasImageForms chains FindForm so that the image, disc and offsets forms must follow one another
 * in that order, with other chunks allowed between them.
 */
#include "FileIo.h"
#include "imagefile/ImageReader.h"

#include <cstring>

namespace imagefile {

bool FileSource::Open(const std::string& path)
{
    m_file.reset(std::fopen(path.c_str(), "rb"));
    m_size = 0;
    if (!m_file || !LengthOf(m_file.get(), &m_size)) {
        m_file.reset();
        return false;
    }
    return true;
}

bool FileSource::ReadAt(uint64_t offset, void* out, size_t count)
{
    // Subtracting after the first test avoids offset + count, which could wrap.
    if (!m_file || offset > m_size || count > m_size - offset)
        return false;
    return SeekTo(m_file.get(), offset) && std::fread(out, 1, count, m_file.get()) == count;
}

bool FindForm(ByteSource& source, uint64_t from, const char (&type)[4], FormSpan* span)
{
    const uint64_t size = source.Size();
    uint64_t at = from;
    // Each step moves at least 8 bytes forward, so the walk ends within the file.
    while (at < size && size - at >= 8) {
        uint8_t header[12];
        if (!source.ReadAt(at, header, 8))
            return false;
        const uint32_t chunkSize = Le32(header + 4);
        // A 64-bit sum: size 0xFFFFFFF8 at offset 0 gives 0x100000000, beyond the file, where 32
        // bits would wrap to 0.
        const uint64_t end = at + 8 + chunkSize;
        if (end > size)
            return false;
        if (std::memcmp(header, "RIFF", 4) == 0 && chunkSize >= 4) {
            if (!source.ReadAt(at + 8, header + 8, 4))
                return false;
            if (std::memcmp(header + 8, type, 4) == 0) {
                *span = FormSpan {at, at + kPayloadOffset, end, chunkSize};
                return true;
            }
        }
        // Steps over the pad byte of an odd chunk: size 3 at offset 0 ends at 11, and the next
        // chunk starts at 12.
        at = end + (end & 1);
    }
    return false;
}

namespace {

bool IsHeaderGood(ByteSource& source, const FormSpan& form)
{
    if (form.size < kImageFormMinSize)
        return false;
    uint8_t header[kImageHeaderBytes];
    if (!source.ReadAt(form.payload, header, sizeof header))
        return false;
    return Le16(header + 2) == kImageHeaderMark
        && std::memcmp(header + 4, kImageHeaderText, sizeof kImageHeaderText) == 0;
}

} // namespace

bool HasImageForms(ByteSource& source)
{
    FormSpan image, disc, offsets;
    return FindForm(source, 0, kFormImage, &image) && IsHeaderGood(source, image)
        && FindForm(source, image.Next(), kFormDisc, &disc) && FindForm(source, disc.Next(), kFormOffsets, &offsets);
}

} // namespace imagefile
