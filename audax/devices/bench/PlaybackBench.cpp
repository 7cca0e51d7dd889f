// Playback of 30 seconds of CD audio through the real player of the private sound server, heard by
// its recorder. Goals: at most two buffers in flight, no block made once streaming runs (the same
// two blocks circulate), and the sound arrives to its end with no break that the bare player, given
// the whole sound as one buffer, does not show as well: the server itself drops a few milliseconds
// of a long stream now and then.
#include "devices/Transport.h"
#include "sound/AudioSequence.h"

#include "testkit/ScratchKey.h"
#include "testkit/TempDir.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr unsigned kSeconds = 30;
constexpr unsigned kRate = 44100;
constexpr unsigned kFrame = 4;
// The server may drop the first milliseconds of a stream and the last of one closed at once.
constexpr size_t kEdgeFrames = 1024;
// A break of ours within this many frames of one of the bare player's is the server's.
constexpr size_t kSameBreakFrames = kRate / 50;

const WAVEFORMATEX kFormat {WAVE_FORMAT_PCM, 2, kRate, kRate* kFrame, kFrame, 16, 0};

std::string Fixture(const std::string& path)
{
    const uint32_t bytes = kSeconds * kRate * kFrame;
    std::string sound(bytes, '\0');
    uint32_t x = 12345;
    for (uint32_t i = 0; i < bytes; ++i) {
        x = x * 1103515245u + 12345u;
        sound[i] = char(x >> 23);
    }
    std::string file = "RIFF....WAVEfmt ";
    auto put32 = [&](uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
    put32(16);
    PCMWAVEFORMAT format {{WAVE_FORMAT_PCM, 2, kRate, kRate * kFrame, kFrame}, 16};
    file.append(reinterpret_cast<const char*>(&format), 16);
    file += "data";
    put32(bytes);
    file += sound;
    const uint32_t riff = uint32_t(file.size() - 8);
    std::memcpy(&file[4], &riff, 4);
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(out, file.data(), DWORD(file.size()), &written, nullptr);
    CloseHandle(out);
    return sound;
}

// A player that notes every block it is handed: the blocks that circulate.
class CountingPlayer : public CWaveOutDevice {
public:
    CountingPlayer(DWORD size, HWND window, std::set<const CDataBlock*>& blocks)
        : CWaveOutDevice(size, window)
        , m_blocks(blocks)
    {
    }
    BOOL AddBuffer(CDataBlock* block, TransportChain* chain) override
    {
        m_blocks.insert(block);
        return CWaveOutDevice::AddBuffer(block, chain);
    }

private:
    std::set<const CDataBlock*>& m_blocks;
};

// A message-only window: returned player buffers go to `onPlayed`, recorded ones are kept.
struct Window {
    Window()
    {
        WNDCLASSA type {};
        type.lpfnWndProc = Procedure;
        type.hInstance = GetModuleHandleA(nullptr);
        type.lpszClassName = "PlaybackBench";
        RegisterClassA(&type);
        handle
            = CreateWindowExA(0, type.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
        SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Window() { DestroyWindow(handle); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self && message == MM_WOM_DONE && self->onPlayed) {
            self->onPlayed(reinterpret_cast<WAVEHDR*>(lParam));
            return 0;
        }
        if (self && message == MM_WIM_DATA) {
            self->recorded.push_back(reinterpret_cast<WAVEHDR*>(lParam));
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Pumps the thread's messages for `ms` or until `done` holds.
    static void PumpFor(DWORD ms, const std::function<bool()>& done = {})
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms && !(done && done())) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }

    HWND handle = nullptr;
    std::function<void(WAVEHDR*)> onPlayed;
    std::vector<WAVEHDR*> recorded;
};

class View : public ITransportView {
public:
    explicit View(HWND window)
        : m_hWnd(window)
    {
    }
    HWND GetNotifyWindow() const override { return m_hWnd; }
    void StartPlayTimer() override { }
    void StopPlayTimer() override { }
    void PlaybackEnded() override { }
    void StopWorker() override { }
    void RecordingEnded(const SoundFailure*) override { }

private:
    HWND m_hWnd;
};

// A recorder of the bench's own with buffers for `seconds`, already hearing when made.
struct Ear {
    explicit Ear(unsigned seconds)
        : device(kRate * kFrame / 10, window.handle)
        , chains(seconds * 10)
    {
        open = device.Open(&kFormat);
        for (unsigned i = 0; open && i < chains.size(); ++i) {
            blocks.push_back(std::make_unique<CDataBlock>(i, CBlockFormat(kRate, 2, 2), kRate * kFrame / 10, nullptr));
            chains[i] = TransportChain {nullptr, blocks.back().get(), i, 1, 0, 0, 0};
            open = device.AddBuffer(blocks.back().get(), &chains[i]);
        }
        open = open && device.Start();
        Window::PumpFor(5000, [&] { return !window.recorded.empty(); });
    }
    std::string Heard()
    {
        device.Reset();
        Window::PumpFor(5000, [&] { return window.recorded.size() >= chains.size(); });
        std::string bytes;
        for (WAVEHDR* header : window.recorded) {
            bytes.append(header->lpData, header->dwBytesRecorded);
            device.ReleaseBuffer(header);
        }
        device.Close();
        return bytes;
    }
    Window window;
    CWaveInDevice device;
    std::vector<std::unique_ptr<CDataBlock>> blocks;
    std::vector<TransportChain> chains;
    bool open = false;
};

// How what was heard follows the sound: from `first` to `end` (bytes of the sound), leaving it at
// each of `breaks` (a dropout or a skip) and finding it again shortly after.
struct Hearing {
    std::vector<size_t> breaks;
    size_t first = 0, end = 0;
    bool found = false;
};

Hearing Follow(const std::string& heard, const std::string& sound)
{
    Hearing result;
    auto skipSilence = [&](size_t at) {
        while (at + kFrame <= heard.size() && heard.compare(at, kFrame, std::string(kFrame, '\0')) == 0)
            at += kFrame;
        return at;
    };
    // Where the heard piece at `at` lies in the second of sound from `from` on; npos when not there.
    auto locate = [&](size_t at, size_t from) {
        const std::string piece = heard.substr(at, 64 * kFrame);
        if (piece.size() < 64 * kFrame || from >= sound.size())
            return std::string::npos;
        const std::string window = sound.substr(from, (kRate + 64) * kFrame);
        size_t found = window.find(piece);
        while (found != std::string::npos && (from + found) % kFrame != 0)
            found = window.find(piece, found + 1);
        return found == std::string::npos ? found : from + found;
    };
    size_t at = skipSilence(0);
    size_t next = locate(at, 0);
    if (next == std::string::npos)
        return result;
    result.found = true;
    result.first = next;
    while (at + kFrame <= heard.size() && next + kFrame <= sound.size()) {
        if (heard.compare(at, kFrame, sound, next, kFrame) == 0) {
            at += kFrame;
            next += kFrame;
            continue;
        }
        const size_t resume = skipSilence(at);
        const size_t again = locate(resume, next > kEdgeFrames * kFrame ? next - kEdgeFrames * kFrame : 0);
        if (again == std::string::npos)
            break;
        result.breaks.push_back(next);
        at = resume;
        next = again;
    }
    result.end = next;
    return result;
}

// The whole sound as one buffer of the bare player.
Hearing HearBarePlayer(const std::string& sound)
{
    Ear ear(kSeconds + 15);
    Window window;
    CWaveOutDevice player(uint32_t(sound.size()), window.handle);
    CDataBlock whole(
        0, CBlockFormat(kRate, 2, 2), uint32_t(sound.size()), reinterpret_cast<const uint8_t*>(sound.data()));
    TransportChain chain {nullptr, &whole, 0, 1, 0, 0, whole.length};
    bool done = false;
    window.onPlayed = [&](WAVEHDR* header) {
        player.ReleaseBuffer(header);
        done = true;
    };
    if (ear.open && player.Open(&kFormat) && player.AddBuffer(&whole, &chain))
        Window::PumpFor((kSeconds + 10) * 1000, [&] { return done; });
    player.Close();
    Window::PumpFor(500);
    return Follow(ear.Heard(), sound);
}

} // namespace

int main()
{
    testkit::ScratchKey key;
    testkit::TempDir dir;
    CAppSettings settings(key.Path().c_str());
    const std::string path = dir.File("thirty seconds.wav");
    const std::string sound = Fixture(path);
    CAudioSequence sequence(path.c_str(), settings.GetBlockSize(), 16, settings);
    if (!sequence.Open()) {
        std::printf("could not open the fixture\n");
        return 1;
    }
    const Hearing bare = HearBarePlayer(sound);

    Window window;
    std::set<const CDataBlock*> blocks;
    CTransport transport([&](bool, DWORD size, HWND notify) -> std::unique_ptr<CWaveDevice> {
        return std::make_unique<CountingPlayer>(size, notify, blocks);
    });
    unsigned mostOut = 0;
    window.onPlayed = [&](WAVEHDR* header) {
        mostOut = std::max(mostOut, transport.GetBuffersOut());
        transport.OnWomDone(header);
    };
    View view(window.handle);
    Ear ear(kSeconds + 15);
    if (!ear.open) {
        std::printf("the sound server offers no recorder\n");
        return 1;
    }
    const bool started = transport.Play(view, sequence, 0, sequence.GetFrameCount()) == TransportResult::Started;
    const size_t blocksAtStart = blocks.size();
    Window::PumpFor((kSeconds + 10) * 1000, [&] { return transport.GetState() == TransportState::Idle; });
    const bool ended = transport.GetState() == TransportState::Idle;
    Window::PumpFor(500);
    const Hearing ours = Follow(ear.Heard(), sound);

    unsigned added = 0; // breaks of ours that the bare player does not show
    for (size_t at : ours.breaks) {
        bool shared = false;
        for (size_t theirs : bare.breaks)
            shared = shared || (at > theirs ? at - theirs : theirs - at) <= kSameBreakFrames * kFrame;
        added += shared ? 0 : 1;
    }
    const bool whole
        = ours.found && ours.first <= kEdgeFrames * kFrame && ours.end + kEdgeFrames * kFrame >= sound.size();
    const size_t madeWhileStreaming = blocks.size() - blocksAtStart;
    std::printf("%-40s %14u %14u %8s %10s\n", "playback: buffers in flight, most", mostOut, 2u, "-", "<= 2");
    std::printf(
        "%-40s %14zu %14u %8s %10s\n", "playback: blocks made while streaming", madeWhileStreaming, 0u, "-", "0");
    std::printf("%-40s %14zu %14zu %8s %10s\n", "playback: 30 s CD audio, breaks vs bare", ours.breaks.size(),
        bare.breaks.size(), "-", "no more");
    std::printf("%-40s %13.3fs %13.3fs %8.2f %10s\n", "playback: 30 s CD audio, heard up to",
        double(ours.end / kFrame) / kRate, double(kSeconds), double(ours.end) / double(sound.size()), "the end");
    const bool met
        = started && ended && mostOut <= 2 && blocks.size() <= 2 && madeWhileStreaming == 0 && added == 0 && whole;
    return met ? 0 : 1;
}
