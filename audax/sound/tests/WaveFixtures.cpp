#include "WaveFixtures.h"

namespace fixtures {

std::string U16(uint16_t value)
{
    return std::string {char(value & 0xFF), char(value >> 8)};
}

std::string U32(uint32_t value)
{
    return U16(uint16_t(value)) + U16(uint16_t(value >> 16));
}

std::string Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int align)
{
    uint16_t blockAlign = align >= 0 ? uint16_t(align) : uint16_t(channels * ((bits + 7) / 8));
    return U16(tag) + U16(channels) + U32(rate) + U32(rate * blockAlign) + U16(blockAlign) + U16(bits);
}

std::string Riff(const std::vector<Chunk>& chunks, int64_t riffSize)
{
    std::string body = "WAVE";
    for (const Chunk& chunk : chunks) {
        uint32_t size = chunk.statedSize >= 0 ? uint32_t(chunk.statedSize) : uint32_t(chunk.body.size());
        body += chunk.id + U32(size) + chunk.body;
        if (chunk.body.size() % 2)
            body += '\0';
    }
    return "RIFF" + U32(riffSize >= 0 ? uint32_t(riffSize) : uint32_t(body.size())) + body;
}

std::string Pcm(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples)
{
    return Riff({{"fmt ", Format(1, channels, rate, bits)}, {"data", samples}});
}

std::string Noise(size_t count, uint32_t seed)
{
    std::string bytes(count, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

} // namespace fixtures
