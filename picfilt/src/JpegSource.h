#pragma once
// The decoder's input: the window over the job's byte source, optionally limited to one segment
// (a TIFF tile); the file source over the installed low-level functions; and a bit reader over the
// entropy-coded data.
#include <cstdint>
#include <cstdio>

#include "JpegIo.h"
#include "JpegJob.h"
#include "Platform.h"

namespace picfilt::jpeg {

// The decoder's side of its byte source (the I/O window): the buffer the source last returned, its
// stream offset and the bytes left in it. A position inside the window is served from it, one at
// most 512 bytes past its end is reached by reading on, any other is asked of the source.
class Source {
public:
    static constexpr unsigned kReadAhead = 131072;

    Source(ReadSource read, void* context)
        : m_read(read)
        , m_context(context)
    {
    }

    // The next byte, or -1 at the end of the data, of the limit, or after a failed transfer.
    int Byte()
    {
        if (m_next == m_end && !Refill())
            return -1;
        ++m_position;
        return *m_next++;
    }
    bool Seek(long offset)
    {
        if (offset < 0)
            return false;
        const long start = m_position - long(m_next - m_begin), end = m_position + long(m_end - m_next);
        if (m_begin && offset >= start && offset <= end) {
            m_next = m_begin + (offset - start);
            m_position = offset;
            return true;
        }
        if (m_begin && offset > end && offset - end <= 512 && m_seekTo < 0) {
            m_next = m_end;
            m_position = end;
            return Skip(offset - end);
        }
        m_position = offset;
        m_seekTo = offset;
        m_begin = m_next = m_end = nullptr;
        m_ended = false;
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
    long Position() const { return m_position; }
    // Bytes beyond `limit` (an absolute offset) are not delivered; -1 lifts the limit.
    void Limit(long limit) { m_limit = limit; }
    // The source's own failure (a failed seek, or -34 for a buffer it did not give), or 0.
    int Error() const { return m_error; }

private:
    bool Refill()
    {
        if (m_ended || m_error)
            return false;
        unsigned want = kReadAhead;
        if (m_limit >= 0) {
            if (m_position >= m_limit)
                return false;
            if (std::uint64_t(m_limit - m_position) < want)
                want = unsigned(m_limit - m_position);
        }
        std::uint8_t* buffer = nullptr;
        short ended = 0;
        int r = m_read(m_context, &buffer, m_seekTo >= 0 ? int(m_seekTo) : -1, &want, &ended);
        m_seekTo = -1;
        if (r < 0) {
            m_error = r;
            return false;
        }
        if (want == 0) {
            m_ended = true; // a source that delivers nothing has no more
            return false;
        }
        if (!buffer) {
            m_error = -34;
            return false;
        }
        if (m_limit >= 0 && std::uint64_t(m_limit - m_position) < want)
            want = unsigned(m_limit - m_position);
        m_ended = ended != 0;
        m_begin = m_next = buffer;
        m_end = m_next + want;
        return true;
    }

    ReadSource m_read;
    void* m_context;
    const BYTE* m_begin = nullptr;
    const BYTE* m_next = nullptr;
    const BYTE* m_end = nullptr;
    long m_position = 0;
    long m_seekTo = 0;
    long m_limit = -1;
    bool m_ended = false;
    int m_error = 0;
};

// The byte source of a file read through the installed low-level functions, into a buffer of
// 65504 bytes: position -1 reads on, any other seeks there first (-7 when it cannot).
class FileSource {
public:
    static constexpr unsigned kBuffer = 65504;

    explicit FileSource(int handle)
        : m_handle(handle)
        , m_buffer(kBuffer)
    {
    }
    bool Ready() const { return bool(m_buffer); }

    static int Read(void* context, std::uint8_t** buffer, int position, unsigned* count, short* ended)
    {
        FileSource& self = *static_cast<FileSource*>(context);
        *ended = 0;
        *buffer = self.m_buffer.As();
        if (position != -1 && !SeekTo(self.m_handle, position))
            return -7;
        unsigned want = *count < kBuffer ? *count : kBuffer;
        int got = JpegIO().read(self.m_handle, self.m_buffer.As(), want);
        got = got < 0 ? 0 : got;
        *count = unsigned(got);
        if (got == 0)
            *ended = 1;
        return 0;
    }

private:
    int m_handle;
    GlobalBuffer m_buffer;
};

// Entropy-coded bits, most significant first. A marker stops the bytes; from there on the reader
// supplies 0-bits, and consuming any of them marks a needed bit as missing.
class BitReader {
public:
    explicit BitReader(Source& source)
        : m_source(&source)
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
            int b = m_source->Byte();
            while (b >= 0 && b != 0xFF)
                b = m_source->Byte();
            while (b == 0xFF)
                b = m_source->Byte();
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
                b = m_source->Byte();
                if (b == 0xFF) {
                    int next = m_source->Byte();
                    while (next == 0xFF)
                        next = m_source->Byte();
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

    Source* m_source;
    std::uint32_t m_acc = 0;
    int m_count = 0;
    int m_filler = 0;
    int m_marker = 0;
    bool m_ended = false;
    bool m_missing = false;
};

} // namespace picfilt::jpeg
