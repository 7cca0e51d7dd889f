// Paste Over and Mix Paste against a plain model of the bytes: between sounds and within one,
// overlapping either way, past the end, into an empty sound, with and without a working copy, and
// undone again.
#include "devices/Paste.h"

#include "SequenceHelpers.h"
#include "TransportHarness.h"
#include "WaveFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// One block holds 1024 frames, which is why 1023 and 1024 lie on either side of a boundary in the
// cases below.
constexpr unsigned kBlock = 4096;
constexpr unsigned kFrame = 4;

// What Paste Over must make of `destination`.
std::string Spliced(std::string destination, const std::string& source, PasteRange range, uint32_t cursor)
{
    // The last frame belongs to the range, hence the + 1: {100, 3100} is 3001 frames, or 12004
    // bytes. The piece is cut from the untouched source before anything is written, which is the
    // result an overlapping paste has to match.
    const std::string moved
        = source.substr(size_t(range.firstFrame) * kFrame, (size_t(range.lastFrame) - range.firstFrame + 1) * kFrame);
    const size_t at = size_t(cursor) * kFrame;
    // Growth happens only when the paste reaches past the end: 5000 frames at cursor 2500 turn
    // 3000 frames into 7500. A shorter paste leaves the length alone.
    if (destination.size() < at + moved.size())
        destination.resize(at + moved.size());
    destination.replace(at, moved.size(), moved);
    return destination;
}

} // namespace

TEST(Paste, MovesTheRangeAsItWasBeforeThePasteAndUndoBringsTheSoundBack)
{
    struct Case {
        const char* name;
        bool sameSound, workCopy;
        unsigned destinationFrames; // of the other sound
        PasteRange range;
        uint32_t cursor;
    };
    const unsigned frames = 20 * kBlock / kFrame; // 20 blocks
    // The two overlapping cases need opposite copying orders. Range 1000 to 9000 written at 3000
    // would overwrite frames still to be read if copied forwards, and range 3000 to 9000 written
    // at 1000 would do so if copied backwards. The case reaching past the end puts 19480 frames at
    // 19980, so the sound grows from 20480 to 39460 frames. Where sameSound is set,
    // destinationFrames is not used.
    for (Case c : {
             Case {"near the start of a long sound", false, true, frames, {100, 3100}, 10},
             Case {"near the start, no working copy", false, false, frames, {100, 3100}, 10},
             Case {"past the end", false, true, 3000, {0, 4999}, 2500},
             Case {"into an empty sound", false, true, 0, {3000, 4000}, 0},
             Case {"within one sound, the cursor inside the range", true, true, 0, {1000, 9000}, 3000},
             Case {"within one sound, the range after the cursor", true, true, 0, {3000, 9000}, 1000},
             Case {"within one sound, reaching past the end", true, false, 0, {1000, frames - 1}, frames - 500},
             Case {"a single frame on a block boundary", false, true, frames, {1023, 1023}, 1024},
         }) {
        SequenceBench bench;
        const std::string sourceBytes = Noise(size_t(frames) * kFrame, 3);
        auto source = bench.Open(bench.dir.Write("a.wav", Pcm(2, 44100, 16, sourceBytes)), kBlock, 2, c.workCopy);
        ASSERT_TRUE(source) << c.name;
        std::unique_ptr<CAudioSequence> other;
        std::string before = sourceBytes;
        if (!c.sameSound) {
            before = Noise(size_t(c.destinationFrames) * kFrame, 4);
            other = bench.Open(bench.dir.Write("b.wav", Pcm(2, 44100, 16, before)), kBlock, 2, c.workCopy);
            ASSERT_TRUE(other) << c.name;
        }
        // Within one sound, source and destination are the same object, so the paste reads from
        // the sequence it is changing.
        CAudioSequence& destination = c.sameSound ? *source : *other;
        CQuietProgress progress;
        ASSERT_TRUE(PasteFrames(*source, c.range, destination, c.cursor, PasteMode::Over, progress)) << c.name;
        const std::string expected = Spliced(before, sourceBytes, c.range, c.cursor);
        EXPECT_TRUE(SameBytes(ReadSound(destination), expected)) << c.name;
        EXPECT_EQ(destination.GetFrameCount(), expected.size() / kFrame) << c.name;
        if (!c.sameSound) {
            EXPECT_TRUE(SameBytes(ReadSound(*source), sourceBytes)) << c.name << ": the source changed";
        }

        // A single Undo must take back the whole paste, including any growth in length, since the
        // comparison is with every byte from before.
        ASSERT_EQ(destination.Undo(progress), UndoResult::Done) << c.name;
        EXPECT_TRUE(SameBytes(ReadSound(destination), before)) << c.name << ": after Undo";
        // The paste is repeated because Undo has just removed it, and Save needs the changed
        // sound. The check then decodes the file at the sequence's path instead of reading the
        // sequence, so it covers what reached the disk.
        ASSERT_TRUE(PasteFrames(*source, c.range, destination, c.cursor, PasteMode::Over, progress));
        ASSERT_TRUE(destination.Save(progress)) << c.name;
        EXPECT_TRUE(SameBytes(DecodedBySox(std::string(LPCSTR(destination.GetPath()))), expected))
            << c.name << ": saved";
    }
}

TEST(Paste, TheUserFileStaysAsItWasUntilSaveWhenThereIsAWorkingCopy)
{
    SequenceBench bench;
    const std::string bytes = Noise(30 * kBlock, 8);
    const std::string path = bench.dir.Write("w.wav", Pcm(2, 44100, 16, bytes));
    // The file is kept whole, header included, so a change to the header before Save would show up
    // too.
    const std::string file = testkit::ReadFile(path);
    auto sound = bench.Open(path, kBlock, 2, true);
    CQuietProgress progress;
    // These 100 frames at 5000 end well inside the 30720 frames of the sound, so the count must
    // not move.
    ASSERT_TRUE(PasteFrames(*sound, {0, 99}, *sound, 5000, PasteMode::Over, progress));
    EXPECT_EQ(testkit::ReadFile(path), file);
    EXPECT_EQ(sound->GetFrameCount(), bytes.size() / kFrame) << "a short paste never shortens the sound";
}

TEST(Paste, MixPasteAddsAndClipsInsteadOfWrapping)
{
    struct Case {
        uint16_t bits;
        std::string destination, source, mixed;
    };
    // 0x8000 is -32768 as a signed sample; doubling either extreme would wrap, to -2 and to 0.
    const std::string full16 = U16(32767), low16 = U16(0x8000);
    // The 8-bit samples are mixed around 128: 0x90 + 0x90 is 16 + 16 above silence, giving 0xA0,
    // and 0x80 + 0x90 leaves 0x90. The explicit length of 4 is needed because the literals contain
    // a zero byte, which would otherwise end the string.
    for (Case c : {Case {8, std::string("\xFF\x00\x80\x90", 4), std::string("\xFF\x00\x90\x90", 4),
                       std::string("\xFF\x00\x90\xA0", 4)},
             Case {16, full16 + low16 + U16(1000) + U16(uint16_t(-5)), full16 + low16 + U16(uint16_t(-3000)) + U16(2),
                 full16 + low16 + U16(uint16_t(-2000)) + U16(uint16_t(-3))}}) {
        SequenceBench bench;
        auto a = bench.Open(bench.dir.Write("a.wav", Pcm(2, 8000, c.bits, c.source)), 4096, 2, true);
        auto b = bench.Open(bench.dir.Write("b.wav", Pcm(2, 8000, c.bits, c.destination)), 4096, 2, true);
        ASSERT_TRUE(a && b);
        CQuietProgress progress;
        ASSERT_TRUE(PasteFrames(*a, {0, a->GetFrameCount() - 1}, *b, 0, PasteMode::Mix, progress));
        EXPECT_TRUE(SameBytes(ReadSound(*b), c.mixed)) << c.bits << " bits";
    }
}

TEST(Paste, ARangeCutShorterSinceTheCopyPastesWhatRemains)
{
    SequenceBench bench;
    const std::string bytes = Noise(1000 * kFrame, 9);
    auto source = bench.Open(bench.dir.Write("a.wav", Pcm(2, 44100, 16, bytes)), kBlock, 2, true);
    auto destination = bench.Open(bench.dir.Write("b.wav", Pcm(2, 44100, 16, "")), kBlock, 2, true);
    CQuietProgress progress;
    // The source has frames 0 to 999, so a range of 900 to 5000 is cut to its last 100 frames.
    ASSERT_TRUE(PasteFrames(*source, {900, 5000}, *destination, 0, PasteMode::Over, progress));
    EXPECT_TRUE(SameBytes(ReadSound(*destination), bytes.substr(900 * kFrame)));
    // A range wholly past the source's end still succeeds but changes nothing: the 100 frames are
    // those of the previous paste.
    ASSERT_TRUE(PasteFrames(*source, {1200, 5000}, *destination, 0, PasteMode::Over, progress));
    EXPECT_EQ(destination->GetFrameCount(), 100u) << "nothing of the source lies in the range";
}
