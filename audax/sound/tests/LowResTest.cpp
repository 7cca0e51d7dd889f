// The low-resolution store and its worker: the levels hold the first frame of every run, the worker
// fills them from the real sound, starts over when asked, and stops at once however often it is
// stopped, leaving no levels behind.
#include "SequenceHelpers.h"
#include "WaveFixtures.h"

#include "sound/LowResThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

using namespace fixtures;

namespace {

class Source : public ILowResSource {
public:
    CAudioSequence* GetLowResSequence() override
    {
        // Asked on the worker's own thread at the start of every pass.
        CWinThread* thread = AfxGetThread();
        workerIsLibraryThread = thread && thread->IsKindOf(RUNTIME_CLASS(CLowResThread));
        workerPriority = GetThreadPriority(GetCurrentThread());
        ++passes;
        return sequence;
    }
    bool IsLowResEmpty() override { return empty; }
    unsigned GetLowResTop() override { return top; }

    CAudioSequence* sequence = nullptr;
    std::atomic<bool> empty {false};
    std::atomic<unsigned> top {0};
    std::atomic<bool> workerIsLibraryThread {false};
    std::atomic<int> workerPriority {THREAD_PRIORITY_NORMAL};
    std::atomic<int> passes {0};
};

// Waits until the worker has written the last column of every level.
bool WaitUntilFilled(const CAudioSequence& sequence, const CLowResData& store, unsigned frames)
{
    for (int i = 0; i < 1000; ++i) {
        {
            CSequenceLock lock(sequence);
            bool filled = store.LevelCount() > 0;
            for (int level = 0; filled && level < store.LevelCount(); ++level) {
                const unsigned zoom = 2048u << level;
                const unsigned last = (frames - 1) / zoom;
                filled = last == 0 || store.ColumnsOf(level) == last;
            }
            if (filled)
                return true;
        }
        Sleep(10);
    }
    return false;
}

} // namespace

TEST(LowResStore, KeepsTheFirstFrameOfEveryRunPerLevelAndCopiesSignedBytes)
{
    CLowResData store;
    store.m_nFrameSize = 4;
    store.Build(2048, 8192, 20000 * 4);
    ASSERT_EQ(store.LevelCount(), 3) << "2048, 4096 and 8192";
    EXPECT_EQ(store.m_levels[0].size(), 10u * 4) << "ceil(20000 / 2048) entries";
    const uint8_t frame[4] = {0x34, 0x12, 0xCD, 0xAB};
    store.PutFrame(2048, 8, frame);
    store.PutFrame(4096, 4, frame);
    store.PutFrame(8192, 2, frame);
    store.PutFrame(2048, 99, frame); // past the level: ignored
    EXPECT_EQ(store.ColumnsOf(0), 8u);
    EXPECT_EQ(store.ColumnsOf(1), 4u);
    EXPECT_EQ(store.ColumnsOf(2), 2u);
    EXPECT_EQ(store.ColumnsOf(3), 0u) << "no such level";

    store.m_b16Bit = 1;
    store.m_nLevel = 1;
    signed char out[6] = {1, 1, 1, 1, 1, 1};
    store.CopyColumns(3, 2, out, sizeof out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0x12) << "the high byte of each 16-bit sample";
    EXPECT_EQ(out[3], static_cast<signed char>(0xAB));
    EXPECT_EQ(out[4], 1) << "nothing written past the columns asked for";

    CLowResData eight;
    eight.Build(2048, 2048, 5000);
    const uint8_t loud = 0xFF, quiet = 0x80;
    eight.PutFrame(2048, 0, &quiet);
    eight.PutFrame(2048, 1, &loud);
    signed char bytes[3] = {9, 9, 9};
    eight.CopyColumns(0, 3, bytes, sizeof bytes);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 127);
    EXPECT_EQ(bytes[2], -128) << "an unwritten 8-bit entry is a zero byte";

    CLowResData none;
    none.Build(2048, 2047, 100000);
    EXPECT_EQ(none.LevelCount(), 0) << "a top below the base builds nothing";
}

TEST(LowResWorker, FillsTheLevelsFromTheSoundStartsOverAndStopsAtOnceEveryTime)
{
    constexpr unsigned kBlock = 16384;
    constexpr unsigned kFrames = 100000;
    SequenceBench bench;
    const std::string sound = Noise(size_t(kFrames) * 4, 3);
    auto sequence = bench.Open(bench.dir.Write("w.wav", Pcm(2, 44100, 16, sound)), kBlock, 2, true);
    ASSERT_TRUE(sequence);

    CLowResData store;
    CLowResWorker worker(store);
    Source source;
    source.sequence = sequence.get();
    source.top = 8192;
    worker.Stop(); // none runs: at once
    worker.Start(source, nullptr, false);
    EXPECT_FALSE(worker.IsRunning()) << "background processing off";

    worker.Start(source, nullptr, true);
    ASSERT_TRUE(worker.IsRunning());
    ASSERT_TRUE(WaitUntilFilled(*sequence, store, kFrames));
    EXPECT_TRUE(source.workerIsLibraryThread) << "the worker is the library's thread of its own class";
    EXPECT_EQ(source.workerPriority, THREAD_PRIORITY_IDLE);
    {
        CSequenceLock lock(*sequence);
        ASSERT_EQ(store.LevelCount(), 3);
        for (int level = 0; level < 3; ++level) {
            const unsigned zoom = 2048u << level;
            for (unsigned c = 0; c * zoom < kFrames; ++c)
                ASSERT_EQ(
                    std::memcmp(store.m_levels[size_t(level)].data() + c * 4, sound.data() + size_t(c) * zoom * 4, 4),
                    0)
                    << "level " << level << " column " << c;
        }
    }
    EXPECT_EQ(ReadSound(*sequence), sound) << "reading changed nothing";

    // A change of the top starts the pass over from scratch.
    source.top = 2048;
    worker.Start(source, nullptr, true);
    for (int i = 0; i < 500; ++i) {
        {
            CSequenceLock lock(*sequence);
            if (store.LevelCount() == 1 && store.ColumnsOf(0) == (kFrames - 1) / 2048)
                break;
        }
        Sleep(10);
    }
    {
        CSequenceLock lock(*sequence);
        EXPECT_EQ(store.LevelCount(), 1);
    }

    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(store.LevelCount(), 0) << "a stopped worker leaves no levels";
    worker.Stop(); // a second stop returns at once
    worker.Stop();

    // A new empty document builds nothing until it is asked again.
    source.empty = true;
    source.top = 4096;
    worker.Start(source, nullptr, true);
    Sleep(100);
    {
        CSequenceLock lock(*sequence);
        EXPECT_EQ(store.LevelCount(), 0);
    }
    source.empty = false;
    worker.Start(source, nullptr, true);
    EXPECT_TRUE(WaitUntilFilled(*sequence, store, kFrames));
    worker.Stop();
    EXPECT_EQ(store.LevelCount(), 0);
}

TEST(LowResWorker, ComesAndGoesManyTimesAsTheLibrarysThread)
{
    // Every edit stops one worker and starts another: each must end cleanly, with the library's
    // per-thread state of its thread given back, or the heap shows it after a few hundred.
    SequenceBench bench;
    const std::string sound = Noise(size_t(20000) * 4, 5);
    auto sequence = bench.Open(bench.dir.Write("w.wav", Pcm(2, 44100, 16, sound)), 16384, 2, true);
    ASSERT_TRUE(sequence);
    CLowResData store;
    CLowResWorker worker(store);
    Source source;
    source.sequence = sequence.get();
    source.top = 4096;
    for (int round = 0; round < 300; ++round) {
        const int before = source.passes;
        worker.Start(source, nullptr, true);
        // Half the rounds stop a worker that has begun its pass, half one that may not have yet.
        if (round % 2)
            for (int i = 0; i < 1000 && source.passes == before; ++i)
                Sleep(1);
        worker.Stop();
        ASSERT_FALSE(worker.IsRunning());
        CSequenceLock lock(*sequence);
        ASSERT_EQ(store.LevelCount(), 0) << "round " << round;
    }
    EXPECT_TRUE(source.workerIsLibraryThread);
    EXPECT_EQ(ReadSound(*sequence), sound);
}
