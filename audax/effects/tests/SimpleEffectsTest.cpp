// Amplify, invert, DC offset and fade: value tables from the effects' rules, and sox as the judge of
// whole sounds.
#include "EffectFixtures.h"

#include "effects/Amplify.h"
#include "effects/DcOffset.h"
#include "effects/Fade.h"
#include "effects/Invert.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fx;

namespace {

// The fields are the rate, the bytes per sample and the channels, which gives frames of 1, 2, 4
// and 2 bytes.
const SampleFormat kMono8 {22050, 1, 1}, kMono16 {22050, 2, 1}, kStereo16 {44100, 2, 2}, kStereo8 {44100, 1, 2};

// One sample through a processor: the stored value (8-bit: the byte, 16-bit: the signed value).
int ThroughOne(EffectProcessor& effect, const SampleFormat& format, int stored)
{
    // Room for one frame, which is one sample only in a mono format. In stereo the second channel
    // would stay 0 and go unreported.
    Bytes sound(format.FrameSize());
    if (format.bytesPerSample == 1)
        sound[0] = uint8_t(stored);
    else
        StoreSampleInt(sound.data(), 2, stored);
    sound = RunWhole(effect, sound, format);
    return format.bytesPerSample == 1 ? sound[0] : LoadSampleInt(sound.data(), 2);
}

// All values of every sample size, for comparing against sox.
Bytes Sweep(const SampleFormat& format, size_t frames)
{
    Bytes sound(frames * format.FrameSize());
    // 37 is odd, so each full run of 256 bytes holds every byte value once. The second term shifts
    // the pattern from run to run: byte 0 is 0 and byte 256 is 11. Without it the sound would
    // repeat every 256 bytes and offer few different 16-bit samples.
    for (size_t i = 0; i < sound.size(); ++i)
        sound[i] = uint8_t(i * 37 + (i >> 8) * 11);
    return sound;
}

int LargestDifference(const Bytes& a, const Bytes& b, const SampleFormat& format)
{
    // A size mismatch is recorded but does not end the function, so the loop stops at the shorter
    // sound and cannot read past either one.
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    for (size_t f = 0; f < std::min(a.size(), b.size()) / format.FrameSize(); ++f)
        for (unsigned c = 0; c < format.channels; ++c)
            largest = std::max(largest, std::abs(SampleAt(a, format, f, c) - SampleAt(b, format, f, c)));
    return largest;
}

} // namespace

TEST(SimpleEffects, SampleValues)
{
    struct Case {
        const char* what;
        int gain; // amplify percent, or INT_MIN for a DC shift
        int shift;
        SampleFormat format;
        int in, out;
    };
    // 8-bit samples are stored around 128, and the effects work on the distance from it: 200 is 72
    // above, doubled 144, held at 127 and stored as 255. Halving drops the fraction toward zero,
    // so -3 gives -1, and 127, one below the centre, gives 128. The shifts by INT_MAX and INT_MIN
    // would overflow an int if simply added to the sample.
    const Case cases[] = {
        {"16-bit doubled past the top", 200, 0, kMono16, 20000, 32767},
        {"16-bit doubled past the bottom", 200, 0, kMono16, -20000, -32768},
        {"8-bit 255 at 200 %", 200, 0, kMono8, 255, 255},
        {"8-bit 0 at 200 %", 200, 0, kMono8, 0, 0},
        {"8-bit 200 at 200 %", 200, 0, kMono8, 200, 255},
        {"silence at 0 %, 8-bit", 0, 0, kMono8, 13, 128},
        {"silence at 0 %, 16-bit", 0, 0, kMono16, -1234, 0},
        {"toward zero, 16-bit", 50, 0, kMono16, -3, -1},
        {"toward zero, 8-bit", 50, 0, kMono8, 127, 128},
        {"unchanged at 100 %", 100, 0, kMono16, -32768, -32768},
        {"DC 8-bit to the top", INT_MIN, 10, kMono8, 250, 255},
        {"DC 8-bit to the bottom", INT_MIN, -10, kMono8, 5, 0},
        {"DC 8-bit 128 - 128", INT_MIN, -128, kMono8, 128, 0},
        {"DC 16-bit to the top", INT_MIN, 100, kMono16, 32760, 32767},
        {"DC 16-bit to the bottom", INT_MIN, -100, kMono16, -32760, -32768},
        {"DC huge shift up stays at the top", INT_MIN, INT_MAX, kMono16, 30000, 32767},
        {"DC huge shift down stays at the bottom", INT_MIN, INT_MIN, kMono16, -30000, -32768},
        {"DC 500 in an 8-bit sound", INT_MIN, 500, kMono8, 0, 255},
    };
    for (const Case& c : cases) {
        // INT_MIN marks a DC row here, so it cannot serve as a gain. In the shift column it is an
        // ordinary, extreme value.
        if (c.gain != INT_MIN) {
            AmplifyProcessor amplify;
            amplify.settings.volume = c.gain;
            EXPECT_EQ(ThroughOne(amplify, c.format, c.in), c.out) << c.what;
        } else {
            DcOffsetProcessor dc;
            dc.settings.amount = c.shift;
            EXPECT_EQ(ThroughOne(dc, c.format, c.in), c.out) << c.what;
        }
    }
    // Inverting maps v to -1 - v rather than -v, so every value has a partner and nothing needs
    // clipping: -32768 becomes 32767, 0 becomes -1, and the 8-bit centre 128 becomes 127.
    InvertProcessor invert;
    for (auto [format, in, out] :
        {std::tuple {kMono8, 128, 127}, {kMono8, 0, 255}, {kMono16, 0, -1}, {kMono16, -32768, 32767}})
        EXPECT_EQ(ThroughOne(invert, format, in), out);
}

TEST(SimpleEffects, StereoChannelsTakeTheirOwnSettings)
{
    Bytes sound = Constant(kStereo16, 1000, 4);
    // One right sample that differs from all the others shows which channel each result came from.
    SetSample(sound, kStereo16, 2, 1, -7);
    InvertProcessor invert;
    // The order counts. Swapping first would invert the old right instead, giving 6 on the left
    // and 1000 on the right.
    invert.settings = {0, 1, 0, 1}; // invert the left, then swap
    Bytes out = RunWhole(invert, sound, kStereo16);
    EXPECT_EQ(SampleAt(out, kStereo16, 2, 0), -7); // old right, unchanged, now left
    EXPECT_EQ(SampleAt(out, kStereo16, 2, 1), -1001); // old left, inverted, now right
    invert.settings = {1, 0, 0, 0}; // the mono box means nothing in stereo
    EXPECT_EQ(RunWhole(invert, sound, kStereo16), sound);

    AmplifyProcessor amplify;
    // Here the first value acts on the left channel and the second on the right, so 1000 stays at
    // 100 % and becomes 0 at 0 %. The third value shows in neither result.
    amplify.settings = {100, 0, 50};
    out = RunWhole(amplify, sound, kStereo16);
    EXPECT_EQ(SampleAt(out, kStereo16, 0, 0), 1000);
    EXPECT_EQ(SampleAt(out, kStereo16, 0, 1), 0);

    DcOffsetProcessor dc;
    // Laid out differently from amplify: the first value is for mono and has no effect in stereo,
    // then come left and right. The left keeps 1000 and the right gets 1000 + 50.
    dc.settings = {999, 0, 50};
    out = RunWhole(dc, sound, kStereo16);
    EXPECT_EQ(SampleAt(out, kStereo16, 3, 0), 1000);
    EXPECT_EQ(SampleAt(out, kStereo16, 3, 1), 1050);
}

TEST(SimpleEffects, OnlyTheRangeChangesAndOtherFormatsStayUntouched)
{
    const Bytes sound = Sweep(kStereo16, 1000);
    AmplifyProcessor amplify;
    InvertProcessor invert;
    DcOffsetProcessor dc;
    dc.settings = {5, 5, 5};
    FadeProcessor fade;
    // The fade's line runs over the whole sound while only frames 300 to 700 are processed, so its
    // end points are independent of the range given to RunInBlocks.
    fade.start = 0;
    fade.end = 1000;
    for (EffectProcessor* effect : std::initializer_list<EffectProcessor*> {&amplify, &invert, &dc, &fade}) {
        // A block of 1024 bytes holds 256 frames, so the range starts inside the second block and
        // ends inside the third, and both cuts fall within a block.
        const Bytes out = RunInBlocks(*effect, sound, kStereo16, 1024, 300, 700);
        EXPECT_TRUE(std::equal(sound.begin(), sound.begin() + 300 * 4, out.begin()));
        EXPECT_TRUE(std::equal(sound.begin() + 700 * 4, sound.end(), out.begin() + 700 * 4));
        EXPECT_NE(out, sound);
        // 24-bit samples, three channels and a rate of 0 are each passed through as they are. 1200
        // bytes is a whole number of frames in all three formats, whose frames take 6, 6 and 4
        // bytes.
        for (SampleFormat odd : {SampleFormat {44100, 3, 2}, SampleFormat {44100, 2, 3}, SampleFormat {0, 2, 2}})
            EXPECT_EQ(RunInBlocks(*effect, sound, odd, 1200, 0, sound.size() / odd.FrameSize()), sound);
    }
}

TEST(SimpleEffects, AgreeWithSox)
{
    for (const SampleFormat& format : {kStereo16, kMono8}) {
        const Bytes sound = Sweep(format, 20000);
        AmplifyProcessor amplify;
        // With its default settings amplify doubles, and clipping included it must match sox byte
        // for byte.
        EXPECT_EQ(RunWhole(amplify, sound, format), Sox(sound, format, "vol 2"));
        amplify.settings = {50, 50, 50};
        EXPECT_LE(LargestDifference(RunWhole(amplify, sound, format), Sox(sound, format, "vol 0.5"), format), 1);
        InvertProcessor invert;
        // One step of difference is built in: sox negates to -v where the effect gives -1 - v.
        EXPECT_LE(LargestDifference(RunWhole(invert, sound, format), Sox(sound, format, "vol -1"), format), 1);
    }
    const Bytes sound = Sweep(kStereo16, 20000);
    DcOffsetProcessor dc;
    dc.settings = {0, 1000, 1000};
    // sox takes the shift as a part of full scale, and 1000 / 32768 is exactly 0.030517578125.
    EXPECT_EQ(RunWhole(dc, sound, kStereo16), Sox(sound, kStereo16, "dcshift 0.030517578125"));

    FadeProcessor fade;
    fade.start = 0;
    fade.end = 20000;
    EXPECT_LE(LargestDifference(RunInBlocks(fade, sound, kStereo16, 32768, 0, 20000),
                  Sox(sound, kStereo16, "fade t 20000s"), kStereo16),
        1);
}

TEST(Fade, PanGainsRunStraightBetweenTheirEnds)
{
    struct Case {
        int p0, p1;
        double left0, right0, left1, right1;
    };
    // A pan above 0 lowers only the left gain and one below 0 only the right, by the pan in
    // percent: 10 gives 0.9 and 1, -40 gives 1 and 0.6.
    const Case cases[] = {
        {-100, 100, 1, 0, 0, 1},
        {0, 10, 1, 1, 0.9, 1},
        {-40, -40, 1, 0.6, 1, 0.6},
        {-100, 20, 1, 0, 0.8, 1},
        {-10, -10, 1, 0.9, 1, 0.9},
    };
    const size_t frames = 10001;
    const Bytes sound = Constant(kStereo16, 10000, frames);
    for (const Case& c : cases) {
        FadeProcessor fade;
        fade.settings = {100, 100, c.p0, c.p1};
        fade.start = 0;
        // The fade ends on the last frame itself, so that frame stands at the very end of the line
        // and can be compared with the second pair of gains.
        fade.end = frames - 1;
        const Bytes out = RunInBlocks(fade, sound, kStereo16, 8192, 0, frames);
        const double tolerance = 2; // one step of the line and truncation
        EXPECT_NEAR(SampleAt(out, kStereo16, 0, 0), 10000 * c.left0, tolerance) << c.p0 << " " << c.p1;
        EXPECT_NEAR(SampleAt(out, kStereo16, 0, 1), 10000 * c.right0, tolerance) << c.p0 << " " << c.p1;
        EXPECT_NEAR(SampleAt(out, kStereo16, frames - 1, 0), 10000 * c.left1, tolerance) << c.p0 << " " << c.p1;
        EXPECT_NEAR(SampleAt(out, kStereo16, frames - 1, 1), 10000 * c.right1, tolerance) << c.p0 << " " << c.p1;
    }
    // Mono has no pan; a range of length 0 changes nothing.
    FadeProcessor fade;
    fade.settings = {100, 100, -100, -100};
    fade.start = 0;
    fade.end = 100;
    const Bytes mono = Constant(kMono16, 500, 100);
    EXPECT_EQ(RunWhole(fade, mono, kMono16), mono);
    // The default settings would change the sound if the range had a length, so the unchanged
    // result comes from the length of 0, where a level computed as (f - S) / (E - S) would divide
    // by zero.
    fade.settings = DefaultSettings<FadeSettings>();
    fade.end = 0;
    EXPECT_EQ(RunWhole(fade, mono, kMono16), mono);
}

TEST(Fade, FollowsOneLineAcrossBlocksAndStaysInRange)
{
    const size_t frames = 50000, start = 12345, end = 45678;
    for (const SampleFormat& format : {kStereo16, kStereo8}) {
        const int full = format.bytesPerSample == 1 ? 127 : 32767;
        const Bytes sound = Constant(format, full, frames);
        FadeProcessor fade;
        // The volume rises from 0 to 100 while the pan goes from right to left, so the right
        // channel is the product of a rising and a falling line. Halfway it is 0.5 * 0.5, a
        // quarter of full. Taking the gain from the pan at that moment, which is 0 there, would
        // give a half instead.
        fade.settings = {0, 100, 100, -100};
        fade.start = start;
        fade.end = end;
        const Bytes out = RunInBlocks(fade, sound, format, 4096, start, end);
        // 1024 frames for 16-bit stereo and 2048 for 8-bit. The first block touched by the fade is
        // block 12 or block 6, so the loop starts at frame 13312 or 14336.
        const size_t perBlock = 4096 / format.FrameSize();
        // Outside the first block the level is (f - S) / (E - S); the first block runs one step ahead.
        for (size_t f = (start / perBlock + 1) * perBlock; f < end; f += 997) {
            const double level = double(f - start) / double(end - start);
            EXPECT_NEAR(SampleAt(out, format, f, 1), full * level * (1 - level), 2.0) << f;
        }
        const double ahead = 101.0 / (end - start); // frame S + 100 in the first block
        EXPECT_NEAR(SampleAt(out, format, start + 100, 1), full * ahead * (1 - ahead), 1.0);
        // The frame just before the range must keep its full value, although it lies in the same
        // block as the start of the fade.
        EXPECT_EQ(SampleAt(out, format, start - 1, 1), full);
    }
}
