// LZW for GIF: decoding never follows a code beyond the table and never reads past the data it has;
// encoding uses the open-addressing hash of 5003 slots.
#include "Lzw.h"

#include <cstring>

namespace picfilt {

namespace {
// Converts between pixels and GIF's variable-width codes, in both directions. On decoding,
// ReadPixels asks NextPixel for one pixel at a time; NextPixel takes a code from NextCode, unwinds
// its string onto a stack and serves later calls from there. On encoding, Start, then PutPixels
// any number of times, then Finish must run in that order, and Emit packs the codes into
// sub-blocks for the sink. Each class carves its tables out of one allocation, and the encoder
// uses them unchecked, so Ready() must hold before Start.
constexpr int kCodes = 4096;
constexpr int kHash = 5003;
} // namespace

LzwDecoder::LzwDecoder(FileReader& in, int minimumCodeSize)
    : m_in(in)
    , m_minimum(minimumCodeSize)
{
    // The 16-bit prefixes come first so that they are aligned. The stack has one byte more than
    // there are codes.
    if (m_tables.Allocate(kCodes * 2 + kCodes + kCodes + 1)) {
        m_prefix = m_tables.As<std::uint16_t>();
        m_suffix = m_tables.As() + kCodes * 2;
        m_stack = m_suffix + kCodes;
    }
    Reset();
}

void LzwDecoder::Reset()
{
    m_size = m_minimum + 1;
    m_clear = 1 << m_minimum;
    m_end = m_clear + 1;
    m_free = m_clear + 2;
    m_limit = 2 * m_clear;
    m_top = 0;
    m_started = false;
    m_ended = false;
    m_bits = 0;
    m_count = 0;
    m_blockLeft = 0;
    m_blockPos = 0;
    m_truncated = false;
    m_error = 0;
    // The constructor calls Reset even when the allocation failed, so the table may be missing
    // here.
    if (m_suffix)
        for (int i = 0; i < m_clear && i < kCodes; ++i)
            m_suffix[i] = BYTE(i);
}

int LzwDecoder::NextCode()
{
    // Refill byte by byte, across as many sub-blocks as it takes (a sub-block may hold one byte);
    // each sub-block is read at once, and a short one still yields the bytes it has.
    while (m_count < m_size) {
        // Running out of data looks like an end code to the caller; m_ended tells the two apart.
        if (m_ended)
            return m_end;
        if (m_blockLeft == 0) {
            if (m_truncated) {
                m_ended = true;
                return m_end;
            }
            int n = m_in.Byte();
            if (n <= 0) {
                m_ended = true;
                return m_end;
            }
            m_blockLeft = int(m_in.ReadSome(m_block, std::size_t(n)));
            m_truncated = m_blockLeft < n;
            m_blockPos = 0;
            continue;
        }
        --m_blockLeft;
        m_bits |= std::uint32_t(m_block[m_blockPos++]) << m_count;
        m_count += 8;
    }
    // Codes start at the low bits: with 3-bit codes the byte 0x8C yields 4, then 1, and its top
    // two bits begin the next code.
    int code = int(m_bits & ((1u << m_size) - 1));
    m_bits >>= m_size;
    m_count -= m_size;
    return code;
}

void LzwDecoder::SkipRest()
{
    // The current sub-block was already read whole, so the file stands at the next length byte and
    // dropping the buffer is enough.
    m_blockLeft = 0;
    if (m_truncated)
        return;
    for (;;) {
        int n = m_in.Byte();
        if (n <= 0)
            break;
        if (!m_in.Skip(n))
            break;
    }
}

BYTE LzwDecoder::NextPixel()
{
    if (m_top > 0)
        return m_stack[--m_top];
    // The first call acts as if a clear code had been read, so a stream without one still starts
    // with a fresh table.
    int code = m_started ? NextCode() : m_clear;
    m_started = true;
    if (code == m_clear) {
        m_size = m_minimum + 1;
        m_limit = 2 * m_clear;
        m_free = m_clear + 2;
        m_top = 0;
        do
            code = NextCode();
        while (code == m_clear);
        if (code == m_end && m_ended) {
            m_error = -12;
            return 0;
        }
        // Right after a clear only a plain pixel value is valid, as there is no earlier string to
        // extend.
        if (code > m_clear) {
            m_error = -23;
            return 0;
        }
        m_previous = code;
        m_first = BYTE(code);
        return m_first;
    }
    if (code == m_end) {
        if (!m_ended)
            SkipRest();
        m_ended = true;
        m_error = -12;
        return 0;
    }
    int current = code;
    if (code > m_free || (code == m_free && m_free >= kCodes)) {
        m_error = -23;
        return 0;
    }
    // The code names the very entry this step is about to add: the previous string plus its own
    // first pixel. With previous pixel 1 and code 6 still free, the output is 1, 1.
    if (code == m_free) {
        m_stack[m_top++] = m_first;
        current = m_previous;
    }
    // The chain runs from the last pixel to the first, so the stack reverses it; the root is
    // returned directly and the rest follows on later calls.
    while (current >= m_clear) {
        m_stack[m_top++] = m_suffix[current];
        current = m_prefix[current];
    }
    m_first = BYTE(current);
    // A full table stays as it is until the next clear code, and codes remain 12 bits wide.
    if (m_free < kCodes) {
        m_prefix[m_free] = std::uint16_t(m_previous);
        m_suffix[m_free] = m_first;
        ++m_free;
        if (m_free >= m_limit && m_size < 12) {
            ++m_size;
            m_limit *= 2;
        }
    }
    m_previous = code;
    return m_first;
}

void LzwDecoder::ReadPixels(BYTE* out, int count)
{
    if (!m_stack) {
        m_error = -5;
        return;
    }
    // The failing pixel is stored as 0 and those after it are left untouched. The error persists,
    // so later calls read nothing until Reset.
    for (int i = 0; i < count && m_error == 0; ++i)
        out[i] = NextPixel();
}

LzwEncoder::LzwEncoder(BlockSink sink, void* context)
    : m_sink(sink)
    , m_context(context)
{
    if (m_tables.Allocate(kHash * 5)) {
        m_code = m_tables.As<std::uint16_t>();
        m_prefixOf = m_code + kHash;
        m_pixelOf = m_tables.As() + kHash * 4;
    }
}

void LzwEncoder::ClearTable()
{
    std::memset(m_code, 0, kHash * sizeof *m_code);
}

void LzwEncoder::Start(int initialSize)
{
    // initialSize counts the additional bit for the clear and end codes: 9 gives clear 256, end
    // 257 and first free code 258.
    m_initial = initialSize;
    m_size = initialSize;
    m_largest = (1 << m_size) - 1;
    m_clear = 1 << (initialSize - 1);
    m_end = m_clear + 1;
    m_free = m_clear + 2;
    ClearTable();
    m_accumulator = 0;
    m_bitCount = 0;
    m_blockUsed = 0;
    m_firstPixel = true;
    Emit(m_clear);
}

void LzwEncoder::Emit(int code)
{
    m_accumulator |= std::uint32_t(code) << m_bitCount;
    m_bitCount += m_size;
    while (m_bitCount >= 8) {
        m_block[1 + m_blockUsed++] = BYTE(m_accumulator);
        m_accumulator >>= 8;
        m_bitCount -= 8;
        if (m_blockUsed == 255) {
            m_block[0] = 255;
            m_sink(m_context, m_block, 256);
            m_blockUsed = 0;
        }
    }
    // The clear code itself still goes out at the old width; only the codes after it are narrow
    // again.
    if (code == m_clear) {
        m_size = m_initial;
        m_largest = (1 << m_size) - 1;
    } else if (m_free > m_largest && m_size < 12) {
        ++m_size;
        m_largest = m_size == 12 ? 4096 : (1 << m_size) - 1;
    }
}

void LzwEncoder::PutPixels(const BYTE* pixels, int count)
{
    for (int i = 0; i < count; ++i) {
        int c = pixels[i];
        if (m_firstPixel) {
            m_firstPixel = false;
            m_prefix = c;
            continue;
        }
        // At most 255 x 16 + 4095 = 8175, so one subtraction brings it into the table.
        int h = (c << 4) + m_prefix;
        if (h >= kHash)
            h -= kHash;
        bool found = false;
        if (m_code[h]) {
            // 5003 is prime, so any step from 1 to 5002 visits every slot, and the search meets an
            // empty one because the codes never fill the table. A slot value of 0 means empty,
            // since stored codes start above m_end.
            int step = h == 0 ? 1 : kHash - h;
            for (;;) {
                if (m_prefixOf[h] == m_prefix && m_pixelOf[h] == c) {
                    found = true;
                    break;
                }
                h -= step;
                if (h < 0)
                    h += kHash;
                if (!m_code[h])
                    break;
            }
        }
        if (found) {
            m_prefix = m_code[h];
            continue;
        }
        Emit(m_prefix);
        // The new pair is not stored, since the table it belongs to is being dropped; c simply
        // starts the next string.
        if (m_free > 4095) {
            ClearTable();
            m_free = m_clear + 2;
            Emit(m_clear);
        } else {
            m_code[h] = std::uint16_t(m_free++);
            m_prefixOf[h] = std::uint16_t(m_prefix);
            m_pixelOf[h] = BYTE(c);
        }
        m_prefix = c;
    }
}

void LzwEncoder::Finish()
{
    if (!m_firstPixel)
        Emit(m_prefix);
    Emit(m_end);
    // The last byte is padded with zero bits. The zero-length block that closes GIF data is not
    // written here.
    if (m_bitCount > 0)
        m_block[1 + m_blockUsed++] = BYTE(m_accumulator);
    if (m_blockUsed) {
        m_block[0] = BYTE(m_blockUsed);
        m_sink(m_context, m_block, m_blockUsed + 1);
        m_blockUsed = 0;
    }
}

} // namespace picfilt
