#pragma once
// The decoder's input: a window of at most 65504 bytes over a file handle, read through the
// installed low-level functions, optionally limited to one
// segment of it (a TIFF tile), and a bit reader over the entropy-coded data.
#include <cstdint>
#include <cstdio>

#include "JpegIo.h"
#include "Platform.h"

namespace picfilt::jpeg {

class Source {
public:
    static constexpr std::size_t kWindow = 65504;

    explicit Source(int handle)
        : m_handle(handle)
        , m_window(kWindow)
    {
    }
    bool Ready() const { return bool(m_window); }

    // The next byte, or -1 at the end of the file or of the limit.
    int Byte()
    {
        if (m_next == m_end && !Refill())
            return -1;
        ++m_position;
        return *m_next++;
    }
    bool Seek(long offset)
    {
        if (!SeekTo(m_handle, offset))
            return false;
        m_position = offset;
        m_next = m_end = nullptr;
        return true;
    }
    bool Skip(long count)
    {
        while (count > 0) {
            if (m_next == m_end && !Refill())
                return false;
            long n = m_end - m_next < count ? long(m_end - m_next) : count;
            m_next += n;
            m_position += n;
            count -= n;
        }
        return true;
    }
    // Bytes beyond `limit` (an absolute offset) are not delivered; -1 lifts the limit.
    void Limit(long limit) { m_limit = limit; }

    // The byte source of a job over this window (`context` is the Source): position -1 reads on
    // after the last bytes delivered, any other seeks there first (-7 when it cannot); at most one
    // window's bytes come back. No bytes mean the end of the data.
    static int Read(void* context, std::uint8_t** buffer, int position, unsigned* count, short* ended)
    {
        Source& self = *static_cast<Source*>(context);
        *ended = 0;
        *buffer = self.m_window.As();
        if (position != -1 && !self.Seek(position))
            return -7;
        std::size_t want = *count < kWindow ? *count : kWindow;
        int got = JpegIO().read(self.m_handle, self.m_window.As(), unsigned(want));
        got = got < 0 ? 0 : got;
        *count = unsigned(got);
        if (got == 0)
            *ended = 1;
        return 0;
    }

private:
    bool Refill()
    {
        unsigned want = kWindow;
        if (m_limit >= 0) {
            if (m_position >= m_limit)
                return false;
            if (std::size_t(m_limit - m_position) < want)
                want = unsigned(m_limit - m_position);
        }
        std::uint8_t* buffer = nullptr;
        short ended = 0;
        if (Read(this, &buffer, -1, &want, &ended) < 0 || ended)
            return false;
        m_next = buffer;
        m_end = m_next + want;
        return want > 0;
    }

    int m_handle;
    GlobalBuffer m_window;
    const BYTE* m_next = nullptr;
    const BYTE* m_end = nullptr;
    long m_position = 0;
    long m_limit = -1;
};

// Entropy-coded bits, most significant first. A marker stops the bytes; from there on the reader
// supplies 0-bits, and consuming any of them marks a needed bit as missing.
class BitReader {
public:
    explicit BitReader(Source& source)
        : m_source(source)
    {
    }

    std::uint32_t Peek16()
    {
        if (m_count < 16)
            Fill();
        return m_acc >> 16;
    }
    void Consume(int n)
    {
        m_acc <<= n;
        m_count -= n;
        if (m_count < m_filler)
            m_missing = true;
    }
    int Bits(int n)
    {
        if (n == 0)
            return 0;
        if (m_count < n)
            Fill();
        int v = int(m_acc >> (32 - n));
        Consume(n);
        return v;
    }
    bool Missing() const { return m_missing; }

    // At a restart interval: drops the pad bits and takes one RSTn. False when none follows.
    bool Restart()
    {
        m_acc = 0;
        m_count = m_filler = 0;
        int marker = m_marker;
        m_marker = 0;
        if (!marker) {
            int b = m_source.Byte();
            while (b >= 0 && b != 0xFF)
                b = m_source.Byte();
            while (b == 0xFF)
                b = m_source.Byte();
            marker = b;
        }
        return marker >= 0xD0 && marker <= 0xD7;
    }

private:
    void Fill()
    {
        while (m_count <= 24) {
            int b = 0;
            if (!m_marker && !m_ended) {
                b = m_source.Byte();
                if (b == 0xFF) {
                    int next = m_source.Byte();
                    while (next == 0xFF)
                        next = m_source.Byte();
                    if (next != 0) {
                        m_marker = next < 0 ? 0 : next;
                        m_ended = next < 0;
                        b = -1;
                    }
                } else if (b < 0) {
                    m_ended = true;
                }
            }
            if (b < 0 || m_marker || m_ended) {
                b = 0;
                m_filler += 8;
            }
            m_acc |= std::uint32_t(b) << (24 - m_count);
            m_count += 8;
        }
    }

    Source& m_source;
    std::uint32_t m_acc = 0;
    int m_count = 0;
    int m_filler = 0;
    int m_marker = 0;
    bool m_ended = false;
    bool m_missing = false;
};

} // namespace picfilt::jpeg
