#pragma once
// What several of the wizard's tests make or read alike: a registry text and a one-track image file.
#include "imagefile/ImageWriter.h"
#include "testkit/TempDir.h"

#include <common/Registry.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace fixtures {

// The text of a registry value, "<no key>" or "<no value>" when it is not there.
inline std::string RegistryText(HKEY root, const char* path, const char* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    const std::string text = RegReadString(key, value, "<no value>").Str();
    RegCloseKey(key);
    return text;
}

// A valid image file of one 300-frame audio track whose every byte is `fill`; empty when it could
// not be written.
inline std::string OneTrackImage(const testkit::TempDir& dir, const std::string& name, uint8_t fill)
{
    imagefile::DiscPlan plan;
    plan.leadOut = 450;
    imagefile::TrackPlan t;
    t.record = {1, imagefile::kModeAudio, 1, 0, 2352, 0, 150, 150, 450};
    t.storedFrom = 150;
    t.storedTo = 450;
    plan.tracks = {t};
    const std::string path = dir.File(name);
    std::string error;
    const bool written = imagefile::WriteImage(
        path, plan,
        [fill](size_t, uint32_t, uint32_t count, uint8_t* out) {
            std::memset(out, fill, count * 2352);
            return true;
        },
        &error);
    return written ? path : std::string();
}

} // namespace fixtures
