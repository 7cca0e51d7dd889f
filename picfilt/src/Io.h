#pragma once
// The readers' one file reader (bounds-checked, with a sticky "ended" state) and the writers' one
// output: the client's stream or a file stream of the writer's own, behind a buffer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "picfilt/Image.h"

namespace picfilt {

class FileReader {
public:
    explicit FileReader(std::FILE* file)
        : m_file(file)
    {
    }

    // Reads exactly `count` bytes or marks the reader ended.
    bool Read(void* to, std::size_t count)
    {
        if (m_ended)
            return false;
        if (count && std::fread(to, 1, count, m_file) != count)
            m_ended = true;
        return !m_ended;
    }
    // Up to `count` bytes; fewer mark the reader ended. Answers how many came.
    std::size_t ReadSome(void* to, std::size_t count)
    {
        if (m_ended)
            return 0;
        std::size_t got = count ? std::fread(to, 1, count, m_file) : 0;
        if (got != count)
            m_ended = true;
        return got;
    }
    // The next byte, or -1 at the end.
    int Byte()
    {
        if (m_ended)
            return -1;
        int c = std::fgetc(m_file);
        if (c == EOF)
            m_ended = true;
        return c;
    }
    unsigned U16()
    {
        BYTE b[2] = {};
        Read(b, 2);
        return unsigned(b[0] | b[1] << 8);
    }
    bool Skip(long count) { return Seek(Tell() + count); }
    bool Seek(long offset)
    {
        if (offset < 0 || std::fseek(m_file, offset, SEEK_SET) != 0)
            m_ended = true;
        return !m_ended;
    }
    long Tell() const { return std::ftell(m_file); }
    long Size() const
    {
        long here = std::ftell(m_file);
        std::fseek(m_file, 0, SEEK_END);
        long size = std::ftell(m_file);
        std::fseek(m_file, here, SEEK_SET);
        return size;
    }
    // Bytes from here to the end of the file.
    long Left() const { return Size() - Tell(); }
    bool Ended() const { return m_ended; }

private:
    std::FILE* m_file;
    bool m_ended = false;
};

// Whether `need` bytes of picture data can still follow in the file. A reader asks before Create,
// so that a short file cannot claim a huge picture. A row too wide for Image's 16-bit stride passes
// here: Create refuses it, and the reader answers -5.
inline bool DataCanFollow(const FileReader& in, unsigned bits, unsigned width, std::uint64_t need)
{
    bool strideFits = ((std::uint64_t(bits) * width + 7) / 8 + 3) / 4 * 4 <= 0xFFFF;
    return !strideFits || need <= std::uint64_t(in.Left());
}

inline unsigned Le16(const BYTE* p)
{
    return unsigned(p[0] | p[1] << 8);
}
inline std::uint32_t Le32(const BYTE* p)
{
    return std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24);
}

// Where a writer's bytes go. With no client stream it makes FileStream on the path; Finish() then
// answers -8 when any byte failed to reach the file.
template<class FileStream> class Output {
public:
    Output(const char* path, tStreamAble* client)
    {
        if (client) {
            m_stream = client;
            return;
        }
        m_own = new (std::nothrow) FileStream(path);
        if (m_own && !m_own->IsOpen()) {
            delete m_own;
            m_own = nullptr;
        }
        m_stream = m_own;
    }
    ~Output() { delete m_own; }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    bool Ready() const { return m_stream != nullptr; }
    // The stream the bytes reach: the client's or the writer's own file.
    tStreamAble* Stream() const { return m_stream; }

    void Bytes(const void* data, std::size_t count)
    {
        auto* from = static_cast<const BYTE*>(data);
        while (count) {
            std::size_t n = count < sizeof m_buffer - m_used ? count : sizeof m_buffer - m_used;
            std::memcpy(m_buffer + m_used, from, n);
            m_used += n;
            from += n;
            count -= n;
            if (m_used == sizeof m_buffer)
                Flush();
        }
    }
    void Byte(int b)
    {
        m_buffer[m_used++] = BYTE(b);
        if (m_used == sizeof m_buffer)
            Flush();
    }
    void U16(unsigned v)
    {
        Byte(int(v & 255));
        Byte(int(v >> 8 & 255));
    }
    void U32(std::uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Zeros(std::size_t count)
    {
        while (count--)
            Byte(0);
    }

    // Hands the last bytes over and closes the writer's own file: 0, or -8 when output failed.
    int Finish()
    {
        Flush();
        if (!m_own)
            return 0;
        bool ok = m_own->Finish();
        delete m_own;
        m_own = nullptr;
        m_stream = nullptr;
        return ok ? 0 : -8;
    }

private:
    void Flush()
    {
        if (m_used && m_stream)
            m_stream->Write(m_buffer, int(m_used));
        m_used = 0;
    }

    tStreamAble* m_stream = nullptr;
    FileStream* m_own = nullptr;
    BYTE m_buffer[8192];
    std::size_t m_used = 0;
};

} // namespace picfilt
