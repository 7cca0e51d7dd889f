/*
 * Formats and parses the 2048-byte volume descriptors of ISO 9660. LayDescriptor puts the fields
 * in order into a sink; Format runs it once to measure and once into the sector buffer, then fills
 * in the texts. SetVd goes the other way and reads each field at its fixed offset, so the two must
 * agree on the layout.
 */
#include "volbuild/VolumeDescriptor.h"

namespace volbuild {
namespace {

const char kStandardId[] = "CD001";
const char kXaSignature[] = "CD-XA001";
constexpr size_t kXaSignatureOffset = 1024;

// ECMA-119 8.4 / 8.5. The text fields are laid as spaces here and filled in by the accessors.
template<class Sink> void LayDescriptor(Sink& s, const CDIsoPrimaryVd& vd)
{
    PutU8(s, vd.type); // 8.4.1
    s.Bytes(kStandardId, 5); // 8.4.2
    PutU8(s, vd.version); // 8.4.3
    // Byte 7 is unused in a primary descriptor and has to be zero there.
    PutU8(s, vd.type == kSupplementaryType ? vd.volumeFlags : 0); // 8.5.3
    s.Fill(' ', 32); // 8.4.5 system identifier
    s.Fill(' ', 32); // 8.4.6 volume identifier
    s.Fill(0, 8); // 8.4.7
    PutBoth32(s, vd.volumeSpaceSize); // 8.4.8
    if (vd.type == kSupplementaryType)
        s.Bytes(vd.escapes, 32); // 8.5.6
    else
        s.Fill(0, 32); // 8.4.9
    PutBoth16(s, vd.volumeSetSize); // 8.4.10
    PutBoth16(s, vd.volumeSequence); // 8.4.11
    PutBoth16(s, vd.logicalBlockSize); // 8.4.12
    PutBoth32(s, vd.pathTableSize); // 8.4.13
    PutLe32(s, vd.typeLTable); // 8.4.14
    PutLe32(s, vd.optTypeLTable); // 8.4.15
    PutBe32(s, vd.typeMTable); // 8.4.16
    PutBe32(s, vd.optTypeMTable); // 8.4.17
    CDDirRecord root = vd.root; // 8.4.18: 34 bytes, never the XA extension
    root.xa = false;
    // A single zero byte names the root and makes the record 33 + 1 = 34 bytes, whatever
    // identifier the caller left in it.
    root.fileId.assign(1, '\0');
    root.Lay(s);
    // These 623 blanks run from byte 190 to 812, which puts the creation date at 813, where SetVd
    // looks for it.
    s.Fill(' ', 128 * 4 + 37 * 3); // 8.4.19 to 8.4.25
    vd.creation.Lay(s); // 8.4.26
    vd.modification.Lay(s); // 8.4.27
    vd.expiration.Lay(s); // 8.4.28
    vd.effective.Lay(s); // 8.4.29
    PutU8(s, vd.fileStructureVersion); // 8.4.30
    PutU8(s, 0); // 8.4.31
    // Application use starts at 883 and the XA signature lies 141 bytes in: 883 + 141 = 1024,
    // which must match kXaSignatureOffset.
    const size_t before = 883 + (vd.xa ? 141 : 0); // 8.4.32 application use
    s.Fill(0, before - 883);
    if (vd.xa)
        s.Bytes(kXaSignature, 8);
    // Fills the sector: 2048 - 1024 - 8 = 1016 zeros with XA, 2048 - 883 = 1165 without.
    s.Fill(0, kSectorBytes - before - (vd.xa ? 8 : 0));
}

} // namespace

bool FormatIsoPrimeVd::Format(const CDIsoPrimaryVd& vd)
{
    if (!m_buf)
        return false;
    // Both runs must come to exactly one sector. The buffer may already be overwritten when this
    // returns false.
    SizeSink plan;
    LayDescriptor(plan, vd);
    SpanSink out(m_buf, kSectorBytes);
    LayDescriptor(out, vd);
    if (plan.Size() != kSectorBytes || out.Failed() || out.Size() != kSectorBytes)
        return false;
    // The texts must come after LayDescriptor, which blanks their fields.
    SetSystemId(vd.systemId);
    SetVolumeId(vd.volumeId);
    SetVolumeSetId(vd.volumeSetId);
    SetPublisherId(vd.publisherId);
    SetPreparerId(vd.preparerId);
    SetApplicationId(vd.applicationId);
    SetCopyrightFileId(vd.copyrightFileId);
    SetAbstractFileId(vd.abstractFileId);
    SetBiblioFileId(vd.biblioFileId);
    return true;
}

bool FormatIsoPrimeVd::IsValid() const
{
    return m_buf && (m_buf[0] == kPrimaryType || m_buf[0] == kSupplementaryType)
        && std::memcmp(m_buf + 1, kStandardId, 5) == 0 && m_buf[6] == 1;
}

// Reads m_buf without testing it, so IsValid has to hold first.
void FormatIsoPrimeVd::SetVd(CDIsoPrimaryVd& out) const
{
    const uint8_t* p = m_buf;
    out.type = p[0];
    out.version = p[6];
    out.volumeFlags = p[7];
    std::memcpy(out.escapes, p + 88, 32);
    // Numbers stored in both byte orders are read from the little-endian half, which comes first;
    // the type M locations exist in big-endian only.
    out.volumeSpaceSize = GetLe32(p + 80);
    out.volumeSetSize = GetLe16(p + 120);
    out.volumeSequence = GetLe16(p + 124);
    out.logicalBlockSize = GetLe16(p + 128);
    out.pathTableSize = GetLe32(p + 132);
    out.typeLTable = GetLe32(p + 140);
    out.optTypeLTable = GetLe32(p + 144);
    out.typeMTable = GetBe32(p + 148);
    out.optTypeMTable = GetBe32(p + 152);
    // Read leaves a record alone when it rejects the bytes, so the reset keeps an earlier root
    // from surviving.
    out.root = CDDirRecord();
    out.root.Read(p + 156, 34);
    out.creation = CDVdDate::Read(p + 813);
    out.modification = CDVdDate::Read(p + 830);
    out.expiration = CDVdDate::Read(p + 847);
    out.effective = CDVdDate::Read(p + 864);
    out.fileStructureVersion = p[881];
    out.xa = std::memcmp(p + kXaSignatureOffset, kXaSignature, 8) == 0;
    out.systemId = GetSystemId();
    out.volumeId = GetVolumeId();
    out.volumeSetId = GetVolumeSetId();
    out.publisherId = GetPublisherId();
    out.preparerId = GetPreparerId();
    out.applicationId = GetApplicationId();
    out.copyrightFileId = GetCopyrightFileId();
    out.abstractFileId = GetAbstractFileId();
    out.biblioFileId = GetBiblioFileId();
}

// Strips trailing blanks, then cuts at the first null; a field of blanks gives an empty string.
std::string FormatIsoPrimeVd::GetText(TextField f) const
{
    std::string text(reinterpret_cast<const char*>(m_buf + f.offset), f.width);
    const size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.erase(nul);
    return text;
}

// Longer text is cut without notice and shorter text padded: 13 characters in a 32-byte field
// leave 19 blanks.
void FormatIsoPrimeVd::SetText(const std::string& text, TextField f)
{
    const size_t n = text.size() < f.width ? text.size() : f.width;
    std::memcpy(m_buf + f.offset, text.data(), n);
    std::memset(m_buf + f.offset + n, ' ', f.width - n);
}

bool FormatIsoTermVd::Format()
{
    if (!m_buf)
        return false;
    // The bytes after the first seven are reserved as zero, and the buffer may still hold another
    // descriptor.
    ZeroFill();
    m_buf[0] = kTerminatorType; // 8.3.1
    std::memcpy(m_buf + 1, kStandardId, 5); // 8.3.2
    m_buf[6] = 1; // 8.3.3
    return true;
}

bool FormatIsoTermVd::IsValid() const
{
    return m_buf && m_buf[0] == kTerminatorType && std::memcmp(m_buf + 1, kStandardId, 5) == 0;
}

} // namespace volbuild
