// WAVE files: what opens, what is refused, and what the header says once the editor wrote it.
#include "sound/WaveFile.h"
#include "WaveFixtures.h"

#include "testkit/ScratchKey.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace fixtures;
using testkit::ReadFile;
using testkit::TempDir;

namespace {

const std::string kSamples = Noise(1000, 7); // 250 frames of 16-bit stereo

// One file as bytes and what opening it should give. The length and offset are compared only for
// files that open, so refused ones carry zeros.
struct OpenCase {
    const char* name;
    std::string bytes;
    bool opens;
    uint32_t dataLength; // when it opens
    uint32_t dataOffset;
};

// Offsets follow from the chunks before the samples. Plain: 12 + 24 + 8 = 44. With "LIST", its
// 8-byte header, 17 bytes and a pad byte add 26, giving 70. With "data" first: 12 + 8 = 20. The
// third member of a chunk replaces its true size: 998 bytes claiming 0xFFFFFFFF are cut to 249
// frames, or 996 bytes. A size of 0xFFFFFFF8 plus the 8-byte header is 2^32, which wraps to 0 in
// 32 bits, so a careless walk would stay on that chunk forever.
std::vector<OpenCase> OpenCases()
{
    const std::string fmt = Format(1, 2, 44100, 16);
    return {
        {"plain", Pcm(2, 44100, 16, kSamples), true, 1000, 44},
        {"LIST between fmt and data",
            Riff({{"fmt ", fmt}, {"LIST", std::string("INFOISFT\x05\0\0\0abcde", 17)}, {"data", kSamples}}), true, 1000,
            70},
        {"data before fmt", Riff({{"data", kSamples}, {"fmt ", fmt}}), true, 1000, 20},
        {"fmt of 18 bytes", Riff({{"fmt ", fmt + U16(0)}, {"data", kSamples}}), true, 1000, 46},
        {"data size beyond the file, cut to whole frames",
            Riff({{"fmt ", fmt}, {"data", kSamples.substr(0, 998), 0xFFFFFFFF}}), true, 996, 44},
        {"not WAVE", "RIFF" + U32(4) + "AVI ", false, 0, 0},
        {"no data chunk", Riff({{"fmt ", fmt}}), false, 0, 0},
        {"fmt under 16 bytes", Riff({{"fmt ", fmt.substr(0, 14)}, {"data", kSamples}}), false, 0, 0},
        {"block align 0", Riff({{"fmt ", Format(1, 2, 44100, 16, 0)}, {"data", kSamples}}), false, 0, 0},
        {"no channels", Riff({{"fmt ", Format(1, 0, 44100, 16)}, {"data", kSamples}}), false, 0, 0},
        {"rate 0", Riff({{"fmt ", Format(1, 2, 0, 16)}, {"data", kSamples}}), false, 0, 0},
        {"a chunk whose size loops back", Riff({{"JUNK", "abcd", 0xFFFFFFF8}, {"fmt ", fmt}, {"data", kSamples}}),
            false, 0, 0},
        {"a short file", "RIFF", false, 0, 0},
    };
}

} // namespace

TEST(WaveFile, OpensWhatIsWaveAndRefusesCraftedHeadersWithoutTouchingThem)
{
    TempDir dir;
    for (const OpenCase& c : OpenCases()) {
        std::string path = dir.Write("case.wav", c.bytes);
        {
            CWaveFile file(path.c_str(), nullptr);
            ASSERT_EQ(file.OpenFile(), c.opens ? 1 : 0) << c.name;
            if (c.opens) {
                EXPECT_EQ(file.GetDataLength(), c.dataLength) << c.name;
                EXPECT_EQ(file.GetDataOffset(), c.dataOffset) << c.name;
                std::string frames(1000, '\x7F');
                // All 250 frames are asked for each time; the file cut to 996 bytes can deliver
                // just 249 of them.
                EXPECT_EQ(file.ReadFrames(frames.data(), 0, 250), c.dataLength == 1000 ? 250u : 249u) << c.name;
                EXPECT_EQ(frames.substr(0, c.dataLength), kSamples.substr(0, c.dataLength)) << c.name;
            }
        }
        EXPECT_EQ(ReadFile(path), c.bytes) << c.name << ": opening changed the file";
    }
}

// 100 bytes of sound are read into a buffer of 400. The result counts only the frames that exist,
// 100 or 50, and the rest of the buffer becomes silence.
TEST(WaveFile, ReadsSilencePastTheEndOfTheFile)
{
    TempDir dir;
    for (uint16_t bits : {8, 16}) {
        std::string path = dir.Write("short.wav", Pcm(1, 8000, bits, std::string(100, '\x33')));
        CWaveFile file(path.c_str(), nullptr);
        ASSERT_TRUE(file.OpenFile());
        std::string frames(400, '\x11');
        unsigned got = file.ReadFrames(frames.data(), 0, 400 / (bits / 8));
        EXPECT_EQ(got, 100u / (bits / 8));
        EXPECT_EQ(frames[99], '\x33');
        // 8-bit WAVE samples are unsigned with their middle at 0x80, while 16-bit samples are
        // signed and silent at 0. Zeros in an 8-bit sound would be heard as a click.
        EXPECT_EQ(uint8_t(frames[100]), bits == 8 ? 0x80 : 0x00);
        EXPECT_EQ(uint8_t(frames[399]), bits == 8 ? 0x80 : 0x00);
    }
}

// First a new file gets its 44-byte header, then frames are written at, inside and beyond the end
// of its data, to see when the length grows and when the write is refused.
TEST(WaveFile, CreatesTheFixedHeaderAndGuardsAgainstGaps)
{
    TempDir dir;
    PCMWAVEFORMAT format {};
    format.wf = {1, 2, 22050, 22050 * 4, 4};
    format.wBitsPerSample = 16;
    std::string path = dir.File("new.wav");
    {
        CWaveFile file(path.c_str(), &format);
        ASSERT_TRUE(file.Create());
        file.Close();
    }
    std::string empty = ReadFile(path);
    ASSERT_EQ(empty.size(), 44u);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    EXPECT_EQ(empty.substr(4, 4), U32(36));
    EXPECT_EQ(empty.substr(40, 4), U32(0));

    CWaveFile file(path.c_str(), nullptr);
    ASSERT_TRUE(file.OpenFile());
    std::string frames = Noise(40, 3);
    // 10 frames of 4 bytes, so the length goes from 0 to 40.
    file.WriteFrames(frames.data(), 0, 10);
    EXPECT_EQ(file.GetDataLength(), 40u);
    file.WriteFrames(frames.data(), 10, 10); // starts exactly at the end
    EXPECT_EQ(file.GetDataLength(), 80u);
    file.WriteFrames(frames.data(), 0, 5); // inside: the length stays
    EXPECT_EQ(file.GetDataLength(), 80u);
    bool refused = false;
    try {
        // The data holds 20 frames, numbered 0 to 19, so a write at 20 would be the last one
        // allowed. Starting at 21 would leave a frame that nobody wrote.
        file.WriteFrames(frames.data(), 21, 1);
    } catch (CFileException* error) {
        refused = error->m_cause == CFileException::endOfFile;
        error->Delete();
    }
    EXPECT_TRUE(refused);
    // The refused write also leaves a mark on the file object, so the failure can still be seen
    // after the exception is handled.
    EXPECT_TRUE(file.m_bFailed);
    // With the guard off the same kind of write is accepted, and the length covers the gap: (100 +
    // 10) * 4 = 440.
    file.m_bNoGaps = 0;
    file.WriteFrames(frames.data(), 100, 10);
    EXPECT_EQ(file.GetDataLength(), 440u);
}

TEST(WaveFile, CommitKeepsThePadByteAndAFormatChunkBehindTheData)
{
    TempDir dir;
    // 8-bit mono, odd length, "fmt " after "data".
    std::string path = dir.Write("odd.wav", Riff({{"data", "abcde"}, {"fmt ", Format(1, 1, 8000, 8)}}));
    {
        CWaveFile file(path.c_str(), nullptr);
        ASSERT_TRUE(file.OpenFile());
        // The data starts at byte 20 and its 5 bytes and pad end at 26, where "fmt " begins. Seven
        // more bytes run to 32 and destroy that chunk on disk.
        file.WriteFrames("fghijkl", 5, 7); // runs over the old "fmt " chunk
        // Puts the format back behind the new end of the data and cuts the file there. Until this
        // has run, the file on disk has no usable "fmt " chunk.
        file.FinishAndTruncate(file.GetDataLength());
        EXPECT_EQ(file.GetDataLength(), 12u);
    }
    std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes, Riff({{"data", "abcdefghijkl"}, {"fmt ", Format(1, 1, 8000, 8)}}));
    CWaveFile again(path.c_str(), nullptr);
    EXPECT_TRUE(again.OpenFile());
}

TEST(WaveFile, AnswersWhetherItExistsAndDeletesItselfFromTheTemporaryList)
{
    testkit::ScratchKey key;
    TempDir dir;
    CTempFileList list(key.Path());
    std::string path = dir.Write("gone.WRK", Pcm(1, 8000, 8, "ab"));
    list.Add(path.c_str());
    CWaveFile file(path.c_str(), nullptr);
    // The file keeps a pointer to the list, so the list must outlive it; declared earlier, it is
    // destroyed later.
    file.SetTempList(&list);
    ASSERT_TRUE(file.OpenFile());
    EXPECT_TRUE(file.Exists());
    // One call removes both the file and its list entry, although the file is still open through
    // this object.
    EXPECT_TRUE(file.Delete());
    EXPECT_FALSE(testkit::FileExists(path));
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(list.Contains(path.c_str()));
}

// Every cut of a file with a LIST chunk, and seeded changes to its header bytes, either open with a
// data chunk that lies inside the file or are refused, and the file itself is never changed.
TEST(WaveFile, EveryCutAndSeededHeaderDamageOpensSafelyOrIsRefused)
{
    TempDir dir;
    const std::string good = Riff(
        {{"fmt ", Format(1, 2, 44100, 16)}, {"LIST", std::string("INFOISFT\x05\0\0\0abcde", 17)}, {"data", kSamples}});
    int opened = 0, refused = 0;
    // Opens one damaged version and counts how it ended. A failed ASSERT leaves only this lambda,
    // so the loops below go on with the next version.
    auto openOnce = [&](const std::string& bytes, const std::string& what) {
        const std::string path = dir.Write("damaged.wav", bytes);
        {
            CWaveFile file(path.c_str(), nullptr);
            if (file.OpenFile() == 1) {
                ++opened;
                // Added in 64 bits, as two large 32-bit values could wrap to a small sum and pass.
                ASSERT_LE(uint64_t(file.GetDataOffset()) + file.GetDataLength(), bytes.size()) << what;
                // The extra 64 bytes keep the buffer from being empty when the data length is 0.
                std::vector<char> frames(size_t(file.GetDataLength()) + 64);
                file.ReadFrames(frames.data(), 0, file.GetFrameCount());
            } else {
                ++refused;
            }
        }
        ASSERT_EQ(ReadFile(path), bytes) << what << ": opening changed the file";
    };
    // The samples start at byte 70, so shorter cuts break the headers and cuts from 70 to 99 leave
    // up to 29 bytes of sound.
    for (size_t cut = 0; cut < 100; ++cut)
        openOnce(good.substr(0, cut), "cut at " + std::to_string(cut));
    // A fixed seed repeats the same damage on each run, so a reported round can be looked at
    // again.
    std::mt19937 random(1229);
    // Positions 0 to 80 cover the 70 bytes of headers and the first 11 bytes of samples.
    std::uniform_int_distribution<size_t> where(0, 80);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        // Changes one to four bytes, depending on the round.
        for (int i = 0; i <= round % 4; ++i)
            bytes[where(random)] = static_cast<char>(random());
        openOnce(bytes, "seeded round " + std::to_string(round));
    }
    // Both outcomes must occur, or the checks would have covered only one of the two paths.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}
