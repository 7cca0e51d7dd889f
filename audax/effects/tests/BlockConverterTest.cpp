// Channel and sample-size steps over a sound's own blocks, in place and in the order the step
// walks, against the same conversion of the whole sound at once; and the checks before a conversion.
#include "EffectFixtures.h"

#include "effects/BlockConverter.h"
#include "effects/SampleConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fx::Bytes;
using fx::Noise;

// The sound cut into blocks of `blockSize`, converted in place block by block as the editor's
// conversion loop does, and joined again at the converter's new length.
Bytes ConvertInBlocks(const Bytes& sound, ConversionStep step, const SampleFormat& from, size_t blockSize)
{
    std::vector<Bytes> blocks;
    for (size_t at = 0; at < sound.size() || blocks.empty(); at += blockSize)
        blocks.emplace_back(
            sound.begin() + std::ptrdiff_t(at), sound.begin() + std::ptrdiff_t(std::min(at + blockSize, sound.size())));
    const uint64_t last = blocks.size() - 1;
    BlockConverter converter(step, from, blockSize, last);
    const auto sink = [&](uint64_t index, const uint8_t* data, size_t length) {
        if (blocks.size() <= index)
            blocks.resize(index + 1);
        blocks[index].assign(data, data + length);
    };
    for (uint64_t k = 0; k <= last; ++k) {
        const uint64_t i = converter.Grows() ? last - k : k;
        const Bytes input = blocks[i]; // read before the block may be overwritten
        converter.Convert(i, input.data(), input.size(), sink);
    }
    Bytes out;
    for (uint64_t i = 0; i < converter.LastBlock(); ++i) {
        EXPECT_EQ(blocks[i].size(), blockSize) << "block " << i;
        out.insert(out.end(), blocks[i].begin(), blocks[i].end());
    }
    const Bytes& tail = blocks[converter.LastBlock()];
    EXPECT_GE(tail.size(), converter.LastLength());
    out.insert(out.end(), tail.begin(), tail.begin() + std::ptrdiff_t(converter.LastLength()));
    return out;
}

Bytes ConvertWhole(const Bytes& sound, ConversionStep step, const SampleFormat& from)
{
    Bytes out(sound.size() * 2);
    size_t n = 0;
    switch (step) {
    case ConversionStep::MonoToStereo:
        MonoToStereo(sound.data(), sound.size(), from.bytesPerSample, out.data());
        n = 2 * sound.size();
        break;
    case ConversionStep::EightToSixteen:
        EightToSixteen(sound.data(), sound.size(), out.data());
        n = 2 * sound.size();
        break;
    case ConversionStep::StereoToMono:
        StereoToMono(sound.data(), sound.size(), from.bytesPerSample, out.data());
        n = sound.size() / 2;
        break;
    case ConversionStep::SixteenToEight:
        SixteenToEight(sound.data(), sound.size(), out.data());
        n = sound.size() / 2;
        break;
    }
    out.resize(n);
    return out;
}

} // namespace

TEST(BlockConverter, EveryLengthComesOutAsTheWholeSoundConverted)
{
    constexpr size_t kBlock = 64;
    struct Step {
        ConversionStep step;
        SampleFormat from;
    } steps[] = {
        {ConversionStep::MonoToStereo, {22050, 1, 1}},
        {ConversionStep::MonoToStereo, {22050, 2, 1}},
        {ConversionStep::EightToSixteen, {22050, 1, 2}},
        {ConversionStep::StereoToMono, {22050, 2, 2}},
        {ConversionStep::StereoToMono, {22050, 1, 2}},
        {ConversionStep::SixteenToEight, {22050, 2, 1}},
    };
    // Under half a block, exactly half, exactly one, an odd number of blocks, whole blocks, a tail.
    for (size_t frames : {3, 16, 32, 64, 5 * 16, 3 * 32 + 7, 0}) {
        for (const Step& s : steps) {
            const Bytes sound = Noise(frames * s.from.FrameSize(), uint32_t(frames));
            const Bytes expected = ConvertWhole(sound, s.step, s.from);
            EXPECT_EQ(ConvertInBlocks(sound, s.step, s.from, kBlock), expected)
                << frames << " frames, step " << int(s.step) << ", " << s.from.FrameSize() << "-byte frames";
        }
    }
    // There and back gives every byte.
    const Bytes eight = Noise(1000, 5);
    const Bytes wide = ConvertInBlocks(eight, ConversionStep::EightToSixteen, {8000, 1, 1}, kBlock);
    EXPECT_EQ(ConvertInBlocks(wide, ConversionStep::SixteenToEight, {8000, 2, 1}, kBlock), eight);
    const Bytes stereo = ConvertInBlocks(eight, ConversionStep::MonoToStereo, {8000, 1, 1}, kBlock);
    EXPECT_EQ(ConvertInBlocks(stereo, ConversionStep::StereoToMono, {8000, 1, 2}, kBlock), eight);
}

TEST(BlockConverter, RefusesWhatWouldHarmTheSound)
{
    const char* reason = nullptr;
    const SampleFormat cd {44100, 2, 2}, small {11025, 1, 1};
    EXPECT_TRUE(ConversionAllowed(cd, 1 << 20, {22050, 1, 1}, 131072, &reason));
    EXPECT_FALSE(ConversionAllowed(cd, 1 << 20, {0, 2, 2}, 131072, &reason));
    EXPECT_FALSE(ConversionAllowed({44100, 3, 2}, 1 << 20, cd, 131072, &reason));
    EXPECT_FALSE(ConversionAllowed(cd, 1 << 20, {44100, 2, 5}, 131072, &reason));
    EXPECT_FALSE(ConversionAllowed(cd, 1 << 20, small, 131070, &reason));
    // 16 times the size: 200 MB of 11025 Hz 8-bit mono would pass 2 GB as CD audio; 100 MB does not.
    EXPECT_FALSE(ConversionAllowed(small, 200u << 20, cd, 131072, &reason));
    EXPECT_NE(std::string(reason).find("2 GB"), std::string::npos);
    EXPECT_TRUE(ConversionAllowed(small, 100u << 20, cd, 131072, &reason));
}
