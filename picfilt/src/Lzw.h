#pragma once
// The variable-length LZW code of GIF images (GIF89a appendix F): a decoder over the file's data
// sub-blocks and an encoder that writes them.
#include <cstdint>

#include "Io.h"
#include "Platform.h"

namespace picfilt {

class LzwDecoder {
public:
    LzwDecoder(FileReader& in, int minimumCodeSize);
    bool Ready() const { return bool(m_tables); }
    void Reset();
    // Reads count pixels; stops at the first error, which Error() then holds (-12 or -23).
    void ReadPixels(BYTE* out, int count);
    int Error() const { return m_error; }

private:
    int NextCode();
    BYTE NextPixel();
    void SkipRest();

    FileReader& m_in;
    int m_minimum;
    int m_size = 0, m_clear = 0, m_end = 0, m_free = 0, m_limit = 0;
    GlobalBuffer m_tables; // prefix (4096 WORD), suffix (4096), stack (4097)
    std::uint16_t* m_prefix = nullptr;
    BYTE* m_suffix = nullptr;
    BYTE* m_stack = nullptr;
    int m_top = 0;
    int m_previous = 0;
    BYTE m_first = 0;
    bool m_started = false;
    bool m_ended = false;
    int m_error = 0;
    std::uint32_t m_bits = 0; // bits not yet used, least significant first
    int m_count = 0;
    int m_blockLeft = 0; // bytes of the current sub-block not yet taken
    int m_blockPos = 0;
    bool m_truncated = false; // the file ended inside the current sub-block
    BYTE m_block[255];
};

// Emits the codes into sub-blocks through `put`, which receives each finished block.
class LzwEncoder {
public:
    using BlockSink = void (*)(void* context, const BYTE* block, int length);
    LzwEncoder(BlockSink sink, void* context);
    bool Ready() const { return bool(m_tables); }
    void Start(int initialSize);
    void PutPixels(const BYTE* pixels, int count);
    void Finish();

private:
    void Emit(int code);
    void ClearTable();

    BlockSink m_sink;
    void* m_context;
    GlobalBuffer m_tables;
    std::uint16_t* m_code = nullptr;
    std::uint16_t* m_prefixOf = nullptr;
    BYTE* m_pixelOf = nullptr;
    int m_initial = 0, m_size = 0, m_largest = 0, m_clear = 0, m_end = 0, m_free = 0;
    int m_prefix = 0;
    bool m_firstPixel = true;
    std::uint32_t m_accumulator = 0;
    int m_bitCount = 0;
    BYTE m_block[256];
    int m_blockUsed = 0;
};

} // namespace picfilt
