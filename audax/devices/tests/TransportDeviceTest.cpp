// The real wave devices through the private sound server, where the recorder hears what the player
// plays: the devices' own contract, and the transport's playback and recording judged by that ear.
#include "TransportHarness.h"

#include "SequenceHelpers.h"
#include "WaveFixtures.h"

#include "sound/DataBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace fixtures;

namespace {

constexpr unsigned kFrame = 4; // 16-bit stereo at 44100 Hz

WAVEFORMATEX CdFormat()
{
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    return format;
}

class TestPlayer : public CWaveOutDevice {
public:
    using CWaveOutDevice::CWaveOutDevice;
    MMRESULT Write(WAVEHDR* header) { return waveOutWrite(static_cast<HWAVEOUT>(m_hDevice), header, sizeof *header); }
};

// A recorder of its own that keeps every buffer it gets back, for hearing what the other side did.
class Ear {
public:
    Ear(NotifyWindow& window, unsigned buffers, unsigned bufferBytes)
        : m_window(window)
        , m_device(bufferBytes, window.Handle())
    {
        WAVEFORMATEX format = CdFormat();
        m_bOpen = m_device.Open(&format);
        for (unsigned i = 0; m_bOpen && i < buffers; ++i) {
            m_blocks.push_back(std::make_unique<CDataBlock>(i, CBlockFormat(44100, 2, 2), bufferBytes, nullptr));
            m_chains.push_back(TransportChain {nullptr, m_blocks.back().get(), i, 1, 0, 0, 0});
        }
        for (unsigned i = 0; m_bOpen && i < buffers; ++i)
            m_bOpen = m_device.AddBuffer(m_blocks[i].get(), &m_chains[i]);
        m_bOpen = m_bOpen && m_device.Start();
    }
    bool IsOpen() const { return m_bOpen; }
    // The sound server delivers its first buffer late: what plays before it may be lost.
    bool WaitUntilHearing()
    {
        return NotifyWindow::PumpUntil([&] { return !m_window.m_returned.empty(); }, 5000);
    }
    // Stops, and answers every byte heard in order.
    std::string Heard()
    {
        const size_t before = m_window.m_returned.size();
        NotifyWindow::PumpUntil([&] { return m_window.m_returned.size() >= before + 5; }, 5000);
        m_device.Reset();
        NotifyWindow::PumpUntil([&] { return m_window.m_returned.size() >= m_blocks.size(); }, 5000);
        std::string heard;
        for (WAVEHDR* header : m_window.m_returned) {
            heard.append(header->lpData, header->dwBytesRecorded);
            m_device.ReleaseBuffer(header);
        }
        m_window.m_returned.clear();
        m_device.Close();
        return heard;
    }

private:
    NotifyWindow& m_window;
    CWaveInDevice m_device;
    std::vector<std::unique_ptr<CDataBlock>> m_blocks;
    std::vector<TransportChain> m_chains;
    bool m_bOpen = false;
};

// The sound server rewinds its mix when a stream starts or pauses, so its monitor can miss the
// first milliseconds of what plays, or hear a few twice around a pause: up to this many frames.
constexpr size_t kLeadInFrames = 1024;
// Under load the server may also end a stream that is closed right after its last buffer came
// back a few milliseconds short of what it had been given: up to this many frames at the end.
constexpr size_t kTailFrames = 512;

bool IsSilentFrame(const std::string& bytes, size_t at)
{
    return bytes.compare(at, kFrame, std::string(kFrame, '\0')) == 0;
}

// What was heard is the sound in order and nothing else: stretches (a start, a resume, or the
// server running late under load begins one), each within a few milliseconds of where the one
// before ended, the last ending with the sound or within a few milliseconds of its end.
testing::AssertionResult HeardInOrder(const std::string& heard, const std::string& sound)
{
    size_t next = 0; // the sound's next byte to hear
    for (size_t at = 0; at + kFrame <= heard.size();) {
        if (IsSilentFrame(heard, at)) {
            at += kFrame;
            continue;
        }
        if (next >= sound.size())
            return testing::AssertionFailure() << "sound heard after the end, at heard byte " << at;
        // A resume may also start a little before where the monitor stopped hearing: pausing
        // takes back what the server had mixed ahead.
        const size_t from = next > kLeadInFrames * kFrame ? next - kLeadInFrames * kFrame : 0;
        const std::string window = sound.substr(from, next - from + (kLeadInFrames + 16) * kFrame);
        const std::string piece = heard.substr(at, 16 * kFrame);
        size_t found = window.find(piece);
        while (found != std::string::npos && found % kFrame != 0)
            found = window.find(piece, found + 1);
        if (found == std::string::npos)
            return testing::AssertionFailure() << "heard byte " << at << " is not the sound near byte " << next;
        next = from + found;
        // The stretch runs while the heard frames follow the sound; a jump starts the next one.
        while (at + kFrame <= heard.size() && next < sound.size() && !IsSilentFrame(heard, at)
            && heard.compare(at, kFrame, sound, next, kFrame) == 0) {
            at += kFrame;
            next += kFrame;
        }
    }
    if (next + kTailFrames * kFrame < sound.size())
        return testing::AssertionFailure() << "heard up to byte " << next << " of " << sound.size();
    return testing::AssertionSuccess();
}

} // namespace

TEST(WaveDevice, KeepsItsContractOverTheRealPlayerAndRecorder)
{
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
    TransportChain chain {nullptr, &block, 0, 1, 0, 1000, 4096};
    WAVEHDR* header = player.PrepareBuffer(&block, &chain);
    ASSERT_TRUE(header);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(header->lpData), block.buffer + 1000);
    EXPECT_EQ(header->dwBufferLength, 3096u);
    EXPECT_EQ(header->dwUser, reinterpret_cast<DWORD_PTR>(&chain));
    ASSERT_EQ(player.Write(header), MMSYSERR_NOERROR);
    EXPECT_FALSE(player.ReleaseBuffer(header)) << "the device still holds it";
    ASSERT_TRUE(player.AddBuffer(&block, &chain));
    TransportChain beyond {nullptr, &block, 0, 1, 0, 0, 4097};
    EXPECT_FALSE(player.AddBuffer(&block, &beyond)) << "past the block's buffer";

    ASSERT_TRUE(player.Reset());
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
    constexpr unsigned kFrames = 5 * kBlock / kFrame + 1000;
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
        window.Attach(&transport);
        Ear ear(window, 60, 44100 * kFrame / 10);
        ASSERT_TRUE(ear.IsOpen());
        ASSERT_TRUE(ear.WaitUntilHearing());

        ASSERT_EQ(transport.Play(view, *sequence, c.first, c.end), TransportResult::Started) << c.name;
        if (c.pauseTwice) {
            NotifyWindow::PumpUntil([&] { return transport.GetPlayPosition() > c.first + 5000; }, 5000);
            ASSERT_TRUE(transport.Pause());
            NotifyWindow::PumpUntil([] { return false; }, 200);
            ASSERT_TRUE(transport.Pause());
        }
        ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return transport.GetState() == TransportState::Idle; }, 10000))
            << c.name;
        const std::string heard = ear.Heard();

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
    ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return window.m_nWimData >= 1; }, 5000)) << "nothing is heard";
    ASSERT_TRUE(player.AddBuffer(&block, &chain));
    ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return !window.m_returned.empty(); }, 5000));
    player.ReleaseBuffer(window.m_returned.front());
    window.m_returned.clear();
    player.Close();
    const unsigned heard = window.m_nWimData;
    NotifyWindow::PumpUntil([&] { return window.m_nWimData >= heard + 5; }, 5000);
    ASSERT_TRUE(transport.Stop());
    ASSERT_TRUE(NotifyWindow::PumpUntil([&] { return transport.GetState() == TransportState::Idle; }, 5000));
    EXPECT_EQ(view.m_events, (std::vector<std::string> {"stop-worker", "recording-ended"}));

    const std::string recorded = ReadSound(*sequence);
    ASSERT_EQ(recorded.size(), older.size()) << "a short recording never shortens the sound";
    // The older sound goes on where the recording ends: after the tune and the silence heard
    // after it, and well before the sound's end.
    size_t recordedEnd = recorded.size();
    while (recordedEnd > 0 && recorded[recordedEnd - 1] == older[recordedEnd - 1])
        --recordedEnd;
    recordedEnd = (recordedEnd + kFrame - 1) / kFrame * kFrame;
    EXPECT_LT(recordedEnd, recorded.size() - 10 * kBlock) << "the older tail was not kept";
    EXPECT_TRUE(HeardInOrder(recorded.substr(0, recordedEnd), tune));
    CQuietProgress progress;
    ASSERT_TRUE(sequence->Save(progress));
    EXPECT_TRUE(SameBytes(DecodedBySox(std::string(LPCSTR(sequence->GetPath()))), recorded)) << "the saved file";
}
