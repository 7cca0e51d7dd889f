// The real wave devices through the private sound server, where the recorder hears what the player
// plays: the devices' own contract, and the transport's playback and recording judged by that ear.
#include "Hearing.h"
#include "TransportHarness.h"

#include "SequenceHelpers.h"
#include "WaveFixtures.h"

#include "sound/DataBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace fixtures;

namespace {

// Opens up the inherited device handle, so the test can queue a prepared header by itself.
// AddBuffer goes from block to queued buffer in one call, which leaves no moment to inspect the
// header in between.
class TestPlayer : public CWaveOutDevice {
public:
    using CWaveOutDevice::CWaveOutDevice;
    MMRESULT Write(WAVEHDR* header) { return waveOutWrite(static_cast<HWAVEOUT>(m_hDevice), header, sizeof *header); }
};

} // namespace

TEST(WaveDevice, KeepsItsContractOverTheRealPlayerAndRecorder)
{
    // No transport is attached to this window, so the headers that come back are collected in
    // m_returned and the test must release them itself.
    NotifyWindow window;
    TestPlayer player(4096, window.Handle());
    CWaveInDevice recorder(4096, window.Handle());
    EXPECT_EQ(player.GetPosition(TIME_SAMPLES), 0u) << "nothing open";
    EXPECT_FALSE(player.Close()) << "never opened";
    EXPECT_TRUE(player.CanPause());
    EXPECT_FALSE(recorder.CanPause());
    WAVEFORMATEX format = CdFormat();
    EXPECT_TRUE(player.IsFormatSupported(&format));
    EXPECT_TRUE(recorder.IsFormatSupported(&format));
    ASSERT_TRUE(player.Open(&format)) << "the sound server offers no player";
    ASSERT_TRUE(recorder.Open(&format)) << "the sound server offers no recorder";
    EXPECT_EQ(recorder.GetPosition(TIME_SAMPLES), 0u);
    EXPECT_EQ(player.GetPosition(TIME_SMPTE), 0u);

    // Paused, so that both buffers stay queued until Reset.
    ASSERT_TRUE(player.Pause());
    CDataBlock block(0, CBlockFormat(44100, 2, 2), 4096, Noise(4096, 3).data());
    // The last two values are the first byte and the end byte within the block, end exclusive:
    // 1000 to 4096 gives a buffer of 3096 bytes.
    TransportChain chain {nullptr, &block, 0, 1, 0, 1000, 4096};
    WAVEHDR* header = player.PrepareBuffer(&block, &chain);
    ASSERT_TRUE(header);
    // The header points straight into the block's memory instead of at a copy, so the block has to
    // outlive the time its header spends in the device.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(header->lpData), block.buffer + 1000);
    EXPECT_EQ(header->dwBufferLength, 3096u);
    // The chain travels in dwUser; the returned header is all the notification carries, and this
    // is how its receiver finds the chain again.
    EXPECT_EQ(header->dwUser, reinterpret_cast<DWORD_PTR>(&chain));
    ASSERT_EQ(player.Write(header), MMSYSERR_NOERROR);
    EXPECT_FALSE(player.ReleaseBuffer(header)) << "the device still holds it";
    // The same block and chain are queued a second time, through the one-step path, so two headers
    // are now out.
    ASSERT_TRUE(player.AddBuffer(&block, &chain));
    // The end byte 4097 is one past the block's 4096 bytes, the smallest overrun there is.
    TransportChain beyond {nullptr, &block, 0, 1, 0, 0, 4097};
    EXPECT_FALSE(player.AddBuffer(&block, &beyond)) << "past the block's buffer";

    ASSERT_TRUE(player.Reset());
    // Two returns are due, one for Write and one for AddBuffer. The refused chain was never queued
    // and must not add a third, which the exact count below checks.
    ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return window.m_nWomDone >= 2; }, 5000));
    EXPECT_EQ(window.m_nWomDone, 2u);
    for (WAVEHDR* returned : window.m_returned)
        EXPECT_TRUE(player.ReleaseBuffer(returned));
    window.m_returned.clear();
    EXPECT_TRUE(player.Close());
    EXPECT_FALSE(player.Close()) << "closed already";
    EXPECT_TRUE(recorder.Close());
}

TEST(WaveDevice, TheTransportPlaysExactlyTheRangeItWasGiven)
{
    struct Case {
        const char* name;
        unsigned first, end; // frames
        bool pauseTwice;
    };
    constexpr unsigned kBlock = 16384;
    // With 4-byte frames a block holds 4096 frames, so the sound is 5 * 4096 + 1000 = 21480 frames
    // long and its last block is a partial one.
    constexpr unsigned kFrames = 5 * kBlock / kFrame + 1000;
    // In frames, the ranges are 100 to 3000 within block 0, 3000 to 6000 across the boundary at
    // 4096, 777 to 20475 through five blocks, and 16394 to 21480, which runs into the partial
    // block.
    for (Case c : {Case {"inside one block", 100, 3000, false}, Case {"two blocks", 3000, 6000, false},
             Case {"five blocks, paused and resumed", 777, 5 * kBlock / kFrame - 5, true},
             Case {"to the end", 4 * kBlock / kFrame + 10, kFrames, false}}) {
        SequenceBench bench;
        const std::string sound = Noise(kFrames * kFrame, 11);
        auto sequence = bench.Open(bench.dir.Write("p.wav", Pcm(2, 44100, 16, sound)), kBlock, 2, false);
        ASSERT_TRUE(sequence);
        NotifyWindow window;
        RecordingView view(window.Handle()); // outlives the transport
        CTransport transport;
        // This must come before Play: without it the player's returned buffers would go to
        // m_returned, the transport would never hear of them and the play could not end.
        window.Attach(&transport);
        // The byte count is a tenth of a second of sound: 44100 * 4 / 10 = 17640.
        Ear ear(window, 60, 44100 * kFrame / 10);
        ASSERT_TRUE(ear.IsOpen());
        // The ear must already be hearing when the play starts, or the first frames of the range
        // would be missing from what it heard.
        ASSERT_TRUE(ear.WaitUntilHearing());

        ASSERT_EQ(transport.Play(view, *sequence, c.first, c.end), TransportResult::Started) << c.name;
        if (c.pauseTwice) {
            // Waits until the play is well past its start, at frame 5777 for this case, so that
            // the pause falls in the middle of the sound.
            NotifyWindow::PumpUntil([&] { return transport.GetPlayPosition() > c.first + 5000; }, 5000);
            ASSERT_TRUE(transport.Pause());
            // A condition that never holds turns the pump into a 200 ms delay during which
            // notifications are still handled. The second Pause then resumes.
            NotifyWindow::PumpUntil([] { return false; }, 200);
            ASSERT_TRUE(transport.Pause());
        }
        ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return transport.GetState() == TransportState::Idle; }, 10000))
            << c.name;
        const std::string heard = ear.Heard();

        // Frames become bytes here: 100 to 3000 starts at byte 400 and is 11600 bytes long.
        const std::string expected = sound.substr(size_t(c.first) * kFrame, size_t(c.end - c.first) * kFrame);
        EXPECT_TRUE(HeardInOrder(heard, expected)) << c.name;
        EXPECT_EQ(view.Count("playback-ended"), 1) << c.name;
        EXPECT_FALSE(transport.GetDevice());
    }
}

TEST(WaveDevice, TheTransportRecordsWhatIsPlayedAndKeepsTheLongerSoundsTail)
{
    constexpr unsigned kBlock = 16384;
    SequenceBench bench;
    // About 3.7 seconds of sound, so that a second of tune with silence around it still leaves a
    // long tail untouched.
    const std::string older = Noise(40 * kBlock + 8, 5);
    auto sequence = bench.Open(bench.dir.Write("r.wav", Pcm(2, 44100, 16, older)), kBlock, 2, true);
    ASSERT_TRUE(sequence);
    NotifyWindow window;
    RecordingView view(window.Handle()); // outlives the transport
    CTransport transport;
    window.Attach(&transport);

    // Something to hear: a second of noise from a player of the test's own.
    const std::string tune = Noise(44100 * kFrame, 21);
    CWaveOutDevice player(unsigned(tune.size()), window.Handle());
    WAVEFORMATEX format = CdFormat();
    ASSERT_TRUE(player.Open(&format));
    CDataBlock block(0, CBlockFormat(44100, 2, 2), unsigned(tune.size()), tune.data());
    TransportChain chain {nullptr, &block, 0, 1, 0, 0, block.length};

    ASSERT_EQ(transport.Record(view, *sequence), TransportResult::Started);
    EXPECT_TRUE(transport.IsBusy());
    // The first returned buffer proves that the recorder is running before the tune starts.
    ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return window.m_nWimData >= 1; }, 5000)) << "nothing is heard";
    ASSERT_TRUE(player.AddBuffer(&block, &chain));
    // The transport does not take this header, as it belongs to the test's own player, so its
    // arrival in m_returned tells that the tune has been played. The recording goes on being
    // served while this waits.
    ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return !window.m_returned.empty(); }, 5000));
    player.ReleaseBuffer(window.m_returned.front());
    window.m_returned.clear();
    player.Close();
    const unsigned heard = window.m_nWimData;
    // Five more buffers are let in, so that the end of the tune, which may still be on its way
    // through the sound server, is recorded too.
    NotifyWindow::PumpUntil([&] { return window.m_nWimData >= heard + 5; }, 5000);
    ASSERT_TRUE(transport.Stop());
    ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return transport.GetState() == TransportState::Idle; }, 5000));
    EXPECT_EQ(view.m_events, (std::vector<std::string> {"stop-worker", "recording-ended"}));

    const std::string recorded = ReadSound(*sequence);
    ASSERT_EQ(recorded.size(), older.size()) << "a short recording never shortens the sound";
    // The older sound goes on where the recording ends: after the tune and the silence heard
    // after it, and well before the sound's end.
    size_t recordedEnd = recorded.size();
    // Walks back from the end while the bytes equal the older sound, and stops at the last byte
    // the recording changed.
    while (recordedEnd > 0 && recorded[recordedEnd - 1] == older[recordedEnd - 1])
        --recordedEnd;
    // The last differing byte may lie inside a frame, so the length is rounded up to a whole one:
    // 1001 becomes 1004.
    recordedEnd = (recordedEnd + kFrame - 1) / kFrame * kFrame;
    EXPECT_LT(recordedEnd, recorded.size() - 10 * kBlock) << "the older tail was not kept";
    EXPECT_TRUE(HeardInOrder(recorded.substr(0, recordedEnd), tune));
    CQuietProgress progress;
    ASSERT_TRUE(sequence->Save(progress));
    // The saved file is decoded by SoX, so the comparison does not depend on the project's own
    // reader.
    EXPECT_TRUE(SameBytes(DecodedBySox(std::string(LPCSTR(sequence->GetPath()))), recorded)) << "the saved file";
}
