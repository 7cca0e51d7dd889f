#pragma once
// Writes a Photo CD into a folder from Photo CD image files, as the public format lays one out:
// PHOTO_CD\IMAGES\IMGnnnn.PCD, an overview of their base pictures with each picture's orientation,
// and INFO.PCD with a serial, a big-endian creation time and the image count.
#include <cstdint>
#include <string>
#include <vector>

struct TestPhotoCd {
    std::vector<std::string> images; // the bytes of IMG0001.PCD, IMG0002.PCD, ...
    std::string signature = "PHOTO_CD"; // another one makes INFO.PCD unreadable
    std::uint32_t created = 0;
};

// The folder `root` (without a trailing backslash) and its PHOTO_CD folders are made as needed.
void WritePhotoCd(const std::string& root, const TestPhotoCd& disc);
