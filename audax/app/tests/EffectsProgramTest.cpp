// The ten effects through the editor program, as a user runs them: a sound opened, a preset chosen
// on the effect's page, OK, the sound saved under a new name and judged by sox, ffmpeg or a plain
// model; then Undo and another save, which must give the sound back byte for byte. The stateful
// effects give the same bytes at every block size, after previews; the format conversion is judged
// with its header by soxi and refuses what it cannot make.
#include "../../effects/tests/EffectFixtures.h"
#include "ProgramDriver.h"

#include "effects/Flange.h"
#include "effects/PitchShift.h"
#include "effects/PopRemoval.h"

#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include <gtest/gtest.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using fx::Bytes;
using namespace editor_test;

namespace {

// Compares sample by sample over the channels of each frame. Sounds of different length give
// 1048576, far above the 65535 that two 16-bit samples can differ by, so a caller that allows a
// difference of 1 fails on them instead of reading past the shorter one.
int LargestDifference(const Bytes& a, const Bytes& b, const SampleFormat& f)
{
    if (a.size() != b.size())
        return 1 << 20;
    int most = 0;
    const size_t frames = a.size() / f.FrameSize();
    for (size_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < f.channels; ++c)
            most = std::max(most, std::abs(fx::SampleAt(a, f, i, c) - fx::SampleAt(b, f, i, c)));
    return most;
}

// Each test gets its own object, and so its own folder for sounds and its own preset writer.
class EffectsProgram : public EditorFixture {
protected:
    testkit::TempDir dir;
    Presets presets;
};

// The fields are rate, bytes a sample and channels, so one frame takes 4, 2, 1 and 4 bytes in
// turn.
const SampleFormat kCd {44100, 2, 2}, kMono16 {44100, 2, 1}, kMono8 {22050, 1, 1}, kStereo22 {22050, 2, 2};

// A tone with a little noise, loud enough that doubling it clips.
Bytes Music(const SampleFormat& f, size_t frames, uint32_t seed = 5)
{
    // Doubled, 23000 would be 46000 against a limit of 32767, and 90 would be 180 against 127, so
    // an effect that wraps instead of clipping shows up.
    Bytes sound = fx::Tone(f, 440, f.bytesPerSample == 1 ? 90 : 23000, frames);
    const int limit = f.bytesPerSample == 1 ? 127 : 32767;
    for (size_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < f.channels; ++c) {
            // Unsigned arithmetic wraps at 32 bits, so a seed gives the same noise on every run
            // and the input can be made again exactly.
            seed = seed * 1664525 + 1013904223;
            // The top six bits run from 0 to 63, which makes the noise -32 to 31; 8-bit sounds get
            // an eighth of it, -4 to 3.
            const int noise = int(seed >> 26) - 32;
            // The second channel carries the tone upside down, so an effect that mixes up or
            // copies the channels cannot pass. The clamp keeps the sum within what a sample holds,
            // -32768 to 32767 or -128 to 127.
            fx::SetSample(sound, f, i, c,
                std::clamp(fx::SampleAt(sound, f, i, c) * (c ? -1 : 1) + noise / (f.bytesPerSample == 1 ? 8 : 1),
                    -limit - 1, limit));
        }
    return sound;
}

// One row of the table: the values are written as a preset, the sound is made in the row's format,
// the command is run, and the judge compares the saved data with the input.
struct EffectCase {
    const char* name;
    int command;
    std::vector<int32_t> values; // the preset record "Proof"
    SampleFormat format;
    std::function<Bytes(const SampleFormat&)> sound;
    // False leaves the selection as it is after opening; the judges still expect the whole sound
    // to have been processed.
    bool selectAll;
    // Fails the test when `after` is not what the effect makes of `before`.
    std::function<void(const Bytes& before, const Bytes& after, const SampleFormat& f)> judge;
};

// For effects whose arithmetic ends on the same bytes as sox's. The comparison stands inside
// EXPECT_TRUE so that a failure prints the effect's name and not the sound's bytes.
void SoxExactly(const Bytes& before, const Bytes& after, const SampleFormat& f, const std::string& effect)
{
    EXPECT_TRUE(after == fx::Sox(before, f, effect)) << "not sox " << effect;
}

// For effects that may round differently from sox. Invert flips the bits, so 100 becomes -101
// where "vol -1" gives -100; half of 3 is 1.5, which may end as 1 or 2. A result of another length
// still fails, through the large value LargestDifference returns.
void SoxWithinOne(const Bytes& before, const Bytes& after, const SampleFormat& f, const std::string& effect)
{
    EXPECT_LE(LargestDifference(after, fx::Sox(before, f, effect), f), 1) << "sox " << effect;
}

// The processor's own run over the whole sound at once: the program must give the same bytes,
// whatever its blocks.
template<class P, class S> std::function<void(const Bytes&, const Bytes&, const SampleFormat&)> Model(S settings)
{
    // The settings are captured by value because the judge runs long after this call has returned.
    // A new processor for each judging starts without any echo, filter or window state left from
    // another sound.
    return [settings](const Bytes& before, const Bytes& after, const SampleFormat& f) {
        P processor;
        processor.settings = settings;
        EXPECT_TRUE(after == fx::RunWhole(processor, before, f)) << "not the effect over the whole sound at once";
    };
}

// Screenshots of the sheets in the running program, for a person to look at.
std::string ShotPath(const std::string& name)
{
    // The result of CreateDirectoryA is ignored, since from the second picture on the folder is
    // already there. The name becomes a file name, so it must hold no character that Windows
    // refuses in one.
    const std::string folder = testkit::TestFolder() + "\\audax-effects-program";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\" + name + ".png";
}

// The "s" makes sox count frames instead of seconds: 30011 becomes "30011s".
std::string Frames(size_t n)
{
    return std::to_string(n) + "s";
}

} // namespace

// For each row the preset and the sound are written, the effect is run and the result saved and
// judged; then Undo is given in the same session and the sound saved a second time. The second
// file is compared with the generated input, not with the first save, so it shows Undo alone.
TEST_F(EffectsProgram, EachEffectIsWhatSoxOrItsModelMakesAndUndoGivesTheSoundBack)
{
    // An odd number of frames cannot fill whole 32 KB blocks in any of the formats used here, so
    // the last block is a partial one.
    const size_t n = 30011; // four blocks of 32 KB of CD audio and a part
    const auto music = [n](const SampleFormat& f) { return Music(f, n); };
    // Values that should not count are set apart from those that should. The mono amplify row
    // expects 50 %, its third value, while the first two say 200; the mono offset row expects
    // 1000, its first value, while the others are 0. Taking a stereo value for a mono sound
    // therefore fails.
    const EffectCase cases[] = {
        {"amplify 200 %", kAmplify, {200, 200, 200}, kCd, music, false,
            [](const Bytes& b, const Bytes& a, const SampleFormat& f) { SoxExactly(b, a, f, "vol 2"); }},
        {"amplify 50 %, 8-bit mono", kAmplify, {200, 200, 50}, kMono8, music, false,
            [](const Bytes& b, const Bytes& a, const SampleFormat& f) { SoxWithinOne(b, a, f, "vol 0.5"); }},
        {"invert", kInvert, {1, 1, 1, 0}, kCd, music, true,
            [](const Bytes& b, const Bytes& a, const SampleFormat& f) { SoxWithinOne(b, a, f, "vol -1"); }},
        {"dc offset 1000", kDcOffset, {0, 1000, 1000}, kCd, music, false,
            [](const Bytes& b, const Bytes& a, const SampleFormat& f) {
                // sox takes the shift as a part of full scale: 1000 / 32768 = 0.030517578125.
                SoxExactly(b, a, f, "dcshift 0.030517578125");
            }},
        {"dc offset 1000, mono", kDcOffset, {1000, 0, 0}, kMono16, music, false,
            [](const Bytes& b, const Bytes& a, const SampleFormat& f) {
                SoxExactly(b, a, f, "dcshift 0.030517578125");
            }},
        // Select All ends on the last frame: the fade reaches it too.
        {"fade in, all selected", kFade, {0, 100, 0, 0}, kCd, music, true,
            [n](const Bytes& b, const Bytes& a, const SampleFormat& f) {
                // The fade type "t" is a straight line, and a length of n frames stretches it over
                // the whole sound, so a fade that stops short of the last frames differs from it.
                SoxWithinOne(b, a, f, "fade t " + Frames(n));
            }},
        {"echo 100 ms, wet only", kEcho, {0, 100, 100, 0}, kCd, music, false,
            [n](const Bytes& b, const Bytes& a, const SampleFormat& f) {
                // The delay expected is 4413 frames, where 100 ms alone would be 4410. The pad
                // puts that much silence in front, and the trim cuts the end off again because the
                // effect keeps the sound's length.
                SoxExactly(b, a, f, "pad 4413s trim 0 " + Frames(n));
            }},
        {"flange", kFlange, {100, 50, 5, 75, 2, 6}, kCd, music, false,
            Model<FlangeProcessor>(FlangeSettings {100, 50, 5, 75, 2, 6})},
        {"pitch +12", kPitch, {0, 100, 12}, kMono16,
            [](const SampleFormat& f) { return fx::Tone(f, 440, 12000, 88200); }, false,
            [](const Bytes& b, const Bytes& a, const SampleFormat& f) {
                // ASSERT inside a judge leaves only the judge; the loop goes on to the Undo. It
                // must come first here, as the measurement below reads up to frame 88200.
                ASSERT_EQ(a.size(), b.size());
                // Twelve semitones double the frequency, 440 to 880 Hz, with 1 % allowed. The
                // second half of the two seconds is measured, well past the start of the effect.
                EXPECT_NEAR(fx::PeakHz(a, f, 44100, 88200, 150, 1000), 880, 8.8);
                // The measurement shows that the pitch is right, whoever computed it; the model
                // then shows that the program's blocks changed no byte of it.
                PitchProcessor model;
                model.settings = {0, 100, 12};
                EXPECT_TRUE(a == fx::RunWhole(model, b, f));
            }},
        // A preset of values no page offers is taken within the ranges: pitch 40 is +12, and the
        // pop width follows the window of 99, that is 25.
        {"pitch from a wild preset", kPitch, {-5, 400, 40}, kMono16,
            [](const SampleFormat& f) { return fx::Tone(f, 440, 12000, 44100); }, false,
            Model<PitchProcessor>(PitchSettings {0, 100, 12})},
        {"pop removal from a wild preset", kPop, {99, 50}, kMono16,
            [](const SampleFormat& f) { return fx::Tone(f, 300, 12000, 20000); }, false,
            Model<PopRemovalProcessor>(PopRemovalSettings {25, 12})},
        {"pop removal", kPop, {25, 2}, kMono16,
            [](const SampleFormat& f) {
                // The click is two neighbouring frames at 30000 and -30000, a step of 60000. The
                // tone itself moves by at most about 752 from frame to frame: 12000 * 2 * pi * 440
                // / 44100.
                Bytes clicked = fx::Tone(f, 440, 12000, 44100);
                fx::SetSample(clicked, f, 20000, 0, 30000);
                fx::SetSample(clicked, f, 20001, 0, -30000);
                return clicked;
            },
            false,
            [](const Bytes& b, const Bytes& a, const SampleFormat& f) {
                const Bytes clean = fx::Tone(f, 440, 12000, 44100);
                // The steepest step left may exceed the clean tone's by 2 %, about 767 against
                // 752, so any audible rest of the 60000 step fails.
                EXPECT_LE(fx::LargestStep(a, f, 0, 0, 44100), fx::LargestStep(clean, f, 0, 0, 44100) * 102 / 100)
                    << "the click is still there";
                PopRemovalProcessor model;
                EXPECT_TRUE(a == fx::RunWhole(model, b, f));
            }},
    };
    // The case's name goes into file names below as well as into the trace, so a new row needs a
    // name that is unique and legal in a Windows path.
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes before = c.sound(c.format);
        const std::string song = dir.Write(std::string("in ") + c.name + ".wav", WaveFile(c.format, before));
        const std::string title = std::string("in ") + c.name + ".wav";
        // The preset must be on disk before RunProof, which picks it on the effect's page.
        ASSERT_TRUE(presets.Write(PageOf(c.command).presetFile, c.values));
        Session editor(song, title);
        ASSERT_TRUE(editor.Ready());
        if (c.selectAll)
            editor.SelectAll();
        ASSERT_TRUE(editor.RunProof(c.command, 0, ShotPath(c.name)));
        // Save As moves the document to the new file, so the two saves need different names; the
        // second is made from the document that is by then called "done".
        const std::string done = dir.File(std::string("done ") + c.name + ".wav"),
                          undone = dir.File(std::string("undone ") + c.name + ".wav");
        ASSERT_TRUE(editor.SaveAs(done));
        const auto after = ReadWave(done);
        ASSERT_TRUE(after.has_value());
        // The judges may index both sounds by the same frame, so the lengths are settled first. A
        // failure here ends the whole test, not just this row.
        ASSERT_EQ(after->data.size(), before.size());
        // Without this, a judge with a tolerance could accept an effect that did nothing.
        EXPECT_TRUE(after->data != before) << "nothing changed";
        c.judge(before, after->data, c.format);
        editor.Command(kUndo);
        ASSERT_TRUE(editor.SaveAs(undone));
        const auto back = ReadWave(undone);
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(back->data == before) << "Undo did not give the sound back";
    }
}

// A steady tone goes through one raised or lowered band, and the change of its level in dB is
// compared with the band's gain. The 22050 Hz rows show that the filters follow the sound's rate:
// coefficients made for 44100 would put the 1000 Hz band at 500 Hz.
TEST_F(EffectsProgram, EqualizerBandsMoveTheirToneByTheirGainAtTheSoundsRate)
{
    struct Case {
        uint32_t rate;
        double toneHz;
        int gain;
        // The change expected, in dB. The last row plays 100 Hz while the 1000 Hz band is raised
        // by 12, so the tone must stay where it is, within half a dB.
        double moved, tolerance;
    } cases[] = {
        {44100, 1000, 12, 12, 0.1}, {44100, 1000, -12, -12, 0.1}, {22050, 1000, 12, 12, 0.1}, {22050, 100, 12, 0, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.rate) + " Hz, tone " + std::to_string(int(c.toneHz)) + ", gain " + std::to_string(c.gain));
        const SampleFormat f {c.rate, 2, 1};
        const size_t frames = 2 * c.rate;
        // An amplitude of 4000 leaves room: 12 dB is a factor of about 3.98, which gives some
        // 15900, below the clipping that would falsify the level.
        const Bytes tone = fx::Tone(f, c.toneHz, 4000, frames);
        std::vector<int32_t> gains(10, 0);
        // Of the ten bands, index 5 is the one the rows expect to act at 1000 Hz; the others stay
        // at 0 dB.
        gains[5] = c.gain;
        ASSERT_TRUE(presets.Write("fxeq.set", gains));
        // The row's index, taken from its address. It needs c to be a reference into the array;
        // with a copy the subtraction would mean nothing.
        const std::string name = "tone " + std::to_string(&c - cases) + ".wav";
        const std::string song = dir.Write(name, WaveFile(f, tone));
        Session editor(song, name);
        ASSERT_TRUE(editor.Ready());
        ASSERT_TRUE(
            editor.RunProof(kEq, 0, c.rate == 22050 && c.toneHz == 100 ? ShotPath("equalizer at 22050 Hz") : ""));
        const std::string done = dir.File("eq " + std::to_string(&c - cases) + ".wav");
        ASSERT_TRUE(editor.SaveAs(done));
        const auto after = ReadWave(done);
        ASSERT_TRUE(after.has_value());
        // Both levels are taken over the second of the two seconds, when the filters have settled,
        // and their difference is the gain in dB.
        const double moved
            = fx::LevelDb(after->data, f, 0, frames / 2, frames) - fx::LevelDb(tone, f, 0, frames / 2, frames);
        EXPECT_NEAR(moved, c.moved, c.tolerance);
        // sox's own measure of the level agrees.
        const testkit::JudgeResult stats = testkit::RunJudge("sox " + testkit::Quote(testkit::HostPath(done))
            + " -n trim " + Frames(frames / 2) + " stats 2>&1 | awk '/^RMS lev dB/ {print $4}'");
        // The input is measured the same way, so only the difference counts. sox writes its
        // statistics to standard error, hence the redirection, and the level is the fourth word of
        // the line that begins "RMS lev dB".
        const testkit::JudgeResult was = testkit::RunJudge("sox " + testkit::Quote(testkit::HostPath(song))
            + " -n trim " + Frames(frames / 2) + " stats 2>&1 | awk '/^RMS lev dB/ {print $4}'");
        ASSERT_EQ(stats.exitCode, 0) << stats.output;
        EXPECT_NEAR(std::stod(stats.output) - std::stod(was.output), c.moved, c.tolerance) << stats.output;
    }
}

// Echo tails, filter memory and pitch windows must carry over from block to block, and a preview
// must leave nothing behind in them. Each effect's first run is the reference for its other three.
TEST_F(EffectsProgram, StatefulEffectsGiveTheSameBytesAtEveryBlockSizeAfterPreviews)
{
    struct Case {
        const char* name;
        int command;
        std::vector<int32_t> values;
    } cases[] = {
        {"echo", kEcho, {100, 80, 300, 60}},
        {"flange", kFlange, {100, 50, 5, 75, 2, 6}},
        {"pitch", kPitch, {20, 100, 7}},
        {"pop removal", kPop, {25, 2}},
        {"equalizer", kEq, {6, -6, 0, 3, 0, 12, 0, -12, 9, 14}},
    };
    // 132377 frames are 529508 bytes: 16 blocks of 32 KB and 5220 bytes more. At 1048576 bytes a
    // block the whole sound fits into one, so that run has no block borders at all.
    const size_t n = 3 * 44100 + 77;
    const Bytes before = Music(kCd, n, 9);
    const std::string song = dir.Write("song.wav", WaveFile(kCd, before));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(presets.Write(PageOf(c.command).presetFile, c.values));
        struct Run {
            DWORD blockSize;
            // The second run differs from the first in its previews alone, the later two in their
            // block size, which tells from the failing run what caused the difference.
            int previews;
        } runs[] = {{32768, 0}, {32768, 2}, {131072, 2}, {1048576, 2}};
        std::optional<Bytes> first;
        for (const Run& run : runs) {
            SCOPED_TRACE(
                std::to_string(run.blockSize) + " bytes a block, " + std::to_string(run.previews) + " previews");
            // The block size is set before the session starts the program that is to use it.
            Configure(run.blockSize);
            Session editor(song, "song.wav");
            ASSERT_TRUE(editor.Ready());
            // The same drag in the same window selects the same frames, wherever the blocks fall.
            ASSERT_TRUE(editor.Select(150, 420));
            ASSERT_TRUE(editor.RunProof(c.command, run.previews));
            // Both 32 KB runs belong to the same effect, so the number of previews has to be part
            // of the name to keep their files apart.
            const std::string done = dir.File(std::string(c.name) + " " + std::to_string(run.blockSize) + " "
                + std::to_string(run.previews) + ".wav");
            ASSERT_TRUE(editor.SaveAs(done));
            const auto after = ReadWave(done);
            ASSERT_TRUE(after.has_value());
            ASSERT_EQ(after->data.size(), before.size());
            if (!first) {
                first = after->data;
                // Only the selection changed, from inside the sound to inside the sound.
                size_t lo = 0, hi = before.size();
                // The two loops close in on the changed bytes from both ends. If nothing changed,
                // lo runs up to hi, the span is 0 and the checks below fail.
                while (lo < hi && after->data[lo] == before[lo])
                    ++lo;
                while (hi > lo && after->data[hi - 1] == before[hi - 1])
                    --hi;
                // Offsets in bytes become frames by dividing by 4. The change must leave more than
                // 1000 frames untouched at either end and still cover over a quarter of the sound,
                // so neither a missed drag nor an effect on everything passes.
                EXPECT_GT(lo / 4, 1000u);
                EXPECT_LT(hi / 4, n - 1000);
                EXPECT_GT(hi - lo, before.size() / 4);
            } else {
                EXPECT_TRUE(after->data == *first) << "other bytes than at 32 KB without previews";
            }
        }
    }
}

namespace {

// ffmpeg's unsigned 8-bit samples of a file.
Bytes FfmpegU8(const std::string& wav, const std::string& raw)
{
    // "-f u8" writes bare samples without a header, and "-y" lets a later case overwrite the same
    // raw file instead of waiting for an answer.
    const testkit::JudgeResult r = testkit::RunJudge("ffmpeg -v error -y -i " + testkit::Quote(testkit::HostPath(wav))
        + " -f u8 " + testkit::Quote(testkit::HostPath(raw)));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string b = testkit::ReadFile(raw);
    return Bytes(b.begin(), b.end());
}

// Gives rate, channels, bits and frames in this order on one line, such as "44100 2 8 30011". Each
// soxi call prints one of them, and "&&" makes the exit code show a failure of any.
std::string Soxi(const std::string& wav)
{
    const testkit::JudgeResult r = testkit::RunJudge("soxi -r " + testkit::Quote(testkit::HostPath(wav))
        + " && soxi -c " + testkit::Quote(testkit::HostPath(wav)) + " && soxi -b "
        + testkit::Quote(testkit::HostPath(wav)) + " && soxi -s " + testkit::Quote(testkit::HostPath(wav)));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string words;
    for (char ch : r.output)
        words += ch == '\n' ? ' ' : ch;
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return words;
}

} // namespace

// Each row runs its conversions one after the other in a single session and saves once. The header
// is checked through soxi and the data by the row's judge or, for round trips, against the input.
TEST_F(EffectsProgram, FormatConversionsAreWhatFfmpegAndSoxMakeAndRoundTripsGiveTheInput)
{
    struct Case {
        const char* name;
        SampleFormat from;
        size_t frames;
        std::vector<std::vector<int32_t>> steps; // rate, bits, channels of each conversion in turn
        BOOL workCopy;
        // The result against the input, given both files; empty: the input comes back.
        std::function<void(const std::string& in, const Wave& out)> judge;
    } cases[] = {
        {"16 to 8 bits", kCd, 30011, {{44100, 8, 2}}, TRUE,
            [&](const std::string& in, const Wave& out) {
                EXPECT_TRUE(out.data == FfmpegU8(in, dir.File("ffmpeg.raw"))) << "not ffmpeg's u8";
            }},
        {"16 to 8 bits, no working copy, under half a block", kCd, 3001, {{44100, 8, 2}}, FALSE,
            [&](const std::string& in, const Wave& out) {
                // 3001 frames of 4 bytes are 12004 bytes, less than half of a 32768-byte block.
                EXPECT_TRUE(out.data == FfmpegU8(in, dir.File("ffmpeg.raw"))) << "not ffmpeg's u8";
            }},
        {"stereo to mono, exactly one block", kCd, 8192, {{44100, 16, 1}}, TRUE,
            [](const std::string& in, const Wave& out) {
                const auto was = ReadWave(in);
                // 8192 frames of 4 bytes are exactly 32768, so no partial block follows. The mean
                // of two samples may end in a half, such as 3.5 from 3 and 4, which is why a
                // difference of 1 is allowed.
                EXPECT_LE(LargestDifference(out.data, fx::Sox(was->data, kCd, kMono16, "channels 1"), kMono16), 1);
            }},
        {"44100 to 22050", kCd, 30012, {{22050, 16, 2}}, FALSE,
            [&](const std::string& in, const Wave& out) {
                const std::string ref = dir.File("ref.wav");
                // "downsample 2" keeps every second frame without filtering, 30012 becoming 15006,
                // and "-D" turns off dither, whose noise would spoil a comparison of bytes.
                const testkit::JudgeResult r = testkit::RunJudge("sox -D " + testkit::Quote(testkit::HostPath(in))
                    + " -r 22050 " + testkit::Quote(testkit::HostPath(ref)) + " downsample 2");
                ASSERT_EQ(r.exitCode, 0) << r.output;
                EXPECT_TRUE(out.data == ReadWave(ref)->data) << "not sox's downsample 2";
            }},
        {"8 to 16 to 8 bits", kMono8, 12345, {{22050, 16, 1}, {22050, 8, 1}}, TRUE, nullptr},
        {"mono to stereo to mono", kMono16, 20001, {{44100, 16, 2}, {44100, 16, 1}}, TRUE, nullptr},
        {"22050 to 44100 to 22050", kStereo22, 15000, {{44100, 16, 2}, {22050, 16, 2}}, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure(32768, c.workCopy);
        const Bytes before = Music(c.from, c.frames, 3);
        const std::string name = "fmt " + std::to_string(&c - cases) + ".wav";
        // Without a working copy the opened file itself changes: the judges read a copy.
        const std::string song = dir.Write(name, WaveFile(c.from, before));
        const std::string reference = dir.Write("reference " + name, WaveFile(c.from, before));
        Session editor(song, name);
        ASSERT_TRUE(editor.Ready());
        for (const auto& step : c.steps) {
            // The preset file is rewritten while the editor is open, so the test relies on the
            // page reading it afresh for each conversion.
            ASSERT_TRUE(presets.Write("fxformat.set", step));
            ASSERT_TRUE(editor.RunProof(kFormatConversion, 0, &c == cases ? ShotPath("format conversion") : ""));
        }
        const std::string done = dir.File("converted " + name);
        ASSERT_TRUE(editor.SaveAs(done));
        const auto out = ReadWave(done);
        ASSERT_TRUE(out.has_value());
        // Only the last conversion decides the format that the saved file must have.
        const std::vector<int32_t>& last = c.steps.back();
        // Bits / 8 times channels is the size of a frame: for {44100, 8, 2} it is 2 bytes, and
        // 60022 bytes make 30011 frames. soxi's count from the header must agree with this count
        // from the data.
        const size_t frames = out->data.size() / (size_t(last[1] / 8) * last[2]);
        EXPECT_EQ(Soxi(done),
            std::to_string(last[0]) + " " + std::to_string(last[2]) + " " + std::to_string(last[1]) + " "
                + std::to_string(frames));
        // A null judge marks a round trip. These rows widen the sound first and narrow it again,
        // so nothing may be lost and the bytes must come back exactly.
        if (c.judge)
            c.judge(reference, *out);
        else
            EXPECT_TRUE(out->data == before) << "the round trip changed the sound";
    }
}

TEST_F(EffectsProgram, ARateBelowOneAndADeepSoundLeaveTheFileAsItWas)
{
    const std::string song = dir.Write("keep.wav", WaveFile(kCd, Music(kCd, 20000)));
    const std::string original = testkit::ReadFile(song);
    {
        Session editor(song, "keep.wav");
        ASSERT_TRUE(editor.Ready());
        HWND sheet = editor.OpenSheet(kFormatConversion);
        ASSERT_NE(sheet, nullptr);
        // The rate typed and never left; OK reads it and refuses it with the range message.
        ASSERT_TRUE(testkit::SetControlText(sheet, 1120, "0"));
        // OK is posted, not sent: a sent message would hold the test until the message box closed,
        // and the test itself has to close it.
        PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(sheet, IDOK)));
        const auto box = testkit::WaitForMessageBox(editor.process.Id());
        ASSERT_TRUE(box.has_value()) << "a rate of 0 is refused";
        ASSERT_TRUE(testkit::AnswerMessageBox(*box, IDOK));
        EXPECT_TRUE(IsWindow(sheet)) << "the sheet stays for another rate";
        PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(sheet, IDCANCEL)));
        ASSERT_TRUE(testkit::WaitFor([&] { return !IsWindow(sheet); }));
    }
    EXPECT_EQ(testkit::ReadFile(song), original);

    // A 24-bit sound opens, but no effect and no conversion is offered for it.
    const std::string deep = dir.File("deep.wav");
    ASSERT_EQ(testkit::RunJudge(
                  "sox -n -r 8000 -c 2 -b 24 " + testkit::Quote(testkit::HostPath(deep)) + " synth 0.5 sine 300")
                  .exitCode,
        0);
    const std::string deepBytes = testkit::ReadFile(deep);
    {
        Session editor(deep, "deep.wav");
        ASSERT_TRUE(editor.Ready());
        for (int command : {kFormatConversion, kAmplify}) {
            testkit::PostCommand(editor.main, command);
            // That no sheet opens can only be shown by waiting for one, here up to two seconds for
            // each command.
            EXPECT_EQ(
                testkit::FindTopWindow(editor.process.Id(), PageOf(command).caption, nullptr, testkit::Millis(2000)),
                nullptr)
                << command;
        }
    }
    EXPECT_EQ(testkit::ReadFile(deep), deepBytes);
}

// A preset is added on the page while the file cannot be replaced. The test then looks for a
// message that names the file and for the old contents, byte for byte.
TEST_F(EffectsProgram, APresetFileThatCannotBeWrittenIsReportedAndTheOldOneStaysWhole)
{
    ASSERT_TRUE(presets.Write("fxecho.set", {100, 80, 1000, 60}));
    const std::string path = testkit::BinFolder() + "\\fxecho.set";
    const std::string before = testkit::ReadFile(path);
    // The new file is written beside the old one first; a folder of that name stops the writing.
    const std::string blocker = path + ".new";
    ASSERT_TRUE(CreateDirectoryA(blocker.c_str(), nullptr));
    const std::string song = dir.Write("song.wav", WaveFile(kCd, Music(kCd, 5000)));
    {
        Session editor(song, "song.wav");
        ASSERT_TRUE(editor.Ready());
        HWND sheet = editor.OpenSheet(kEcho);
        ASSERT_NE(sheet, nullptr);
        HWND box = testkit::FindControl(sheet, PageOf(kEcho).presetBox);
        ASSERT_NE(box, nullptr);
        HWND page = GetParent(box);
        SendMessageA(box, WM_SETTEXT, 0, LPARAM("Hall"));
        // Setting the text stands in for typing, so the notification that goes with typing is sent
        // by hand to the page, the box's parent. The click on 1040 then adds the name; as it is
        // sent and not posted, the list is up to date when it is counted.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(PageOf(kEcho).presetBox, CBN_EDITCHANGE), LPARAM(box));
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(1040, BN_CLICKED), LPARAM(GetDlgItem(page, 1040)));
        EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 3) << "the new preset is listed";
        // The file is written when the command ends, after Cancel too; the failure is shown.
        PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(sheet, IDCANCEL)));
        const auto shown = testkit::WaitForMessageBox(editor.process.Id());
        ASSERT_TRUE(shown.has_value()) << "a preset file that cannot be written is not reported";
        EXPECT_NE(shown->text.find("fxecho.set"), std::string::npos) << shown->text;
        ASSERT_TRUE(testkit::AnswerMessageBox(*shown, IDOK));
        EXPECT_TRUE(testkit::WaitFor([&] { return !IsWindow(sheet); }));
    }
    // The folder stands beside the program, not in the test's own folder, and would stop later
    // tests from writing this preset file.
    RemoveDirectoryA(blocker.c_str());
    EXPECT_EQ(testkit::ReadFile(path), before) << "the old presets were harmed";
}

TEST_F(EffectsProgram, StopEndsAnEffectWithinTheSoundAndUndoesWholeButLeavesAConversionWhole)
{
    // 882000 frames are 3528000 bytes, 107 whole blocks of 32 KB and a part, long enough for Stop
    // to arrive while most of them are still to do.
    const size_t n = 20 * 44100; // over a hundred blocks of 32 KB
    const Bytes before = Music(kCd, n, 11);
    const std::string song = dir.Write("long.wav", WaveFile(kCd, before));
    const std::string reference = dir.Write("reference long.wav", WaveFile(kCd, before));
    ASSERT_TRUE(presets.Write("fxinvert.set", {1, 1, 1, 0}));
    ASSERT_TRUE(presets.Write("fxformat.set", {44100, 8, 2}));
    Session editor(song, "long.wav");
    ASSERT_TRUE(editor.Ready());
    // Stop arrives with the run's first pump: the blocks done stay inverted, the rest as they were.
    HWND sheet = editor.OpenSheet(kInvert);
    // The sheet is worked step by step here so that Stop can be queued right behind OK.
    ASSERT_TRUE(sheet && Session::ChooseProof(sheet, PageOf(kInvert).presetBox));
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(sheet, IDOK)));
    editor.Command(kStopProcessing);
    ASSERT_TRUE(editor.WaitModified());
    const std::string stopped = dir.File("stopped.wav");
    ASSERT_TRUE(editor.SaveAs(stopped));
    const auto partly = ReadWave(stopped);
    ASSERT_TRUE(partly.has_value());
    ASSERT_EQ(partly->data.size(), before.size());
    size_t inverted = 0;
    // Flipping a 16-bit sample flips both of its bytes, so the check can go byte by byte. No byte
    // equals its own complement, so the count ends exactly at the first byte left alone. The cast
    // is needed because ~ works on int: ~0x12 is negative, while the file holds 0xED.
    while (inverted < before.size() && partly->data[inverted] == uint8_t(~before[inverted]))
        ++inverted;
    EXPECT_GT(inverted, 0u) << "nothing was done before the stop";
    // A stop inside a block would leave a remainder; the run has to finish the block it is in.
    EXPECT_EQ(inverted % 32768, 0u) << "the stop did not end on a block";
    EXPECT_LT(inverted, before.size() / 2) << "the stop came too late to show";
    EXPECT_TRUE(std::equal(
        before.begin() + std::ptrdiff_t(inverted), before.end(), partly->data.begin() + std::ptrdiff_t(inverted)))
        << "blocks after the stop changed";
    // One Undo has to take back all the blocks done before the stop, however many there were.
    editor.Command(kUndo);
    const std::string undone = dir.File("undone long.wav");
    ASSERT_TRUE(editor.SaveAs(undone));
    EXPECT_TRUE(ReadWave(undone)->data == before) << "Undo did not restore the blocks done";

    // A conversion, once begun, runs to its end whatever Stop says.
    sheet = editor.OpenSheet(kFormatConversion);
    ASSERT_TRUE(sheet && Session::ChooseProof(sheet, PageOf(kFormatConversion).presetBox));
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(sheet, IDOK)));
    editor.Command(kStopProcessing);
    const std::string converted = dir.File("converted long.wav");
    ASSERT_TRUE(editor.SaveAs(converted));
    const auto whole = ReadWave(converted);
    ASSERT_TRUE(whole.has_value());
    // The new sample size shows that the header was converted, and the comparison with ffmpeg's
    // full output that no data is missing at the end.
    EXPECT_EQ(whole->format.bytesPerSample, 1);
    EXPECT_TRUE(whole->data == FfmpegU8(reference, dir.File("long.raw"))) << "Stop cut the conversion";
}
