#pragma once
// A caller's context: exactly the bytes a caller allocates (so a write past them is caught under
// AddressSanitizer), with the bytes the callers write themselves filled in as they do.
#include "xbtables/xbtables.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

class TestContext {
public:
    explicit TestContext(size_t size = XB_CONTEXT_SIZE)
        : m_bytes(new uint8_t[size]())
    {
        xbInitContext(Get());
        // The wizard clears two 32-bit fields and the photo program sets one; the library ignores them.
        std::memset(m_bytes.get() + 108, 0, 4);
        std::memset(m_bytes.get() + 140, 0, 4);
        int32_t one = 1;
        std::memcpy(m_bytes.get() + 152, &one, 4);
    }
    ~TestContext() { xbCloseAll(Get()); }
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;

    XB_CONTEXT* Get() { return reinterpret_cast<XB_CONTEXT*>(m_bytes.get()); }
    int Error() const
    {
        int32_t code;
        std::memcpy(&code, m_bytes.get() + XB_CONTEXT_ERROR_OFFSET, 4);
        return code;
    }
    void Clear() { xbSetError(Get(), 0); }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
};

// The track-title table of the audio-CD title database, as the wizard creates it, with its tags.
inline const XB_FIELD_DEF kTitleFields[] = {{"TRACK_SIG", 'C', 8, 0}, {"TRACK", 'N', 3, 0}, {"MODE", 'C', 3, 0},
    {"START", 'C', 8, 0}, {"LENGTH", 'C', 8, 0}, {"NAME", 'C', 40, 0}, {nullptr, 0, 0, 0}};
inline const XB_TAG_DEF kTitleTags[] = {{"TRACK_TAG", "TRACK_SIG+STR(TRACK,3,0)", "", 0, 0},
    {"TRACK1", "LENGTH", "TRACK=1", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// The disc table of the same database, with its tags.
inline const XB_FIELD_DEF kDiscFields[] = {{"DISK_SIG", 'C', 8, 0}, {"TRACKS", 'N', 3, 0}, {"TOTAL", 'C', 8, 0},
    {"ARTIST", 'C', 40, 0}, {"DISK", 'C', 40, 0}, {nullptr, 0, 0, 0}};
inline const XB_TAG_DEF kDiscTags[] = {{"DISK_TAG", "DISK_SIG", "", XB_UNIQUE, 0},
    {"ARTIST", "UPPER(ARTIST)", "", 0, 0}, {"DISK", "UPPER(DISK)", "", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// The field's whole text as the library gives it (untrimmed).
inline std::string FieldText(XB_TABLE* table, const char* name)
{
    const char* text = xbFieldText(xbFieldByName(table, name));
    return text ? text : "<null>";
}
