#pragma once
// How names become the identifier bytes of directory and path table records. The plain formats
// record single-byte names as they stand (ECMA-119 7.5, 7.6); a supplementary volume derives its
// own. The identifiers 00 ("." and the root) and 01 ("..") are always recorded raw.

#include "volbuild/DirRecord.h"
#include "volbuild/PtRecord.h"

namespace volbuild {

class IdentifierFormat {
public:
    virtual ~IdentifierFormat() = default;
    // Recorded bytes of a name; an empty name or one starting with 00 or 01 is recorded raw, at
    // most 255 bytes, and an empty one as the single byte 00.
    std::string Encode(const std::string& name) const;
    // The same into out, whose block is reused: writers encode an identifier for every record.
    void Encode(const std::string& name, std::string& out) const;
    // The name recorded in bytes; "." and ".." (fewer than two bytes) read back empty.
    std::string Decode(const std::string& bytes) const;

protected:
    virtual std::string EncodeText(const std::string& name) const { return name.substr(0, 255); }
    // EncodeText into out; a format may reuse out's block.
    virtual void EncodeTextInto(const std::string& name, std::string& out) const { out = EncodeText(name); }
    virtual std::string DecodeText(const std::string& bytes) const;
};

class IsoDirRec : public IdentifierFormat {
public:
    void SetFileId(CDDirRecord& record, const std::string& name) const { Encode(name, record.fileId); }
    std::string GetFileId(const CDDirRecord& record) const { return Decode(record.fileId); }
};

class IsoPtRec : public IdentifierFormat {
public:
    explicit IsoPtRec(bool bigEndian)
        : m_bigEndian(bigEndian)
    {
    }
    bool IsTypeM() const { return m_bigEndian; }
    void SetDirId(CDPtRecord& record, const std::string& name) const { Encode(name, record.dirId); }
    std::string GetDirId(const CDPtRecord& record) const { return Decode(record.dirId); }

private:
    bool m_bigEndian;
};

class TypeL_IsoPtRec : public IsoPtRec {
public:
    TypeL_IsoPtRec()
        : IsoPtRec(false)
    {
    }
};

class TypeM_IsoPtRec : public IsoPtRec {
public:
    TypeM_IsoPtRec()
        : IsoPtRec(true)
    {
    }
};

} // namespace volbuild
