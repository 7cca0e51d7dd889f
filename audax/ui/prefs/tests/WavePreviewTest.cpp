// The preview on its own: what it refuses to play, and a device that will not open.
#include "WavePreview.h"
#include "WaveFixtures.h"
#include "res/AudaxIds.h"

#include <gtest/gtest.h>
#include <testkit/ScratchKey.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

namespace {

// A window with the Preview button, as the dialogs' panel holds it.
struct Panel {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 40, nullptr, nullptr, nullptr, nullptr);
    HWND button = CreateWindowExA(0, "BUTTON", "Preview", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, window,
        reinterpret_cast<HMENU>(IDC_FD_PREVIEW), nullptr, nullptr);
    ~Panel() { DestroyWindow(window); }
};

TEST(WavePreview, StaysIdleOnWhatCannotPlay)
{
    testkit::TempDir dir;
    testkit::ScratchKey key;
    CAppSettings settings(key.Path().c_str());
    settings.m_nBlockSize = 32768;
    settings.m_nNumberOfBlocks = 4;
    const std::string song = dir.Write("song.wav", fixtures::Pcm(2, 44100, 16, fixtures::Noise(40000, 3)));
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"text.wav", "plain text"},
        {"empty.wav", fixtures::Pcm(2, 44100, 16, "")},
        {"float.wav", fixtures::Riff({{"fmt ", fixtures::Format(3, 1, 44100, 32)}, {"data", fixtures::Noise(800, 4)}})},
    };
    CTransport transport;
    Panel panel;
    CWavePreview preview(transport, settings);
    preview.Attach(panel.window, panel.window, false);
    for (const auto& file : files) {
        preview.OnPreview(dir.Write(file.name, file.bytes).c_str());
        EXPECT_TRUE(preview.IsIdle()) << file.name;
        EXPECT_EQ(transport.GetState(), TransportState::Idle) << file.name;
        EXPECT_EQ(testkit::WindowText(panel.button), "Preview") << file.name;
    }
    preview.OnPreview((dir.Path() + "\\missing.wav").c_str());
    preview.OnPreview("");
    EXPECT_TRUE(preview.IsIdle());

    // A device that will not open: nothing plays, and the button reads "Preview" again.
    CTransport refusing([](bool, DWORD, HWND) { return std::unique_ptr<CWaveDevice>(); });
    CWavePreview refused(refusing, settings);
    refused.Attach(panel.window, panel.window, false);
    refused.OnPreview(song.c_str());
    EXPECT_TRUE(refused.IsIdle());
    EXPECT_EQ(refusing.GetState(), TransportState::Idle);
    EXPECT_EQ(testkit::WindowText(panel.button), "Preview");
}

} // namespace
