#pragma once
// The 122-byte record of one file or directory, as the store and the archive hold it. Integers are
// little-endian except the size, which is big-endian so that the size index orders it numerically.
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct NodeRecord {
    int32_t parent; // containing directory; -1 for the root
    int32_t familyOrDirId; // files: family id; directories: the generator's directory number
    int32_t volumeLabel; // files: index into the volume label array
    uint8_t sizeBigEndian[4];
    int32_t time; // seconds since 1970
    int32_t lbn;
    int32_t padding; // files: filler bytes written after the file
    int32_t spare;
    char type; // 'F' or 'D'
    char removable; // 'T' or 'F'
    uint8_t attributes; // DOS attributes
    uint8_t track; // files: 1..99, 0 when unassigned
    char alreadyOnFSys; // 'T' or 'F'
    char name[65]; // NUL-terminated, at most 64 bytes, zeros after the terminator
    int32_t sourcePathId; // files: index in the path tree
    uint32_t packet; // packet number, or bit 0 CD-Plus, bit 1 real time, bits 8.. file number
    int32_t embeddedSubheaders;
    int32_t dataModeOrRO; // files: DataMode; directories: not-deletable files below
    int32_t sourceSize;

    int32_t Size() const
    {
        return static_cast<int32_t>(static_cast<uint32_t>(sizeBigEndian[0]) << 24
            | static_cast<uint32_t>(sizeBigEndian[1]) << 16 | static_cast<uint32_t>(sizeBigEndian[2]) << 8
            | sizeBigEndian[3]);
    }
    void SetSize(int32_t size)
    {
        auto u = static_cast<uint32_t>(size);
        sizeBigEndian[0] = static_cast<uint8_t>(u >> 24);
        sizeBigEndian[1] = static_cast<uint8_t>(u >> 16);
        sizeBigEndian[2] = static_cast<uint8_t>(u >> 8);
        sizeBigEndian[3] = static_cast<uint8_t>(u);
    }
    bool IsFile() const { return type == 'F'; }
    bool IsOnFSys() const { return alreadyOnFSys == 'T'; }
    bool IsRemovable() const { return removable == 'T'; }
    // False when the name is not terminated inside its field.
    bool NameTerminated() const { return std::memchr(name, 0, sizeof name) != nullptr; }
};
#pragma pack(pop)
static_assert(sizeof(NodeRecord) == 122, "the record size is a stored format");
static_assert(offsetof(NodeRecord, type) == 32 && offsetof(NodeRecord, name) == 37);
static_assert(offsetof(NodeRecord, sourcePathId) == 102 && offsetof(NodeRecord, sourceSize) == 118);

// Names longer than this do not fit the record.
constexpr int kMaxNameBytes = 64;
