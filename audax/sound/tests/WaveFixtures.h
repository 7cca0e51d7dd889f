#pragma once
// WAVE files made byte by byte, so that a test can hold any header, good or crafted.
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

struct Chunk {
    std::string id; // four characters
    std::string body;
    // The size the header states; the body's length when not given.
    int64_t statedSize = -1;
};

std::string U16(uint16_t value);
std::string U32(uint32_t value);
// The 16 bytes of a PCM format record; block align and byte rate follow from the rest unless given.
std::string Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int align = -1);
// RIFF/WAVE around the chunks, each padded to an even size.
std::string Riff(const std::vector<Chunk>& chunks, int64_t riffSize = -1);
// A PCM file of one "fmt " and one "data" chunk.
std::string Pcm(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples);
// Deterministic pseudo-random bytes.
std::string Noise(size_t count, uint32_t seed);

} // namespace fixtures
