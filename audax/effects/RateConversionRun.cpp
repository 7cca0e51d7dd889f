#include "effects/RateConversionRun.h"

#include "effects/RateConvert.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

struct Chunking {
    uint64_t inBytes; // C: input bytes of a full chunk, whole seconds and at least one block
    uint64_t outBytes; // O: output bytes of a full chunk
    uint64_t lastChunk; // Lc
};

Chunking Plan(const SampleFormat& from, uint32_t newRate, uint64_t dataBytes, size_t blockSize)
{
    const uint64_t second = uint64_t(from.FrameSize()) * from.rate;
    const uint64_t in = blockSize > second ? (blockSize + second - 1) / second * second : second;
    const uint64_t chunks = std::max<uint64_t>((dataBytes + in - 1) / in, 1);
    return {in, in / from.rate * newRate, chunks - 1};
}

// Gathers input bytes [from, to) of the sound.
void Gather(SoundBlocks& blocks, uint64_t from, uint64_t to, size_t blockSize, std::vector<uint8_t>& block,
    std::vector<uint8_t>& out)
{
    out.clear();
    for (uint64_t b = from / blockSize; b * blockSize < to; ++b) {
        const size_t valid = blocks.Read(b, block.data());
        const uint64_t start = std::max(from, b * blockSize) - b * blockSize;
        const uint64_t end = std::min<uint64_t>(to - b * blockSize, valid);
        if (end > start)
            out.insert(out.end(), block.begin() + std::ptrdiff_t(start), block.begin() + std::ptrdiff_t(end));
    }
}

// Writes `bytes` at output offset `at`. Each block keeps what lies outside the bytes written and
// never shrinks, except the sound's new last block (`cutAtEnd`), which ends where the bytes end.
void Scatter(SoundBlocks& blocks, uint64_t at, const uint8_t* bytes, uint64_t count, size_t blockSize, bool cutAtEnd,
    std::vector<uint8_t>& block, RateConversionResult* result)
{
    for (uint64_t written = 0; written < count;) {
        const uint64_t index = (at + written) / blockSize;
        const size_t offset = size_t((at + written) % blockSize);
        const size_t m = size_t(std::min<uint64_t>(count - written, blockSize - offset));
        size_t valid = blocks.Read(index, block.data());
        std::memcpy(block.data() + offset, bytes + written, m);
        written += m;
        const bool last = cutAtEnd && written == count;
        valid = last ? offset + m : std::max(valid, offset + m);
        blocks.Write(index, block.data(), valid);
        if (last)
            *result = {index, valid};
    }
}

} // namespace

bool RateConversionBuffers::Allocate(const SampleFormat& from, uint32_t newRate, size_t blockSize)
{
    const Chunking plan = Plan(from, newRate, 0, blockSize);
    // Far beyond what a 32-bit process can hold: refused before asking for it.
    constexpr uint64_t kLargest = 0x20000000;
    if (plan.inBytes > kLargest || plan.outBytes > kLargest)
        return false;
    try {
        m_block.resize(blockSize);
        m_in.reserve(size_t(plan.inBytes));
        m_out.resize(size_t(plan.outBytes) + from.FrameSize());
    } catch (const std::bad_alloc&) {
        m_block = {};
        m_in = {};
        m_out = {};
        return false;
    }
    return true;
}

RateConversionResult ConvertSampleRate(SoundBlocks& blocks, const SampleFormat& from, uint32_t newRate,
    uint64_t dataBytes, size_t blockSize, RateConversionBuffers* buffers)
{
    const Chunking plan = Plan(from, newRate, dataBytes, blockSize);
    const unsigned frameSize = from.FrameSize();
    const RateChunkFormat format {frameSize, from.channels, from.bytesPerSample};
    const bool up = newRate > from.rate;
    RateConversionBuffers own;
    if (!buffers) {
        buffers = &own;
        if (!own.Allocate(from, newRate, blockSize))
            throw std::bad_alloc();
    }
    std::vector<uint8_t>&block = buffers->m_block, &in = buffers->m_in, &out = buffers->m_out;
    RateConversionResult result;
    uint64_t outAt = 0;
    for (uint64_t k = 0; k <= plan.lastChunk; ++k) {
        const uint64_t c = up ? plan.lastChunk - k : k;
        const uint64_t start = c * plan.inBytes;
        Gather(blocks, start, std::min(start + plan.inBytes, dataBytes), blockSize, block, in);
        const uint64_t n = in.size() / frameSize;
        const uint64_t frames = up
            ? Upsample(out.data(), in.data(), n, from.rate, newRate, format)
            : Downsample(out.data(), in.data(), n, plan.outBytes / frameSize, from.rate, newRate, format);
        // A full chunk gives exactly O bytes, so chunk c's output starts at c x O.
        const uint64_t at = up ? c * plan.outBytes : outAt;
        Scatter(blocks, at, out.data(), frames * frameSize, blockSize, c == plan.lastChunk, block, &result);
        if (c == plan.lastChunk && frames == 0)
            result = {at / blockSize, size_t(at % blockSize)};
        outAt += frames * frameSize;
    }
    return result;
}
