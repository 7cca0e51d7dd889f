// The format conversion of whole WAVE files through the audio sequence: the decoded result against
// the unit conversions, sox and ffmpeg, the header as soxi reads it, round trips, the refusals that
// leave the file untouched, Stop, and a working copy that runs out of disk.
#include "EffectFixtures.h"

#include "effects/SampleConvert.h"
#include "effects/run/EffectPass.h"
#include "effects/run/FormatConversion.h"

#include "../../sound/tests/SequenceHelpers.h"
#include "../../sound/tests/WaveFixtures.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"

#include <gtest/gtest.h>

using fixtures::Noise;
using fixtures::Pcm;

namespace {

constexpr unsigned kBlock = 32768;

struct Converted {
    ConversionResult result;
    std::string file; // the user's file after the conversion (saved when a working copy was used)
    std::string decoded; // its samples as sox reads them
    std::string header; // soxi: rate, channels, bits
};

std::string Soxi(const std::string& path)
{
    const testkit::JudgeResult r = testkit::RunJudge(
        "for o in -r -c -b -s; do soxi $o " + testkit::Quote(testkit::HostPath(path)) + "; done | tr '\\n' ' '");
    return r.exitCode == 0 ? r.output : "soxi failed: " + r.output;
}

std::string HeaderOf(const FormatSettings& f, size_t bytes)
{
    return std::to_string(f.rate) + " " + std::to_string(f.channels) + " " + std::to_string(f.bits) + " "
        + std::to_string(bytes / (f.bits / 8) / f.channels) + " ";
}

// Stops at every chance it gets.
class AlwaysStop : public CQuietProgress {
public:
    bool ShouldContinue() const override { return false; }
};

Converted Convert(SequenceBench& bench, const std::string& path, const FormatSettings& to, bool workCopy,
    IOperationProgress* progress = nullptr)
{
    Converted c {};
    auto sequence = bench.Open(path, kBlock, 3, workCopy);
    EXPECT_TRUE(sequence);
    if (!sequence)
        return c;
    CQuietProgress quiet;
    ConversionReport report;
    c.result = ConvertFormat(*sequence, to, progress ? *progress : quiet, &report);
    if (c.result == ConversionResult::Done && workCopy) {
        EXPECT_TRUE(sequence->Save(quiet));
    }
    EXPECT_FALSE(sequence->m_pUndoFile) << "a conversion cannot be undone";
    sequence->CloseAuxFile(kWorkCopy);
    sequence->Close();
    sequence.reset();
    c.file = testkit::ReadFile(path);
    c.decoded = DecodedBySox(path);
    c.header = Soxi(path);
    EXPECT_TRUE(RiffSizeFits(path));
    return c;
}

std::string Unit(const std::string& in, void (*f)(const uint8_t*, size_t, uint8_t*), bool grows)
{
    std::string out(grows ? 2 * in.size() : in.size() / 2, '\0');
    f(reinterpret_cast<const uint8_t*>(in.data()), in.size(), reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

std::string Channels(const std::string& in, unsigned bytesPerSample, bool toStereo)
{
    std::string out(toStereo ? 2 * in.size() : in.size() / 2, '\0');
    auto* from = reinterpret_cast<const uint8_t*>(in.data());
    auto* to = reinterpret_cast<uint8_t*>(out.data());
    toStereo ? MonoToStereo(from, in.size(), bytesPerSample, to) : StereoToMono(from, in.size(), bytesPerSample, to);
    return out;
}

} // namespace

TEST(FormatConversion, ChannelsAndSampleSizeOverEveryLengthWithAndWithoutWorkingCopy)
{
    struct Step {
        const char* name;
        FormatSettings from, to;
        std::string (*expect)(const std::string&);
    } steps[] = {
        {"mono to stereo 16", {22050, 16, 1}, {22050, 16, 2},
            [](const std::string& s) { return Channels(s, 2, true); }},
        {"stereo to mono 16", {22050, 16, 2}, {22050, 16, 1},
            [](const std::string& s) { return Channels(s, 2, false); }},
        {"8 to 16 stereo", {22050, 8, 2}, {22050, 16, 2},
            [](const std::string& s) { return Unit(s, EightToSixteen, true); }},
        {"16 to 8 mono", {22050, 16, 1}, {22050, 8, 1},
            [](const std::string& s) { return Unit(s, SixteenToEight, false); }},
        // More channels: the sample size goes first; fewer: the channels first. Either way the
        // result is the two unit conversions.
        {"mono 8 to stereo 16", {22050, 8, 1}, {22050, 16, 2},
            [](const std::string& s) { return Channels(Unit(s, EightToSixteen, true), 2, true); }},
        {"stereo 16 to mono 8", {22050, 16, 2}, {22050, 8, 1},
            [](const std::string& s) { return Unit(Channels(s, 2, false), SixteenToEight, false); }},
    };
    for (const Step& step : steps) {
        const unsigned frame = step.from.channels * step.from.bits / 8;
        // Under half a block, exactly one block, an odd number of blocks and an odd tail.
        for (size_t bytes : {size_t(frame * 1001), size_t(kBlock), size_t(3 * kBlock + 7 * frame)}) {
            for (bool workCopy : {true, false}) {
                SequenceBench bench;
                const std::string sound = Noise(bytes, unsigned(bytes) + frame);
                const std::string path
                    = bench.dir.Write("c.wav", Pcm(step.from.channels, 22050, step.from.bits, sound));
                const Converted c = Convert(bench, path, step.to, workCopy);
                const std::string where = std::string(step.name) + ", " + std::to_string(bytes) + " bytes"
                    + (workCopy ? ", working copy" : ", straight into the file");
                ASSERT_EQ(c.result, ConversionResult::Done) << where;
                const std::string expected = step.expect(sound);
                EXPECT_EQ(c.decoded.size(), expected.size()) << where;
                EXPECT_TRUE(c.decoded == expected) << where;
                EXPECT_EQ(c.header, HeaderOf(step.to, expected.size())) << where;
            }
        }
    }
}

TEST(FormatConversion, JudgedBySoxAndFfmpeg)
{
    SequenceBench bench;
    // An even frame count: the last frame of an odd one stands alone, which frame picking drops.
    const std::string sound = fixtures::Noise(4 * 44100 * 3 + 4 * 18, 5);
    const std::string source = bench.dir.Write("src.wav", Pcm(2, 44100, 16, sound));
    const std::string host = testkit::Quote(testkit::HostPath(source));
    struct Case {
        const char* name;
        FormatSettings to;
        std::string judge; // writes raw samples to standard output
        int tolerance;
    } cases[] = {
        {"16 to 8 bits", {44100, 8, 2}, "ffmpeg -v error -i " + host + " -f u8 -", 0},
        {"stereo to mono", {44100, 16, 1}, "sox -D " + host + " -t raw - channels 1", 1},
        {"44100 to 22050 Hz", {22050, 16, 2}, "sox -D " + host + " -t raw -r 22050 - downsample 2", 0},
    };
    for (const Case& c : cases) {
        const std::string path = bench.dir.Write("j.wav", testkit::ReadFile(source));
        const Converted done = Convert(bench, path, c.to, true);
        ASSERT_EQ(done.result, ConversionResult::Done) << c.name;
        const testkit::JudgeResult judged
            = testkit::RunJudge(c.judge + " > " + testkit::Quote(testkit::HostPath(bench.dir.File("j.raw"))));
        ASSERT_EQ(judged.exitCode, 0) << c.name << ": " << judged.output;
        const std::string expected = testkit::ReadFile(bench.dir.File("j.raw"));
        ASSERT_EQ(done.decoded.size(), expected.size()) << c.name;
        const SampleFormat f = c.to.Format();
        const fx::Bytes a(done.decoded.begin(), done.decoded.end()), b(expected.begin(), expected.end());
        int worst = 0;
        for (size_t frame = 0; frame < a.size() / f.FrameSize(); ++frame)
            for (unsigned ch = 0; ch < f.channels; ++ch)
                worst = std::max(worst, std::abs(fx::SampleAt(a, f, frame, ch) - fx::SampleAt(b, f, frame, ch)));
        EXPECT_LE(worst, c.tolerance) << c.name;
        EXPECT_EQ(done.header, HeaderOf(c.to, expected.size())) << c.name;
    }
}

TEST(FormatConversion, RoundTripsGiveTheInputBack)
{
    struct Trip {
        const char* name;
        FormatSettings from, there;
    } trips[] = {
        {"8 -> 16 -> 8", {22050, 8, 2}, {22050, 16, 2}},
        {"mono -> stereo -> mono", {22050, 16, 1}, {22050, 16, 2}},
        {"22050 -> 44100 -> 22050", {22050, 16, 2}, {44100, 16, 2}},
        {"11025 mono 8 -> 44100 stereo 16 -> back", {11025, 8, 1}, {44100, 16, 2}},
    };
    for (const Trip& t : trips) {
        for (bool workCopy : {true, false}) {
            SequenceBench bench;
            const unsigned frame = t.from.channels * t.from.bits / 8;
            const std::string sound = Noise(frame * (3 * t.from.rate + 555), 9);
            const std::string path = bench.dir.Write("t.wav", Pcm(t.from.channels, t.from.rate, t.from.bits, sound));
            ASSERT_EQ(Convert(bench, path, t.there, workCopy).result, ConversionResult::Done) << t.name;
            const Converted back = Convert(bench, path, t.from, workCopy);
            ASSERT_EQ(back.result, ConversionResult::Done) << t.name;
            EXPECT_TRUE(back.file == Pcm(t.from.channels, t.from.rate, t.from.bits, sound))
                << t.name << (workCopy ? ", working copy" : "");
        }
    }
}

TEST(FormatConversion, RefusalsAndStopLeaveTheFileAsItWas)
{
    SequenceBench bench;
    const std::string plain = Pcm(2, 22050, 16, Noise(4 * 30000, 2));
    const std::string deep = Pcm(2, 22050, 24, Noise(6 * 3000, 3));
    struct Case {
        const char* name;
        const std::string& file;
        FormatSettings to;
        ConversionResult expected;
    } cases[] = {
        {"rate 0", plain, {0, 16, 2}, ConversionResult::Refused},
        {"negative rate", plain, {-44100, 16, 2}, ConversionResult::Refused},
        {"24 bits", deep, {22050, 16, 2}, ConversionResult::Refused},
        {"a result over 2 GB", plain, {2000000000, 16, 2}, ConversionResult::Refused},
        {"its own format", plain, {22050, 16, 2}, ConversionResult::Unchanged},
    };
    for (const Case& c : cases) {
        for (bool workCopy : {true, false}) {
            const std::string path = bench.dir.Write("r.wav", c.file);
            EXPECT_EQ(Convert(bench, path, c.to, workCopy).result, c.expected) << c.name;
            EXPECT_TRUE(testkit::ReadFile(path) == c.file) << c.name;
        }
    }
    // Stop has no effect once a conversion runs: it goes to its end.
    const std::string path = bench.dir.Write("s.wav", plain);
    AlwaysStop stop;
    const Converted c = Convert(bench, path, {44100, 8, 1}, true, &stop);
    EXPECT_EQ(c.result, ConversionResult::Done);
    EXPECT_EQ(c.header, HeaderOf({44100, 8, 1}, 2 * 30000));
}

TEST(FormatConversion, AFullDiskReturnsTheSoundToTheSavedFile)
{
    SequenceBench bench;
    SmallDisk disk(bench.dir, "small", 192);
    ASSERT_TRUE(disk.Mounted());
    bench.settings.m_strWorkingDirectory = disk.Folder().c_str();
    const std::string file = Pcm(1, 11025, 8, Noise(60000, 8));
    const std::string path = bench.dir.Write("full.wav", file);
    auto sequence = bench.Open(path, kBlock, 3, true);
    ASSERT_TRUE(sequence && sequence->m_pWorkCopy);
    CQuietProgress progress;
    ConversionReport report;
    // Four times the data: more than the small disk holds.
    EXPECT_EQ(ConvertFormat(*sequence, {11025, 16, 2}, progress, &report), ConversionResult::WriteFailed);
    EXPECT_TRUE(report.failure.IsDiskFull());
    EXPECT_FALSE(sequence->m_pWorkCopy);
    EXPECT_EQ(EffectFormatOf(*sequence).bytesPerSample, 1);
    EXPECT_EQ(EffectFormatOf(*sequence).channels, 1);
    EXPECT_EQ(ReadSound(*sequence), file.substr(44));
    sequence->Close();
    EXPECT_TRUE(testkit::ReadFile(path) == file);
}
