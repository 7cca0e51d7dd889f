/*
 * Converts text between the ANSI code page and the big-endian UCS-2 of Joliet names and descriptor
 * fields, and writes and recognises the escape sequences that mark a Joliet descriptor. Encoding
 * takes a short path for pure ASCII and otherwise goes through ToUcs2. The descriptor's field
 * setter builds on the same encoder, while its getter decodes the bytes itself.
 */
#include "JolietRecords.h"

#include "../names/CodePage.h"

#include <algorithm>
#include <cstring>

namespace joliet {

namespace {

// Bytes 0x00-0x7F are the same characters in every ANSI code page, so a text of them alone needs
// no conversion call: most names are such.
bool IsAscii(const std::string& text)
{
    // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative and pass
    // for ASCII. Empty text counts as ASCII.
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string EncodeUcs2(const std::string& ansi, size_t maxBytes)
{
    std::string out;
    EncodeUcs2(ansi, maxBytes, out);
    return out;
}

void EncodeUcs2(const std::string& ansi, size_t maxBytes, std::string& out)
{
    // `out` must not be the same string as `ansi`, which would be emptied here before it is read.
    out.clear();
    if (IsAscii(ansi)) {
        // An odd limit rounds down to whole characters: 5 bytes hold 2.
        const size_t chars = std::min(ansi.size(), maxBytes / 2);
        out.resize(2 * chars);
        for (size_t i = 0; i < chars; ++i) {
            // The high byte comes first, so "A" becomes 00 41.
            out[2 * i] = 0;
            out[2 * i + 1] = ansi[i];
        }
        return;
    }
    const std::u16string wide = ToUcs2(ansi);
    out.reserve(std::min(2 * wide.size(), maxBytes));
    for (char16_t c : wide) {
        if (out.size() + 2 > maxBytes)
            break;
        out.push_back(char(c >> 8));
        out.push_back(char(c & 0xFF));
    }
}

// Gives the size EncodeUcs2 would produce without building the text. Both have to keep the same
// limit rule, or computed sizes and written bytes would differ.
size_t Ucs2Bytes(const std::string& ansi, size_t maxBytes)
{
    const size_t chars = IsAscii(ansi) ? ansi.size() : ToUcs2(ansi).size();
    return 2 * std::min(chars, maxBytes / 2);
}

std::string DecodeUcs2(const std::string& bytes, bool* lossless)
{
    std::u16string wide;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const char16_t hi = uint8_t(bytes[i]);
        // A lone last byte counts as a high byte with a low byte of 0.
        const char16_t lo = i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) : 0;
        const char16_t c = char16_t(hi << 8 | lo);
        if (c == 0)
            break;
        wide.push_back(c);
    }
    return FromUcs2(wide, lossless);
}

std::string FormatIsoSupplimentVd::GetUcs2Field(size_t offset, size_t width) const
{
    std::u16string wide;
    for (size_t i = 0; i + 1 < width; i += 2)
        wide.push_back(char16_t(m_buf[offset + i] << 8 | m_buf[offset + i + 1]));
    // Blanks that fill the field go first; blanks of the text itself, before its terminator, stay.
    while (!wide.empty() && wide.back() == u' ')
        wide.pop_back();
    // Also cuts off the fill that SetUcs2Field writes after the terminator: its 0x20 bytes read in
    // pairs as U+2020, not as blanks.
    const size_t nul = wide.find(u'\0');
    if (nul != std::u16string::npos)
        wide.erase(nul);
    return FromUcs2(wide);
}

void FormatIsoSupplimentVd::SetUcs2Field(const std::string& text, size_t offset, size_t width)
{
    // An odd width is rounded down, so a field of 37 bytes takes 18 characters and its last byte
    // is filled below.
    const std::string bytes = EncodeUcs2(text, width / 2 * 2);
    std::memcpy(m_buf + offset, bytes.data(), bytes.size());
    size_t used = bytes.size();
    if (used + 2 <= width) {
        m_buf[offset + used] = 0;
        m_buf[offset + used + 1] = 0;
        used += 2;
    }
    // "AB" in 8 bytes becomes 00 41 00 42 00 00 20 20. Text that fills the field has no
    // terminator.
    std::memset(m_buf + offset + used, 0x20, width - used);
}

bool GetJolietVd(const uint8_t* sector, volbuild::CDIsoSupplimentVd& out)
{
    // The formatter only reads the sector it is laid over.
    const FormatIsoSupplimentVd format(const_cast<uint8_t*>(sector));
    // On false, `out` is left untouched.
    if (!format.IsValid())
        return false;
    format.SetVd(out);
    return true;
}

void SetJolietEscapes(volbuild::CDIsoPrimaryVd& vd)
{
    std::memset(vd.escapes, 0, sizeof vd.escapes);
    // "%/E", the Joliet mark for UCS-2 level 3; the rest of the field stays zero.
    vd.escapes[0] = 0x25;
    vd.escapes[1] = 0x2F;
    vd.escapes[2] = 0x45;
}

bool HasJolietEscapes(const uint8_t* sector)
{
    // The escape sequences start at byte 88 of the descriptor. Levels 1, 2 and 3 are accepted
    // ("@", "C" and "E"), although SetJolietEscapes writes only the last.
    const uint8_t* e = sector + 88;
    return e[0] == 0x25 && e[1] == 0x2F && (e[2] == 0x40 || e[2] == 0x43 || e[2] == 0x45);
}

} // namespace joliet
