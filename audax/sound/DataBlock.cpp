/*
 * Gives each block its own buffer and keeps the valid length in step with what is copied. Copy
 * construction allocates, while assignment and CopyTail write into the buffer already there, so
 * their callers must provide enough room.
 */
#include "sound/DataBlock.h"

#include "sound/GlobalMemory.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(CDataBlock, CObject)

namespace {

uint8_t* AllocateBuffer(unsigned size)
{
    // A zero-sized block still owns a buffer, so that every block with a capacity has one.
    auto* buffer = static_cast<uint8_t*>(GlobalAllocLock(size ? size : 1));
    if (!buffer)
        AfxThrowMemoryException();
    return buffer;
}

} // namespace

CDataBlock::CDataBlock(const CDataBlock& source)
    : CObject()
    , index(source.index)
    , format(source.format)
    , length(source.length)
    , capacity(source.capacity)
{
    buffer = AllocateBuffer(capacity);
    // Only valid bytes are copied; the rest of the new buffer stays zero from the allocation.
    std::memcpy(buffer, source.buffer, std::min(length, capacity));
}

CDataBlock::CDataBlock(unsigned index, const CBlockFormat& format, unsigned size, const void* source)
    : index(index)
    , format(format)
    , length(size)
    , capacity(size)
{
    buffer = AllocateBuffer(size);
    if (source)
        std::memcpy(buffer, source, size);
}

CDataBlock::~CDataBlock()
{
    // A default-constructed block has a null buffer, which the release function ignores.
    GlobalUnlockFree(buffer);
}

CDataBlock& CDataBlock::operator=(const CDataBlock& source)
{
    if (&source == this)
        return *this;
    // Needs the old length, so it runs before the fields are replaced: going from 100 bytes to 60
    // silences bytes 60 to 99.
    if (length > source.length)
        std::memset(buffer + source.length, SilenceByte(format.bytesPerSample), length - source.length);
    index = source.index;
    format = source.format;
    length = source.length;
    capacity = source.capacity;
    std::memcpy(buffer, source.buffer, source.length);
    return *this;
}

CDataBlock& CDataBlock::CopyTail(const CDataBlock& source)
{
    index = source.index;
    format = source.format;
    // With 40 bytes here and 100 in the source, bytes 40 to 99 are copied and the length becomes
    // 100.
    if (length < source.length) {
        std::memcpy(buffer + length, source.buffer + length, source.length - length);
        length = source.length;
    }
    return *this;
}

void CDataBlock::SilenceFrom(unsigned from)
{
    if (buffer && from < capacity)
        std::memset(buffer + from, SilenceByte(format.bytesPerSample), capacity - from);
}
