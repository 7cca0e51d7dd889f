/*
 * Builds catalogs and packed bitmaps byte by byte in strings, so that a test knows what its fields
 * hold. WriteCatalog puts a header of fixed size first and then one cate chunk per entry. An
 * override replaces the number written in a field but leaves the bytes it describes alone, which
 * is how a damaged catalog is made.
 */
#include "CatalogWriter.h"

namespace {

// Low byte first: 0x1234 is stored as 34 12.
void Put16(std::string& s, std::uint32_t v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

} // namespace

std::string TestDib24(int w, int h, int seed, bool trimLastRow)
{
    std::string d;
    // Rows are rounded up to four bytes: 7 pixels take 21 bytes, so the stride is 24.
    const int stride = (w * 3 + 3) & ~3;
    Put32(d, 40);
    Put32(d, std::uint32_t(w));
    Put32(d, std::uint32_t(h));
    Put16(d, 1);
    Put16(d, 24);
    Put32(d, 0);
    Put32(d, std::uint32_t(stride * h));
    for (int i = 0; i < 4; ++i)
        Put32(d, 0);
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            row += char(x);
            row += char(y);
            row += char(seed);
        }
        // Rows are stored bottom up, so the last one written is the top row.
        if (!(trimLastRow && y == h - 1))
            row.resize(std::size_t(stride), '\0');
        d += row;
    }
    return d;
}

std::string WriteCatalog(const std::vector<TestEntry>& entries)
{
    std::string header(1006, '\0');
    header[0] = 88;
    header[2] = 88;
    // The 20 taken off is what precedes this header in the file: RIFF, the size, CLCzcath and the
    // header length.
    header[60 - 20] = char(128);
    header[190 - 20] = 26;
    header[192 - 20] = 32;
    header[290 - 20] = 15;
    std::string body;
    for (const TestEntry& e : entries) {
        // The name gets at least one zero and an even length: 4 or 5 characters both take 6 bytes.
        const std::uint32_t n = std::uint32_t(e.name.size() + 2) & ~1u;
        std::string data;
        Put16(data, e.flag);
        Put16(data, e.nameLengthOverride >= 0 ? std::uint32_t(e.nameLengthOverride) : n);
        std::string name = e.name;
        name.resize(n, '\0');
        data += name;
        Put16(data, 12);
        data += std::string("D:\\VELTRIX\\") + '\0';
        Put32(data, 788480);
        Put16(data, 0x6000);
        Put16(data, 0x5A21);
        Put32(data, 0);
        Put32(data, 0);
        Put32(data, 24);
        const bool thumb = !e.dib.empty();
        // Just the low byte of the width and height is copied, so thumbnails must stay below 256
        // pixels each way.
        Put32(data, thumb ? std::uint32_t(std::uint8_t(e.dib[4])) : 0);
        Put32(data, thumb ? std::uint32_t(std::uint8_t(e.dib[8])) : 0);
        Put32(data, thumb ? 24 : 0);
        // The extra 2 counts the 16-bit value written between this length and the DIB.
        Put32(data, e.dibLengthOverride >= 0 ? std::uint32_t(e.dibLengthOverride) : std::uint32_t(e.dib.size() + 2));
        Put16(data, thumb ? 3 : 0);
        data += e.dib;
        body += "cate";
        Put32(body, e.sizeOverride >= 0 ? std::uint32_t(e.sizeOverride) : std::uint32_t(data.size()));
        body += data;
    }
    std::string file = "RIFF";
    Put32(file, std::uint32_t(4 + 8 + header.size() + body.size()));
    file += "CLCzcath";
    Put32(file, 1006);
    return file + header + body;
}
