// Channel, sample-size and rate conversion of whole chunks, judged by sox and ffmpeg, and the
// round trips that must give the input back.
#include "EffectFixtures.h"

#include "effects/RateConversionRun.h"
#include "effects/RateConvert.h"
#include "effects/SampleConvert.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fx;

namespace {

// Resamples a whole byte vector in one call, picking the direction by comparing the rates; equal
// rates go to Downsample. The buffer is sized before the conversion, and the returned frame count
// then trims it, so the result holds just what was written.
Bytes Resample(const Bytes& in, const SampleFormat& format, uint32_t newRate)
{
    const RateChunkFormat chunk {format.FrameSize(), format.channels, format.bytesPerSample};
    const uint64_t n = in.size() / format.FrameSize();
    // At least one frame of room is kept, so that the buffer is not empty even when the computed
    // frame count is 0.
    Bytes out(std::max<uint64_t>(UpsampledFrames(n, format.rate, newRate), 1) * format.FrameSize());
    const uint64_t written = newRate > format.rate
        ? Upsample(out.data(), in.data(), n, format.rate, newRate, chunk)
        : Downsample(out.data(), in.data(), n, out.size() / format.FrameSize(), format.rate, newRate, chunk);
    out.resize(written * format.FrameSize());
    return out;
}

} // namespace

TEST(SampleConvert, UnitValues)
{
    Bytes sixteen(8);
    const int values[] = {-32768, -1, 0, 32767};
    for (int i = 0; i < 4; ++i)
        StoreSampleInt(&sixteen[2 * i], 2, values[i]);
    Bytes eight(4);
    SixteenToEight(sixteen.data(), sixteen.size(), eight.data());
    // Narrowing keeps the high byte and moves it to unsigned: -1 has high byte -1 and becomes 127,
    // while 0 becomes 128, so the two sides of zero stay apart.
    EXPECT_EQ(eight, (Bytes {0, 127, 128, 255}));
    const Bytes bytes {0, 128, 255};
    Bytes wide(6);
    EightToSixteen(bytes.data(), 3, wide.data());
    EXPECT_EQ(LoadSampleInt(&wide[0], 2), -32768);
    EXPECT_EQ(LoadSampleInt(&wide[2], 2), 0);
    // The top byte widens to (255 - 128) * 256 = 32512, not 32767: the low byte is left zero
    // rather than stretched to full scale.
    EXPECT_EQ(LoadSampleInt(&wide[4], 2), 32512);
    Bytes frames(8), mono(4);
    StoreSampleInt(&frames[0], 2, 100);
    StoreSampleInt(&frames[2], 2, -101);
    StoreSampleInt(&frames[4], 2, -3);
    StoreSampleInt(&frames[6], 2, 0);
    StereoToMono(frames.data(), 8, 2, mono.data());
    // The mean is cut toward zero: 100 and -101 give -0.5 and so 0, -3 and 0 give -1.5 and so -1.
    // Rounding down would give -1 and -2 and fail here.
    EXPECT_EQ(LoadSampleInt(&mono[0], 2), 0);
    EXPECT_EQ(LoadSampleInt(&mono[2], 2), -1);
}

TEST(SampleConvert, RoundTripsAndJudges)
{
    const SampleFormat stereo16 {44100, 2, 2};
    const Bytes sound = Noise(40000, 3);
    // 16 -> 8 is ffmpeg's u8 exactly; 8 -> 16 -> 8 gives every byte back.
    Bytes eight(sound.size() / 2), back(sound.size());
    SixteenToEight(sound.data(), sound.size(), eight.data());
    {
        testkit::TempDir dir;
        const std::string in = dir.Write("in.raw", std::string(sound.begin(), sound.end()));
        const std::string out = dir.File("out.raw");
        const auto r = testkit::RunJudge("ffmpeg -v error -y -f s16le -ar 44100 -ac 2 -i "
            + testkit::Quote(testkit::HostPath(in)) + " -f u8 " + testkit::Quote(testkit::HostPath(out)));
        // Stops the test with the judge's own output if ffmpeg failed, before its result file is
        // read.
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const std::string ffmpeg = testkit::ReadFile(out);
        EXPECT_EQ(Bytes(ffmpeg.begin(), ffmpeg.end()), eight);
    }
    // Widening leaves the low byte zero and narrowing drops it, so this direction is exact. The
    // other one, 16 to 8 to 16, loses the low byte and is not expected to match.
    Bytes eightBack(eight.size());
    EightToSixteen(eight.data(), eight.size(), back.data());
    SixteenToEight(back.data(), back.size(), eightBack.data());
    EXPECT_EQ(eightBack, eight);
    // Stereo -> mono against sox within 1; mono -> stereo -> mono gives the mono back.
    Bytes mono(sound.size() / 2), stereo(sound.size());
    StereoToMono(sound.data(), sound.size(), 2, mono.data());
    const SampleFormat mono16 {44100, 2, 1};
    const Bytes soxMono = Sox(sound, stereo16, mono16, "channels 1");
    // The loop below indexes both sounds with one frame count, so a difference in length has to
    // end the test first.
    ASSERT_EQ(soxMono.size(), mono.size());
    for (size_t f = 0; f < mono.size() / 2; ++f)
        ASSERT_LE(std::abs(SampleAt(mono, mono16, f, 0) - SampleAt(soxMono, mono16, f, 0)), 1) << f;
    MonoToStereo(mono.data(), mono.size(), 2, stereo.data());
    Bytes monoBack(mono.size());
    StereoToMono(stereo.data(), stereo.size(), 2, monoBack.data());
    // Two equal channels have their own value as mean, so the cut toward zero has nothing to drop.
    EXPECT_EQ(monoBack, mono);
}

TEST(RateConvert, DownAndUpAsTheRulesSay)
{
    const SampleFormat cd {44100, 2, 2};
    const Bytes sound = Noise(4 * 44100, 9);
    const Bytes half = Resample(sound, cd, 22050);
    ASSERT_EQ(half.size(), sound.size() / 2);
    // Halving the rate keeps frames 0, 2, 4 and so on without a filter, as sox's downsample effect
    // does, so the bytes can be compared exactly.
    EXPECT_EQ(half, Sox(sound, cd, {22050, 2, 2}, "downsample 2"));
    // 22050 -> 44100 -> 22050 gives the input back.
    const SampleFormat low {22050, 2, 2};
    const Bytes up = Resample(half, low, 44100);
    ASSERT_EQ(up.size(), sound.size());
    // Upsampling by two leaves the input on the even frames and puts the means on the odd ones;
    // halving picks the even frames again, so no rounded value comes back.
    EXPECT_EQ(Resample(up, cd, 22050), half);
    // Every other output frame is the rounded mean; the last frame is held.
    EXPECT_EQ(SampleAt(up, cd, 1, 0), int(std::lround((SampleAt(half, low, 0, 0) + SampleAt(half, low, 1, 0)) / 2.0)));
    // Output frame 44099 lies at input position 22049.5, past the last input frame 22049, so there
    // is no next frame to average with.
    EXPECT_EQ(SampleAt(up, cd, 44099, 1), SampleAt(half, low, 22049, 1));
    // 22050 -> 8000 picks frames 0, 3, 6, 8, 11, 14, 17, 19.
    const SampleFormat mono8 {22050, 1, 1};
    // Each byte holds its own frame number, so the converted sound reads as the list of frames
    // picked.
    Bytes ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint8_t(i);
    // Output frame k takes the input frame nearest to k * 22050 / 8000: k = 2 lies at 5.51 and
    // takes 6, k = 3 lies at 8.27 and takes 8.
    const Bytes picked = Resample(ramp, mono8, 8000);
    EXPECT_EQ(Bytes(picked.begin(), picked.begin() + 8), (Bytes {0, 3, 6, 8, 11, 14, 17, 19}));
    // 8-bit values interpolate as unsigned numbers; one frame gives nothing downward.
    const Bytes pair {0, 255};
    // The mean 127.5 rounds up to 128, and the fourth frame repeats the last input frame.
    EXPECT_EQ(Resample(pair, {11025, 1, 1}, 22050), (Bytes {0, 128, 255, 255}));
    EXPECT_TRUE(Resample(Bytes {7}, mono8, 8000).empty());
}

namespace {

// A sound's blocks in memory; reads past the end give nothing.
class MemoryBlocks : public SoundBlocks {
public:
    // Cuts the sound into blocks of which only the last may be short. An empty sound makes no
    // block at all.
    MemoryBlocks(const Bytes& sound, size_t blockSize)
        : m_blockSize(blockSize)
    {
        for (size_t at = 0; at < sound.size(); at += blockSize)
            m_blocks.emplace_back(sound.begin() + std::ptrdiff_t(at),
                sound.begin() + std::ptrdiff_t(std::min(at + blockSize, sound.size())));
    }
    // Returns the block's real length, which is short for a tail; the caller's buffer must have
    // room for a full block.
    size_t Read(uint64_t index, uint8_t* into) override
    {
        if (index >= m_blocks.size())
            return 0;
        std::copy(m_blocks[index].begin(), m_blocks[index].end(), into);
        return m_blocks[index].size();
    }
    // Replaces the block together with its length. A write past the end grows the list, and any
    // index skipped stays an empty block, which the size check in Sound reports.
    void Write(uint64_t index, const uint8_t* data, size_t length) override
    {
        if (index >= m_blocks.size())
            m_blocks.resize(index + 1);
        m_blocks[index].assign(data, data + length);
    }
    // Joins the blocks up to the length the conversion reports. Each block before the last must be
    // full; the last may still hold older, longer data, so only its first lastLength bytes count.
    Bytes Sound(const RateConversionResult& r) const
    {
        Bytes out;
        for (uint64_t i = 0; i < r.lastBlock; ++i) {
            EXPECT_EQ(m_blocks[i].size(), m_blockSize) << "block " << i;
            out.insert(out.end(), m_blocks[i].begin(), m_blocks[i].end());
        }
        // With an empty sound there may be no block to take a tail from.
        if (r.lastBlock < m_blocks.size())
            out.insert(out.end(), m_blocks[r.lastBlock].begin(),
                m_blocks[r.lastBlock].begin() + std::ptrdiff_t(std::min(r.lastLength, m_blocks[r.lastBlock].size())));
        return out;
    }

private:
    size_t m_blockSize;
    std::vector<Bytes> m_blocks;
};

// The same conversion with every chunk of whole seconds resampled on its own, no blocks involved.
Bytes ChunkByChunk(const Bytes& sound, const SampleFormat& format, uint32_t newRate, size_t blockSize)
{
    const size_t second = format.FrameSize() * format.rate;
    // A chunk is one second, or the block size rounded up to whole seconds if a block is larger:
    // 65536-byte blocks at 11025 bytes a second give 6 seconds, 66150 bytes.
    const size_t chunk = blockSize > second ? (blockSize + second - 1) / second * second : second;
    Bytes out;
    for (size_t at = 0; at < sound.size(); at += chunk) {
        const Bytes piece(
            sound.begin() + std::ptrdiff_t(at), sound.begin() + std::ptrdiff_t(std::min(at + chunk, sound.size())));
        // The last frame of each chunk is held, not blended into the next chunk, so resampling the
        // whole sound in one call would differ at the seams.
        const Bytes converted = Resample(piece, format, newRate);
        out.insert(out.end(), converted.begin(), converted.end());
    }
    return out;
}

} // namespace

TEST(RateConvert, WholeSoundsInPlaceKeepEveryChunkAndTheirLength)
{
    struct Case {
        SampleFormat from;
        uint32_t to;
        size_t blockSize;
        size_t bytes;
    } cases[] = {
        {{8000, 2, 2}, 22050, 4096, 1000 * 4}, // under one block
        {{8000, 2, 2}, 22050, 4096, 8000 * 4 * 3 + 4 * 77}, // three seconds and a little
        {{22050, 1, 1}, 44100, 32768, 22050 * 2 + 32768}, // a chunk boundary on no block boundary
        {{22050, 2, 1}, 8000, 4096, 22050 * 2 * 2 + 4096 * 3},
        {{44100, 2, 2}, 22050, 32768, 32768 * 7}, // whole blocks
        {{11025, 1, 1}, 22050, 65536, 65536 + 9}, // blocks larger than a second
        {{11025, 1, 1}, 22050, 4096, 0},
    };
    for (const Case& c : cases) {
        const Bytes sound = Noise(c.bytes, uint32_t(c.bytes));
        // The blocks are both source and destination of the conversion, while `sound` stays
        // untouched for working out the expected bytes.
        MemoryBlocks blocks(sound, c.blockSize);
        const RateConversionResult r = ConvertSampleRate(blocks, c.from, c.to, c.bytes, c.blockSize);
        const Bytes expected = ChunkByChunk(sound, c.from, c.to, c.blockSize);
        // The length is checked apart from the contents, since Sound clips the tail to the data
        // there is and could hide a lastLength that is too large.
        EXPECT_EQ(r.lastBlock * c.blockSize + r.lastLength, expected.size()) << c.from.rate << " -> " << c.to;
        EXPECT_EQ(blocks.Sound(r), expected) << c.from.rate << " -> " << c.to << ", " << c.bytes << " bytes";
    }
    // Up and down again gives the sound back.
    const SampleFormat low {22050, 2, 2}, high {44100, 2, 2};
    // Three seconds and 100 frames, 265000 bytes. One-second chunks of 88200 bytes grow to 176400,
    // which is one second at the higher rate, so the way down meets the same seams.
    const Bytes sound = Noise(22050 * 4 * 3 + 400, 1);
    MemoryBlocks blocks(sound, 32768);
    const RateConversionResult up = ConvertSampleRate(blocks, low, 44100, sound.size(), 32768);
    const RateConversionResult down
        = ConvertSampleRate(blocks, high, 22050, up.lastBlock * 32768 + up.lastLength, 32768);
    // The way up ends in block 16 and the way down in block 8. The list never shrinks, so the
    // later blocks remain and only the reported length keeps them out.
    EXPECT_EQ(blocks.Sound(down), sound);
}
