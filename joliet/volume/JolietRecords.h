#pragma once
// The record formats of the Joliet volume: every identifier and text field in UCS-2, high byte
// first. "." (00), ".." (01) and the root's identifier stay single raw bytes.

#include "volbuild/RecordFormat.h"
#include "volbuild/VolumeDescriptor.h"

namespace joliet {

// UCS-2 big-endian bytes of an ANSI text, at most maxBytes (whole characters), no terminator.
std::string EncodeUcs2(const std::string& ansi, size_t maxBytes);
// The same into out, whose block is reused.
void EncodeUcs2(const std::string& ansi, size_t maxBytes, std::string& out);
// The size of EncodeUcs2(ansi, maxBytes), worked out without making it.
size_t Ucs2Bytes(const std::string& ansi, size_t maxBytes);
// ANSI text of UCS-2 big-endian bytes, up to the first null character; an odd last byte pairs
// with a zero byte. *lossless turns false when a character has no ANSI form ('?').
std::string DecodeUcs2(const std::string& bytes, bool* lossless = nullptr);

class JolietDirRec : public volbuild::IsoDirRec {
protected:
    std::string EncodeText(const std::string& name) const override { return EncodeUcs2(name, 255); }
    void EncodeTextInto(const std::string& name, std::string& out) const override { EncodeUcs2(name, 255, out); }
    std::string DecodeText(const std::string& bytes) const override { return DecodeUcs2(bytes); }
};

class JolietTypeLPtRec : public volbuild::TypeL_IsoPtRec {
protected:
    std::string EncodeText(const std::string& name) const override { return EncodeUcs2(name, 255); }
    void EncodeTextInto(const std::string& name, std::string& out) const override { EncodeUcs2(name, 255, out); }
    std::string DecodeText(const std::string& bytes) const override { return DecodeUcs2(bytes); }
};

class JolietTypeMPtRec : public volbuild::TypeM_IsoPtRec {
protected:
    std::string EncodeText(const std::string& name) const override { return EncodeUcs2(name, 255); }
    void EncodeTextInto(const std::string& name, std::string& out) const override { EncodeUcs2(name, 255, out); }
    std::string DecodeText(const std::string& bytes) const override { return DecodeUcs2(bytes); }
};

// The supplementary volume descriptor with UCS-2 text fields. A text is cut to its field (half
// the width in characters), ends with 00 00 when there is room for it, and the rest of the field
// is filled with the bytes 0x20.
class FormatIsoSupplimentVd : public volbuild::FormatIsoPrimeVd {
public:
    using FormatIsoPrimeVd::FormatIsoPrimeVd;

    std::string GetUcs2Field(size_t offset, size_t width) const;
    void SetUcs2Field(const std::string& text, size_t offset, size_t width);

    std::string GetSystemId() const override { return Get(volbuild::field::kSystem); }
    std::string GetVolumeId() const override { return Get(volbuild::field::kVolume); }
    std::string GetVolumeSetId() const override { return Get(volbuild::field::kVolumeSet); }
    std::string GetPublisherId() const override { return Get(volbuild::field::kPublisher); }
    std::string GetPreparerId() const override { return Get(volbuild::field::kPreparer); }
    std::string GetApplicationId() const override { return Get(volbuild::field::kApplication); }
    std::string GetCopyrightFileId() const override { return Get(volbuild::field::kCopyright); }
    std::string GetAbstractFileId() const override { return Get(volbuild::field::kAbstract); }
    std::string GetBiblioFileId() const override { return Get(volbuild::field::kBiblio); }
    void SetSystemId(const std::string& s) override { Set(s, volbuild::field::kSystem); }
    void SetVolumeId(const std::string& s) override { Set(s, volbuild::field::kVolume); }
    void SetVolumeSetId(const std::string& s) override { Set(s, volbuild::field::kVolumeSet); }
    void SetPublisherId(const std::string& s) override { Set(s, volbuild::field::kPublisher); }
    void SetPreparerId(const std::string& s) override { Set(s, volbuild::field::kPreparer); }
    void SetApplicationId(const std::string& s) override { Set(s, volbuild::field::kApplication); }
    void SetCopyrightFileId(const std::string& s) override { Set(s, volbuild::field::kCopyright); }
    void SetAbstractFileId(const std::string& s) override { Set(s, volbuild::field::kAbstract); }
    void SetBiblioFileId(const std::string& s) override { Set(s, volbuild::field::kBiblio); }

private:
    std::string Get(volbuild::TextField f) const { return GetUcs2Field(f.offset, f.width); }
    void Set(const std::string& s, volbuild::TextField f) { SetUcs2Field(s, f.offset, f.width); }
};

// Reads a supplementary descriptor sector into out, its texts through the UCS-2 fields; false,
// with out untouched, when the sector is not a valid descriptor.
bool GetJolietVd(const uint8_t* sector, volbuild::CDIsoSupplimentVd& out);

// Escape sequences of UCS-2 Level 3 (ECMA-119 8.5.6, ISO 2022): 25 2F 45.
void SetJolietEscapes(volbuild::CDIsoPrimaryVd& vd);
// A descriptor's escapes name UCS-2 Level 1, 2 or 3 (25 2F 40, 43 or 45).
bool HasJolietEscapes(const uint8_t* sector);

} // namespace joliet
