// The sequence against a plain byte vector: seeded random reads, writes, undo, Save and Save As,
// with one to three cache blocks, with and without a working copy, and once with a second thread
// reading.
#include "SequenceHelpers.h"
#include "WaveFixtures.h"
#include "sound/TempNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

using namespace fixtures;

namespace {

constexpr unsigned kBlock = 64;
constexpr unsigned kAlign = 4; // 16-bit stereo

// What the sequence should hold. beforeUndo is meaningful only while undoReady is set, and there
// is one level of undo: the next operation overwrites it.
struct Model {
    std::string sound;
    std::string beforeUndo;
    bool undoReady = false;
};

// Applies each random step to the sequence and the model alike. The choices come from one seeded
// generator, so a failing seed replays the same steps.
class RandomRun {
public:
    RandomRun(CAudioSequence& sequence, uint32_t seed, bool uniformFill, CString workFolder)
        : m_sequence(sequence)
        , m_random(seed)
        , m_uniform(uniformFill)
        , m_workFolder(workFolder)
    {
    }

    void Step(Model& model)
    {
        // Out of twelve draws, three read, three edit, two undo, one saves, one shortens and the
        // remaining two do a Save As. Save and Save As leave undoReady alone, so an undo must
        // still work after them.
        switch (Pick(12)) {
        case 0:
        case 1:
        case 2:
            Read(model);
            break;
        case 3:
        case 4:
        case 5:
            Operation(model);
            break;
        case 6:
        case 7:
            // An undo can be taken once; until another operation makes a new one, this step does
            // nothing.
            if (model.undoReady) {
                CQuietProgress progress;
                ASSERT_EQ(m_sequence.Undo(progress), UndoResult::Done);
                model.sound = model.beforeUndo;
                model.undoReady = false;
            }
            break;
        case 8: {
            CQuietProgress progress;
            ASSERT_TRUE(m_sequence.Save(progress));
            break;
        }
        case 9: {
            // A shorter sound, as a conversion leaves it: no undo, the new end committed.
            m_sequence.CloseAuxFile(kUndoFile);
            model.undoReady = false;
            // A whole number of frames from nothing up to the present length. SetLength takes it
            // as full blocks and a rest: 200 bytes become 3 and 8.
            const size_t length = kAlign * Pick(unsigned(model.sound.size() / kAlign) + 1);
            m_sequence.SetLength(unsigned(length / kBlock), unsigned(length % kBlock));
            ASSERT_TRUE(m_sequence.CommitFile(m_sequence.GetTargetFile()));
            model.sound.resize(length);
            break;
        }
        default: {
            // Save As onto the other of two names, as the document does it: the sound moves over
            // and gets a fresh working copy when it had one.
            CQuietProgress progress;
            std::string next = std::string(m_sequence.GetPath());
            // The character before ".wav" switches between 1 and 2, so from the second Save As on,
            // the target is a file that already exists.
            next.replace(next.size() - 5, 1, next[next.size() - 5] == '1' ? "2" : "1");
            ASSERT_TRUE(m_sequence.SaveAs(next.c_str(), progress));
            if (m_sequence.m_pWorkCopy) {
                m_sequence.CloseAuxFile(kWorkCopy);
                // Emptied between closing the old working copy and opening the new one, so no
                // block cached from the old one is carried over.
                m_sequence.EmptyCache();
                m_sequence.OpenAuxFile(
                    ReserveTempName(m_workFolder, next.c_str(), "WRK"), kWorkCopy, m_sequence.m_pFormat);
            }
        }
        }
        ASSERT_EQ(m_sequence.GetDataLength(), model.sound.size());
    }

private:
    // Returns 0 to n - 1. n must be at least 1, because 0 - 1 wraps around; callers with a count
    // that may be zero add one.
    unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(m_random); }
    unsigned Blocks(const Model& model) const { return unsigned((model.sound.size() + kBlock - 1) / kBlock); }

    void Read(const Model& model)
    {
        // The index can lie up to two blocks past the last one. Such a read must return 0, set the
        // length to 0 and leave the whole buffer zero.
        CDataBlock block(Pick(Blocks(model) + 2), CBlockFormat(), kBlock, nullptr);
        const size_t start = size_t(block.index) * kBlock;
        const std::string expected = start < model.sound.size() ? model.sound.substr(start, kBlock) : "";
        EXPECT_EQ(m_sequence.ReadBlock(&block), expected.empty() ? 0 : 1);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(block.buffer), block.length), expected)
            << "block " << block.index;
        for (unsigned i = block.length; i < kBlock; ++i)
            ASSERT_EQ(block.buffer[i], 0) << "past the length of block " << block.index;
    }

    // An editing operation under undo, as the effects and the paste run one: each touched block is
    // read, changed and written; a block at or past the end may grow the sound.
    void Operation(Model& model)
    {
        model.beforeUndo = model.sound;
        m_sequence.BeginUndo();
        const unsigned blocks = Blocks(model);
        // May equal the block count, which means appending when the sound ends on a block
        // boundary.
        unsigned first = Pick(blocks + 1);
        unsigned count = 1 + Pick(3);
        bool grew = false;
        for (unsigned k = first; k < first + count; ++k) {
            CDataBlock block(k, CBlockFormat(), kBlock, nullptr);
            // About one block in four is written without being read first, so undo cannot rely on
            // the caller having fetched the old contents.
            if (Pick(4) != 0)
                m_sequence.ReadBlock(&block);
            const size_t start = size_t(k) * kBlock;
            // Writing here would leave a gap. With 344 bytes, block 6 starts at 384 and is
            // refused; a start equal to the size is a plain append.
            if (start > model.sound.size())
                break;
            const size_t had = std::min<size_t>(kBlock, model.sound.size() - start);
            const bool isLast = start + had >= model.sound.size();
            size_t length = had;
            // Only the last block may grow, by whole frames up to the block size. With 344 bytes,
            // block 5 has 24, so the new length is 24 to 64 in steps of 4.
            if (isLast)
                length = had + kAlign * Pick(unsigned((kBlock - had) / kAlign) + 1);
            // Happens when the block starts exactly at the end and the draw added no frames.
            if (length == 0)
                break;
            const std::string bytes = m_uniform ? std::string(length, char(1 + Pick(250))) : Noise(length, m_random());
            std::memcpy(block.buffer, bytes.data(), length);
            // The block was made with a default format, and a skipped read leaves that in place,
            // so the sound's own format is set before writing.
            block.format = m_sequence.GetBlockFormat();
            block.length = unsigned(length);
            m_sequence.WriteBlock(&block);
            model.sound.replace(start, had, bytes);
            grew = grew || length > had;
        }
        // Overwriting leaves the end where it was. After growth the target is positioned at the
        // new end and committed, still inside the undo recording.
        if (grew) {
            CWaveFile* target = m_sequence.GetTargetFile();
            target->SeekData(uint32_t(model.sound.size()));
            ASSERT_TRUE(m_sequence.CommitFile(target));
        }
        m_sequence.EndUndo();
        // Asked of the sequence rather than assumed, so an operation that ends without an undo
        // file is not followed by an undo.
        model.undoReady = m_sequence.m_pUndoFile != nullptr;
    }

    CAudioSequence& m_sequence;
    std::mt19937 m_random;
    bool m_uniform;
    CString m_workFolder;
};

void RunModel(uint32_t seed, int cacheBlocks, bool workCopy, bool secondReader)
{
    SequenceBench bench;
    Model model;
    // 344 bytes: five full blocks and a rest of 24, so the run starts with a partly filled last
    // block.
    model.sound = Noise(kBlock * 5 + 24, seed);
    std::string path = bench.dir.Write("m1.wav", Pcm(2, 44100, 16, model.sound));
    auto sequence = bench.Open(path, kBlock, cacheBlocks, workCopy);
    ASSERT_TRUE(sequence);
    if (secondReader) {
        // Every write fills a block with one byte, so a torn read would show two.
        model.sound = std::string(model.sound.size(), '\x09');
        for (unsigned k = 0; k * kBlock < model.sound.size(); ++k)
            WriteBytes(*sequence, k, model.sound.substr(k * kBlock, kBlock));
    }
    std::atomic<bool> done {false};
    std::atomic<int> torn {0};
    std::thread reader;
    if (secondReader) {
        reader = std::thread([&] {
            CDataBlock block(0, CBlockFormat(), kBlock, nullptr);
            for (unsigned n = 0; !done; ++n) {
                // Eight indices against six blocks at the start, so the reader also asks past the
                // end.
                block.index = n % 8;
                // The lock covers the read and the comparison, and is released on each turn so
                // that the editing thread can get in.
                CSequenceLock lock(*sequence);
                if (sequence->ReadBlock(&block))
                    for (unsigned i = 1; i < block.length; ++i)
                        if (block.buffer[i] != block.buffer[0])
                            ++torn;
            }
        });
    }
    // With a second reader the edits must use uniform fills too, or its comparison would count
    // ordinary noise as torn blocks.
    RandomRun run(*sequence, seed, secondReader, bench.settings.GetWorkingDirectory());
    // An ASSERT inside Step returns from that function only, so the loop has to ask for the
    // failure itself.
    for (int step = 0; step < 300 && !testing::Test::HasFatalFailure(); ++step)
        run.Step(model);
    // No ASSERT stands between starting the thread and joining it: an early return would destroy a
    // joinable std::thread, which ends the program.
    done = true;
    if (reader.joinable())
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(ReadSound(*sequence), model.sound);
    CQuietProgress progress;
    ASSERT_TRUE(sequence->Save(progress));
    const std::string saved(sequence->GetPath());
    // The sequence is closed before sox reads the path, so the result comes from the finished file
    // alone.
    sequence->CloseAuxFile(kWorkCopy);
    sequence->Close();
    EXPECT_EQ(DecodedBySox(saved), model.sound) << "seed " << seed;
    EXPECT_TRUE(RiffSizeFits(saved)) << "seed " << seed;
}

} // namespace

TEST(SequenceModel, MatchesAByteVectorThroughRandomEditsUndoAndSave)
{
    for (uint32_t seed = 1; seed <= 4; ++seed)
        for (int cache = 1; cache <= 3; ++cache)
            for (bool workCopy : {true, false}) {
                SCOPED_TRACE(
                    testing::Message() << "seed " << seed << ", cache " << cache << ", working copy " << workCopy);
                RunModel(seed, cache, workCopy, false);
                // A fatal failure in RunModel leaves only RunModel; this stops the remaining
                // combinations of the 24.
                if (HasFatalFailure())
                    return;
            }
}

TEST(SequenceModel, ASecondReadingThreadNeverSeesAHalfWrittenBlock)
{
    for (bool workCopy : {true, false})
        RunModel(77, 2, workCopy, true);
}
