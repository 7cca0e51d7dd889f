// The transport over a scripted device, which returns buffers when and in the order a test says:
// ranges and their fixed end, counting buffers out, draining before a new start, and the owner.
#include "TransportHarness.h"

#include "SequenceHelpers.h"
#include "WaveFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// One block holds 4096 / 4 = 1024 frames, the figure behind the ranges in these tests.
constexpr unsigned kBlock = 4096;
constexpr unsigned kFrame = 4; // 16-bit stereo

// Everything one test needs, in an order that matters: members are destroyed last to first, so the
// transport goes while the log, the view and the window it uses still exist.
struct ScriptedBench {
    SequenceBench sound;
    NotifyWindow window;
    ScriptedDevice::Log log;
    // Before the transport, so that it outlives whatever the transport still tells it.
    RecordingView view {window.Handle()};
    CTransport transport {ScriptedFactory(log)};

    // From here on, returned buffers reach the transport whenever a test pumps messages.
    ScriptedBench() { window.Attach(&transport); }

    // The noise has a fixed seed, so equal sizes give equal sounds. Zero bytes makes an empty
    // sound to record into.
    std::unique_ptr<CAudioSequence> Sound(unsigned bytes, bool workCopy = true, const char* name = "s.wav")
    {
        return sound.Open(sound.dir.Write(name, Pcm(2, 44100, 16, Noise(bytes, 7))), kBlock, 2, workCopy);
    }
    // Hands buffers back in queue order until the transport is idle.
    bool PlayOut(bool recorder = false, DWORD bytes = 0)
    {
        return NotifyWindow::PumpUntil(
            [&] {
                // Asked before a buffer is returned, so nothing more is handed back once the
                // transport has finished.
                if (transport.GetState() == TransportState::Idle)
                    return true;
                // One buffer at most goes back on each pass, and its notification is pumped before
                // the next pass, which gives the transport the chance to queue a refill in
                // between.
                if (!log.pending.empty())
                    ScriptedDevice::ReturnOldest(log, window.Handle(), recorder, bytes);
                return false;
            },
            5000);
    }
    // Only waits and returns no buffers itself, so it suits the time after Stop, when Reset has
    // already posted them all.
    bool Settle()
    {
        return NotifyWindow::PumpUntil([&] { return transport.GetState() == TransportState::Idle; }, 5000);
    }
};

// The queued buffers follow each other from the first frame to the end, with no gap or overlap.
void ExpectPlaysInOrder(const ScriptedDevice::Log& log, uint32_t firstFrame, uint32_t endFrame, const char* name)
{
    // Positions are counted in bytes from the start of the sound, so they run on across block
    // boundaries.
    uint64_t next = uint64_t(firstFrame) * kFrame;
    for (const auto& q : log.queued) {
        // For frames 1000 to 1500 the first buffer covers bytes 4000 to 4096 of block 0. The next
        // must start at 4096, in block 1, and end there at byte 1904, which is 6000 in all, or
        // 1500 * 4.
        EXPECT_EQ(uint64_t(q.block) * kBlock + q.first, next) << name << ": a gap or an overlap";
        // An empty buffer would pass the position check without moving it, so it is ruled out
        // separately.
        EXPECT_LT(q.first, q.end) << name;
        next = uint64_t(q.block) * kBlock + q.end;
    }
    EXPECT_EQ(next, uint64_t(endFrame) * kFrame) << name;
}

struct Range {
    const char* name;
    uint32_t first, end; // frames, end exclusive
};

} // namespace

TEST(Transport, PlaysExactlyTheRangeInBlockOrderAndEndsWhenTheLastBufferReturns)
{
    // 5 * 1024 + 300 = 5420 frames.
    const unsigned frames = 5 * kBlock / kFrame + 300; // five blocks and a part
    for (Range c : {Range {"inside one block", 10, 900}, Range {"across two blocks", 1000, 1500},
             Range {"over five blocks", 3, 5 * 1024 + 2}, Range {"to the end", 700, frames},
             Range {"ending on a block boundary", 0, 2048}, Range {"end cut to the sound", 5000, 999999}}) {
        ScriptedBench bench;
        auto sequence = bench.Sound(frames * kFrame);
        ASSERT_EQ(bench.transport.Play(bench.view, *sequence, c.first, c.end), TransportResult::Started) << c.name;
        // The transport is expected to cut the end to the sound's length: 999999 becomes 5420.
        const uint32_t end = std::min(c.end, frames);
        // Compares the blocks of the first and the last byte. The end is exclusive, hence the - 1:
        // frame 2048 ends at byte 8192, but the last byte played is 8191, in block 1.
        const bool oneBlock = c.first * kFrame / kBlock == (end * kFrame - 1) / kBlock;
        // Two buffers go out at the start, so that one can play while the other is refilled; a
        // range within one block needs only one.
        EXPECT_EQ(bench.transport.GetBuffersOut(), oneBlock ? 1u : 2u) << c.name;
        ASSERT_TRUE(bench.PlayOut()) << c.name;

        ExpectPlaysInOrder(bench.log, c.first, end, c.name);
        EXPECT_EQ(bench.view.m_events, (std::vector<std::string> {"start-timer", "stop-timer", "playback-ended"}))
            << c.name;
        EXPECT_EQ(bench.log.closes, 1u) << c.name;
        // The device is destroyed as part of going idle, not just closed.
        EXPECT_FALSE(bench.log.alive) << c.name;
        EXPECT_EQ(bench.transport.GetBuffersOut(), 0u);
    }
}

TEST(Transport, NothingPlaysAtTheEndAndTheTransportStaysIdle)
{
    ScriptedBench bench;
    auto sequence = bench.Sound(8 * kBlock);
    const uint32_t frames = sequence->GetFrameCount();
    // A start exactly at the end and one beyond it must both count as an empty range.
    for (uint32_t first : {frames, frames + 10}) {
        EXPECT_EQ(bench.transport.Play(bench.view, *sequence, first, frames), TransportResult::NothingToPlay);
        EXPECT_EQ(bench.transport.GetState(), TransportState::Idle);
        EXPECT_FALSE(bench.transport.IsBusy());
    }
    // The range is judged before any device is opened, and the view is told nothing.
    EXPECT_EQ(bench.log.opens, 0u);
    EXPECT_TRUE(bench.view.m_events.empty());
}

TEST(Transport, ABufferTheDeviceRefusesEndsItsChainAndTheLastReturnEndsThePlay)
{
    // Refusing from 0 stops the very first buffer, from 1 the second of the opening pair, and from
    // 3 the second refill, when the play is already under way.
    for (unsigned refuseFrom : {0u, 1u, 3u}) {
        ScriptedBench bench;
        auto sequence = bench.Sound(8 * kBlock);
        bench.log.refuseFrom = refuseFrom;
        TransportResult result = bench.transport.Play(bench.view, *sequence, 0, sequence->GetFrameCount());
        if (refuseFrom == 0) {
            EXPECT_EQ(result, TransportResult::DeviceRefused);
            EXPECT_FALSE(bench.log.alive) << "the device is closed and deleted again";
        } else {
            // One accepted buffer is enough for a play to count as started; it then ends when what
            // was accepted has come back.
            EXPECT_EQ(result, TransportResult::Started);
            ASSERT_TRUE(bench.PlayOut()) << "refused from buffer " << refuseFrom;
            EXPECT_EQ(bench.view.Count("playback-ended"), 1);
        }
        EXPECT_EQ(bench.transport.GetState(), TransportState::Idle);
        // The accepted buffers match the limit exactly: for 3, the opening pair and one refill.
        EXPECT_EQ(bench.log.queued.size(), refuseFrom);
    }
}

TEST(Transport, ClosingTheSoundStopsThePlayThatReadsItBeforeReturning)
{
    ScriptedBench bench;
    // The two sounds have file names of their own because both are open at once in the same
    // folder.
    auto playing = bench.Sound(8 * kBlock, true, "a.wav");
    auto other = bench.Sound(8 * kBlock, true, "b.wav");
    ASSERT_EQ(bench.transport.PlayClipboard(bench.view, *playing, 100, 5000), TransportResult::Started);
    bench.transport.Release(*other);
    EXPECT_TRUE(bench.transport.IsBusy()) << "another sound's closing leaves the play alone";
    // No messages are pumped between this call and the checks, so Release itself has to bring the
    // buffers back and get rid of the device.
    bench.transport.Release(*playing);
    EXPECT_EQ(bench.transport.GetState(), TransportState::Idle);
    EXPECT_FALSE(bench.log.alive);
    EXPECT_EQ(bench.transport.GetSequence(), nullptr);
    // The sound is closed and destroyed while the transport lives on, so a transport that kept
    // reading it would now touch freed memory.
    playing->Close();
    playing.reset();
    // Whatever was still posted finds nothing to follow.
    NotifyWindow::PumpUntil([] { return false; }, 50);
    EXPECT_EQ(bench.view.Count("start-timer"), 0) << "the clipboard's play runs no timer";
}

TEST(Transport, AStartWhileTheOldDeviceDrainsWaitsForItsBuffers)
{
    ScriptedBench bench;
    auto sequence = bench.Sound(8 * kBlock);
    // The sound has 8 * 1024 = 8192 frames, so the end at 9000 is cut and the play runs to the end
    // of the sound.
    ASSERT_EQ(bench.transport.Play(bench.view, *sequence, 0, 9000), TransportResult::Started);
    ASSERT_TRUE(bench.transport.Stop());
    // Stop has reset the device, but its two returns are still waiting in the message queue
    // because nothing has been pumped yet.
    EXPECT_EQ(bench.transport.GetState(), TransportState::Draining);
    // Draining does not count as busy, although buffers are still out.
    EXPECT_FALSE(bench.transport.IsBusy());
    // The two returns are posted, not yet handled: the new start must not open a second device.
    ASSERT_EQ(bench.transport.Play(bench.view, *sequence, 0, 9000), TransportResult::Started);
    // Two opens against one close shows that the old device was closed and a new one opened inside
    // the second Play.
    EXPECT_EQ(bench.log.opens, 2u);
    EXPECT_EQ(bench.log.closes, 1u);
    // Just the new play's pair; the old buffers are no longer counted.
    EXPECT_EQ(bench.transport.GetBuffersOut(), 2u);
    ASSERT_TRUE(bench.PlayOut());
    EXPECT_EQ(bench.log.closes, 2u);
}

TEST(Transport, PauseAndStopActOnTheOwnerAndGoingIdleClearsThePause)
{
    ScriptedBench bench;
    // A second view on the same window. It owns nothing until a play is started with it.
    RecordingView other(bench.window.Handle());
    auto sequence = bench.Sound(8 * kBlock);
    ASSERT_EQ(bench.transport.Play(bench.view, *sequence, 0, 9000), TransportResult::Started);
    // Another view's Pause command reaches the one transport; its own timer is never touched.
    ASSERT_TRUE(bench.transport.Pause());
    EXPECT_TRUE(bench.transport.IsPaused());
    EXPECT_FALSE(bench.transport.CanStop()) << "Stop is offered again after resuming";
    // Pause is a toggle: this call resumes and the next one pauses again.
    ASSERT_TRUE(bench.transport.Pause());
    ASSERT_TRUE(bench.transport.Pause());
    EXPECT_TRUE(other.m_events.empty());
    // The owner's timer follows the pauses: started by Play, stopped, started by the resume,
    // stopped again.
    EXPECT_EQ(
        bench.view.m_events, (std::vector<std::string> {"start-timer", "stop-timer", "start-timer", "stop-timer"}));
    EXPECT_EQ(bench.log.pauses, 2u);
    // The one Start comes from resuming; beginning a play does not call it.
    EXPECT_EQ(bench.log.starts, 1u);

    // The document closes while paused.
    bench.transport.Release(*sequence);
    EXPECT_FALSE(bench.transport.IsPaused());
    EXPECT_FALSE(bench.transport.IsBusy());
    EXPECT_FALSE(bench.transport.CanPause());
    EXPECT_EQ(bench.view.Count("playback-ended"), 1);
    // Playing again at once shows that no pause was left behind, and makes the other view the
    // owner.
    ASSERT_EQ(bench.transport.Play(other, *sequence, 0, 9000), TransportResult::Started);
    ASSERT_TRUE(bench.transport.Pause());
    EXPECT_EQ(other.Count("stop-timer"), 1);
    bench.transport.Forget(bench.view);
    EXPECT_TRUE(bench.transport.IsPaused()) << "a view that does not own the transport goes without stopping it";
    // The owner's going does stop the transport and clears the owner, so no later event can reach
    // a view that no longer exists.
    bench.transport.Forget(other);
    EXPECT_EQ(bench.transport.GetState(), TransportState::Idle);
    EXPECT_EQ(bench.transport.GetOwner(), nullptr);
}

TEST(Transport, ABufferBackWhilePausedIsRefilledAndTheResumedPlayLosesNoBlock)
{
    // The clipboard's play is tried as well, since it has a state of its own that has to survive
    // the pause.
    for (bool clipboard : {false, true}) {
        const char* name = clipboard ? "clipboard" : "sound";
        ScriptedBench bench;
        auto sequence = bench.Sound(6 * kBlock);
        const uint32_t end = 6 * kBlock / kFrame;
        ASSERT_EQ(clipboard ? bench.transport.PlayClipboard(bench.view, *sequence, 100, end)
                            : bench.transport.Play(bench.view, *sequence, 100, end),
            TransportResult::Started);
        // The device's notice was posted before the pause and is handled after it.
        ScriptedDevice::ReturnOldest(bench.log, bench.window.Handle(), false, 0);
        ASSERT_TRUE(bench.transport.Pause());
        // The third buffer is the refill, queued while paused. If it were left out, the resumed
        // play would run on a single buffer and skip a block.
        ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return bench.log.queued.size() == 3; }, 5000)) << name;
        EXPECT_TRUE(bench.transport.IsPaused()) << name;
        // One buffer came back and one was queued in its place, so the count is two again.
        EXPECT_EQ(bench.transport.GetBuffersOut(), 2u) << name;
        ASSERT_TRUE(bench.transport.Pause());
        ASSERT_TRUE(bench.PlayOut()) << name;
        // Starts at frame 100, byte 400 of block 0, and must reach frame 6144 without a gap.
        ExpectPlaysInOrder(bench.log, 100, end, name);
    }
}

TEST(Transport, AClipboardPlayRunsNoTimerPausedOrResumed)
{
    ScriptedBench bench;
    auto sequence = bench.Sound(8 * kBlock);
    // 3000 frames are 12000 bytes, which touch three blocks, so the play needs a refill after the
    // opening pair.
    ASSERT_EQ(bench.transport.PlayClipboard(bench.view, *sequence, 0, 3000), TransportResult::Started);
    EXPECT_EQ(bench.transport.GetState(), TransportState::PlayingClipboard);
    ASSERT_TRUE(bench.transport.Pause());
    ASSERT_TRUE(bench.transport.Pause());
    // Resuming must go back to the clipboard's state and not to ordinary playing, which would run
    // the timer.
    EXPECT_EQ(bench.transport.GetState(), TransportState::PlayingClipboard);
    ASSERT_TRUE(bench.PlayOut());
    EXPECT_EQ(bench.view.m_events, std::vector<std::string> {"playback-ended"});
}

TEST(Transport, ARecordingEndsWhenItsLastBufferReturnsInAnyOrderAfterStop)
{
    struct Case {
        const char* name;
        unsigned fullBuffers; // returned while recording
        bool reversed, allFull;
        long firstBytes;
    };
    // After the full buffers two more are always out when Stop comes. The cases vary what those
    // two hold and which returns first: with four full buffers and a reversal, block 5 comes back
    // before block 4.
    for (Case c : {Case {"partial then empty", 3, false, false, 1000}, Case {"both with data", 2, false, true, -1},
             Case {"both with data, later one first", 4, true, true, -1},
             Case {"stopped at once", 0, false, false, 0}}) {
        ScriptedBench bench;
        auto sequence = bench.Sound(0);
        ASSERT_EQ(bench.transport.Record(bench.view, *sequence), TransportResult::Started) << c.name;
        // Unlike a player, a recorder has to be started explicitly.
        EXPECT_EQ(bench.log.starts, 1u);
        for (unsigned i = 0; i < c.fullBuffers; ++i) {
            ScriptedDevice::ReturnOldest(bench.log, bench.window.Handle(), true, kBlock);
            // Returning a buffer leaves one pending, so a count of two means that the transport
            // has handled the return and queued the next block.
            ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return bench.log.pending.size() == 2; }, 2000)) << c.name;
        }
        // Set before Stop, because the device reads these values when it is reset.
        bench.log.resetReturnsReversed = c.reversed;
        bench.log.resetAllFull = c.allFull;
        bench.log.resetFirstBytes = c.firstBytes;
        ASSERT_TRUE(bench.transport.Stop());
        ASSERT_TRUE(bench.Settle()) << c.name << ": the recording never ended";
        EXPECT_EQ(bench.view.m_events, (std::vector<std::string> {"stop-worker", "recording-ended"})) << c.name;
        EXPECT_FALSE(bench.log.alive);

        // Each block is filled with its index plus 1, so the bytes tell which block they came
        // from. The first case expects 4096 bytes each of 1, 2 and 3 and then 1000 of 4, which is
        // 13288 bytes.
        std::string expected;
        for (unsigned k = 0; k < c.fullBuffers; ++k)
            expected += std::string(kBlock, char(k + 1));
        // Both outstanding blocks are expected in block order even when they came back reversed,
        // so data must be placed by block and not by arrival.
        if (c.allFull)
            expected += std::string(kBlock, char(c.fullBuffers + 1)) + std::string(kBlock, char(c.fullBuffers + 2));
        else
            expected += std::string(size_t(c.firstBytes), char(c.fullBuffers + 1));
        EXPECT_TRUE(SameBytes(ReadSound(*sequence), expected)) << c.name;
        EXPECT_TRUE(sequence->IsFileCommitted(sequence->GetTargetFile())) << c.name;
    }
}

TEST(Transport, ARecordingTheDeviceWillNotTakeChangesNothing)
{
    // A recording needs both opening buffers: refusing only the second is already enough to call
    // it off, while a play goes on with one.
    for (unsigned refuseFrom : {0u, 1u}) {
        ScriptedBench bench;
        auto sequence = bench.Sound(3 * kBlock);
        const std::string before = ReadSound(*sequence);
        bench.log.refuseFrom = refuseFrom;
        EXPECT_EQ(bench.transport.Record(bench.view, *sequence), TransportResult::DeviceRefused);
        EXPECT_EQ(bench.transport.GetState(), TransportState::Idle);
        EXPECT_FALSE(bench.log.alive);
        // One buffer had been accepted in the second case, and even that must leave the sound as
        // it was.
        EXPECT_TRUE(SameBytes(ReadSound(*sequence), before));
    }
}

TEST(Transport, ARecordingOverALongerSoundKeepsItsTailAndDropsTheUndoFile)
{
    for (bool workCopy : {true, false}) {
        ScriptedBench bench;
        auto sequence = bench.Sound(10 * kBlock + 100, workCopy);
        const std::string before = ReadSound(*sequence);
        // An edit inside an undo step, so that an undo file exists for the recording to drop.
        sequence->BeginUndo();
        WriteBytes(*sequence, 5, std::string(kBlock, 'u'));
        sequence->EndUndo();
        ASSERT_TRUE(sequence->m_pUndoFile);
        // Taken after the edit, because the tail that must survive is that of the edited sound and
        // not of the one first opened.
        const std::string edited = ReadSound(*sequence);

        ASSERT_EQ(bench.transport.Record(bench.view, *sequence), TransportResult::Started);
        EXPECT_FALSE(sequence->m_pUndoFile) << "Undo would write old blocks over the recording";
        for (int i = 0; i < 2; ++i) {
            ScriptedDevice::ReturnOldest(bench.log, bench.window.Handle(), true, kBlock);
            ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return bench.log.pending.size() == 2; }, 2000));
        }
        // Stop then returns the third block with 1000 bytes and the fourth empty.
        bench.log.resetFirstBytes = 1000;
        bench.transport.Stop();
        ASSERT_TRUE(bench.Settle());
        std::string expected = std::string(kBlock, '\1') + std::string(kBlock, '\2') + std::string(1000, '\3');
        // The recording covers 2 * 4096 + 1000 = 9192 bytes, and the edited sound goes on from
        // that very byte, in the middle of block 2.
        expected += edited.substr(expected.size());
        EXPECT_TRUE(SameBytes(ReadSound(*sequence), expected)) << (workCopy ? "with" : "without") << " a working copy";
        // The length stays at 10 * 4096 + 100 = 41060 bytes.
        EXPECT_EQ(sequence->GetDataLength(), before.size());
        CQuietProgress progress;
        EXPECT_EQ(sequence->Undo(progress), UndoResult::NothingToUndo);
        ASSERT_TRUE(sequence->Save(progress));
        EXPECT_TRUE(SameBytes(ReadSound(*sequence), expected)) << "saved";
    }
}

TEST(Transport, ARecordingOntoAFullDiskStopsWritingAndSaysSo)
{
    ScriptedBench bench;
    SmallDisk disk(bench.sound.dir, "small", 96);
    ASSERT_TRUE(disk.Mounted());
    // Set before the sound is opened, so that the working copy lands on the small disk while the
    // sound's own file stays outside it.
    bench.sound.settings.m_strWorkingDirectory = disk.Folder().c_str();
    auto sequence = bench.Sound(4 * kBlock);
    ASSERT_TRUE(sequence && sequence->m_pWorkCopy);
    // The file's raw bytes are kept besides the decoded sound, so that a change to the header
    // would show up too.
    const std::string saved = testkit::ReadFile(LPCSTR(sequence->GetPath()));
    const std::string before = ReadSound(*sequence);

    ASSERT_EQ(bench.transport.Record(bench.view, *sequence), TransportResult::Started);
    // Full buffers keep coming until the working copy's disk is full.
    ASSERT_TRUE(bench.PlayOut(true, kBlock)) << "the recording never ended";
    EXPECT_EQ(bench.view.m_events, (std::vector<std::string> {"stop-worker", "recording-failed"}));
    EXPECT_TRUE(bench.view.m_failure.IsDiskFull());
    // A recording that ran on to its own limit would queue hundreds of blocks, so a count below 60
    // shows that the failure cut it short.
    EXPECT_LT(bench.log.queued.size(), 60u) << "it went on recording after the failure";
    // The sound is the saved file again, and no later buffer reached the user's file.
    EXPECT_TRUE(SameBytes(ReadSound(*sequence), before));
    EXPECT_TRUE(SameBytes(testkit::ReadFile(LPCSTR(sequence->GetPath())), saved));
    EXPECT_FALSE(bench.log.alive);
}

TEST(Transport, ARecordingEndsByItselfAfterItsLastBlock)
{
    ScriptedBench bench;
    auto sequence = bench.Sound(0);
    ASSERT_EQ(bench.transport.Record(bench.view, *sequence), TransportResult::Started);
    // Full buffers are returned until the transport stops asking for more; the test itself never
    // calls Stop.
    ASSERT_TRUE(bench.PlayOut(true, kBlock));
    EXPECT_EQ(bench.view.m_events, (std::vector<std::string> {"stop-worker", "recording-ended"}));
    // 499 blocks of 4096 bytes, 2043904 in all.
    EXPECT_EQ(sequence->GetDataLength(), (CTransport::kRecordLastBlock - 1) * kBlock) << "blocks 0 .. 498";
    // The reset brings back whatever is still queued, and the device refuses to close as long as a
    // buffer is pending.
    EXPECT_EQ(bench.log.resets, 1u) << "the recorder is stopped before it is closed";
    EXPECT_EQ(bench.log.closes, 1u);
    EXPECT_TRUE(sequence->IsFileCommitted(sequence->GetTargetFile()));
}
