#pragma once
// Volume descriptors (ECMA-119 8): the models a file system fills, and the formatters that lay
// them into one 2048-byte sector and read them back. Text fields are laid by virtual accessors so
// that a supplementary volume can record them in another character set.

#include "volbuild/DirRecord.h"

#include <string>

namespace volbuild {

constexpr size_t kSectorBytes = 2048;
constexpr uint8_t kPrimaryType = 1, kSupplementaryType = 2, kTerminatorType = 255;

// The identifiers of ECMA-119 8.4.5 to 8.4.25, with their offsets and widths in the sector.
struct TextField {
    size_t offset, width;
};
namespace field {
constexpr TextField kSystem {8, 32}, kVolume {40, 32}, kVolumeSet {190, 128}, kPublisher {318, 128},
    kPreparer {446, 128}, kApplication {574, 128}, kCopyright {702, 37}, kAbstract {739, 37}, kBiblio {776, 37};
}

struct CDIsoPrimaryVd {
    uint8_t type = kPrimaryType;
    uint8_t version = 1;
    uint8_t volumeFlags = 0; // 8.5.3, supplementary only
    uint8_t escapes[32] = {}; // 8.5.6, supplementary only
    std::string systemId, volumeId, volumeSetId, publisherId, preparerId, applicationId;
    std::string copyrightFileId, abstractFileId, biblioFileId;
    uint32_t volumeSpaceSize = 0;
    uint16_t volumeSetSize = 1, volumeSequence = 1, logicalBlockSize = 2048;
    uint32_t pathTableSize = 0;
    uint32_t typeLTable = 0, optTypeLTable = 0, typeMTable = 0, optTypeMTable = 0;
    CDDirRecord root; // always 34 bytes: written without the XA extension
    CDVdDate creation, modification, expiration, effective;
    uint8_t fileStructureVersion = 1;
    bool xa = false; // "CD-XA001" in the application use field
};

struct CDIsoSupplimentVd : CDIsoPrimaryVd {
    CDIsoSupplimentVd() { type = kSupplementaryType; }
};

// A formatter over a sector buffer it does not own.
class FormatBuf {
public:
    explicit FormatBuf(uint8_t* buffer = nullptr)
        : m_buf(buffer)
    {
    }
    virtual ~FormatBuf() = default;
    void SetBuffer(uint8_t* buffer) { m_buf = buffer; }
    virtual bool IsValid() const { return m_buf != nullptr; }
    void ZeroFill() { std::memset(m_buf, 0, kSectorBytes); }
    uint8_t* Data() const { return m_buf; }

protected:
    uint8_t* m_buf;
};

class FormatIsoPrimeVd : public FormatBuf {
public:
    using FormatBuf::FormatBuf;

    // Lays vd into the sector; false when the laid bytes are not exactly one sector.
    bool Format(const CDIsoPrimaryVd& vd);
    FormatIsoPrimeVd& operator<<(const CDIsoPrimaryVd& vd)
    {
        m_ok = Format(vd);
        return *this;
    }
    bool Ok() const { return m_ok; }

    // A descriptor of type 1 or 2 with the standard identifier "CD001" and version 1.
    bool IsValid() const override;
    // Reads the sector back into out; the text fields through the getters below.
    void SetVd(CDIsoPrimaryVd& out) const;

    virtual std::string GetSystemId() const { return GetText(field::kSystem); }
    virtual std::string GetVolumeId() const { return GetText(field::kVolume); }
    virtual std::string GetVolumeSetId() const { return GetText(field::kVolumeSet); }
    virtual std::string GetPublisherId() const { return GetText(field::kPublisher); }
    virtual std::string GetPreparerId() const { return GetText(field::kPreparer); }
    virtual std::string GetApplicationId() const { return GetText(field::kApplication); }
    virtual std::string GetCopyrightFileId() const { return GetText(field::kCopyright); }
    virtual std::string GetAbstractFileId() const { return GetText(field::kAbstract); }
    virtual std::string GetBiblioFileId() const { return GetText(field::kBiblio); }
    virtual void SetSystemId(const std::string& s) { SetText(s, field::kSystem); }
    virtual void SetVolumeId(const std::string& s) { SetText(s, field::kVolume); }
    virtual void SetVolumeSetId(const std::string& s) { SetText(s, field::kVolumeSet); }
    virtual void SetPublisherId(const std::string& s) { SetText(s, field::kPublisher); }
    virtual void SetPreparerId(const std::string& s) { SetText(s, field::kPreparer); }
    virtual void SetApplicationId(const std::string& s) { SetText(s, field::kApplication); }
    virtual void SetCopyrightFileId(const std::string& s) { SetText(s, field::kCopyright); }
    virtual void SetAbstractFileId(const std::string& s) { SetText(s, field::kAbstract); }
    virtual void SetBiblioFileId(const std::string& s) { SetText(s, field::kBiblio); }

protected:
    // Single-byte text, cut to the field and filled with spaces (8.4.5, 7.4.3 fill).
    std::string GetText(TextField f) const;
    void SetText(const std::string& text, TextField f);

private:
    bool m_ok = false;
};

// The volume descriptor set terminator, ECMA-119 8.3.
class FormatIsoTermVd : public FormatBuf {
public:
    using FormatBuf::FormatBuf;
    bool Format();
    bool IsValid() const override;
};

} // namespace volbuild
