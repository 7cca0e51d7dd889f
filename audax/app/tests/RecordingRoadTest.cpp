// A sound from the sound server to a file that sox reads: the program records a tone that the test
// plays, the fresh take is copied whole into a second sound, the take is amplified through the
// effect's sheet, and both are saved. sox and soxi judge the files; every wait is on a state.
#include "Hearing.h"
#include "ProgramDriver.h"

#include <commctrl.h>

#include <string>

namespace {

using namespace editor_test;

constexpr unsigned kBlock = 32768; // the fixture's block size
// The sound server hands the recorder what was played some time after: this much recorded sound
// after the tone came back from the player holds the whole tone.
constexpr unsigned kAfterTone = 16 * kBlock;

class RecordingRoad : public EditorFixture { };

// The bytes the untitled sound's files in `folder` hold: the recorder writes each block there as it
// comes back.
unsigned long long RecordedBytes(const std::string& folder)
{
    unsigned long long total = 0;
    WIN32_FIND_DATAA found {};
    const HANDLE search = FindFirstFileA((folder + "\\Untitled Wave 1*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do
        total += (unsigned long long)found.nFileSizeHigh << 32 | found.nFileSizeLow;
    while (FindNextFileA(search, &found));
    FindClose(search);
    return total;
}

// Pumps the test's own messages (its player reports to a window of this thread) until `done`.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 20000)
{
    return NotifyWindow::PumpUntil(done, ms);
}

std::string Soxi(const std::string& option, const std::string& wave)
{
    const testkit::JudgeResult result
        = testkit::RunJudge("soxi " + option + " " + testkit::Quote(testkit::HostPath(wave)));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string text = result.output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

TEST_F(RecordingRoad, ATakeIsCopiedAmplifiedSavedAndReadBySox)
{
    testkit::TempDir dir;
    // New sounds lie in this folder and take the server's own rate, so that what is played is heard
    // bit for bit.
    SetString(std::string(kSettingsKey) + "\\Directories", "WorkingDirectory", dir.Path() + "\\");
    {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kSettingsKey) + "\\Defaults").c_str(), 0, nullptr, 0,
            KEY_ALL_ACCESS, nullptr, &key, nullptr);
        const WORD rate = 44100;
        RegSetValueExA(key, "SamplingRate", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&rate), sizeof rate);
        RegCloseKey(key);
    }
    // A tone of a quarter of full scale, another pitch on each channel, and what Amplify's default of
    // 200 % makes of it.
    const std::string toneWave = dir.File("tone.wav");
    MakeSound(toneWave, "-r 44100 -c 2 -b 16", "synth 1 sine 441 sine 662 vol 0.25");
    const std::string tone = SamplesOf(toneWave);
    const std::string louderRaw = dir.File("louder.raw");
    Judge("sox -D " + testkit::Quote(testkit::HostPath(toneWave)) + " -t raw "
        + testkit::Quote(testkit::HostPath(louderRaw)) + " vol 2");
    const std::string louder = testkit::ReadFile(louderRaw);
    ASSERT_EQ(louder.size(), tone.size());

    Session editor("", "");
    ASSERT_TRUE(editor.main);
    ASSERT_TRUE(editor.Run(kNew));
    ASSERT_TRUE(editor.Find("Untitled Wave 1.wav"));
    ASSERT_TRUE(WaitForButton(editor.main, kCopy, false)) << "an empty sound offers nothing to copy";

    // Recording: the tone is played once the recorder's first block has reached the file.
    const unsigned long long empty = RecordedBytes(dir.Path());
    ASSERT_TRUE(editor.Command(kRecord));
    ASSERT_TRUE(PumpUntil([&] { return RecordedBytes(dir.Path()) >= empty + kBlock; }))
        << "the recorder writes nothing";
    {
        NotifyWindow window;
        CWaveOutDevice player(unsigned(tone.size()), window.Handle());
        CDataBlock block(0, CBlockFormat(44100, 2, 2), unsigned(tone.size()), tone.data());
        TransportChain chain {nullptr, &block, 0, 1, 0, 0, block.length};
        WAVEFORMATEX format = CdFormat();
        ASSERT_TRUE(player.Open(&format));
        ASSERT_TRUE(player.AddBuffer(&block, &chain));
        ASSERT_TRUE(PumpUntil([&] { return !window.m_returned.empty(); })) << "the tone never finished playing";
        player.ReleaseBuffer(window.m_returned.front());
        player.Close();
    }
    const unsigned long long afterTone = RecordedBytes(dir.Path());
    ASSERT_TRUE(PumpUntil([&] { return RecordedBytes(dir.Path()) >= afterTone + kAfterTone; }));
    ASSERT_TRUE(editor.Command(kStop));
    ASSERT_TRUE(PumpUntil([&] { return editor.Enabled(kRecord); })) << "the recording did not end";

    // A fresh take has no saved data, yet it is there to copy: Select All, Copy, and Paste into a new
    // sound give all of it.
    ASSERT_TRUE(editor.SelectAll());
    ASSERT_TRUE(WaitForButton(editor.main, kCopy, true)) << "a fresh recording cannot be copied";
    ASSERT_TRUE(editor.Run(kCopy));
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatA("CF_SAMPLES")));
    ASSERT_TRUE(editor.Command(kNew));
    ASSERT_TRUE(editor.Find("Untitled Wave 2.wav"));
    ASSERT_TRUE(WaitForButton(editor.main, kPaste, true));
    ASSERT_TRUE(editor.Run(kPaste));
    const std::string copy = dir.File("copy.wav");
    ASSERT_TRUE(editor.SaveAs(copy, "copy.wav"));
    ASSERT_TRUE(editor.Run(kClose));
    ASSERT_TRUE(editor.Find("Untitled Wave 1.wav"));
    ASSERT_TRUE(WaitForButton(editor.main, kUndo, false)) << "a recording cannot be undone";

    // Amplify through its sheet, with the page's values as they stand, then Save As.
    ASSERT_TRUE(editor.RunEffect(kAmplify, "Amplification Settings"));
    ASSERT_TRUE(WaitForButton(editor.main, kUndo, true)) << "the effect did not run";
    const std::string take = dir.File("take.wav");
    ASSERT_TRUE(editor.SaveAs(take, "take.wav"));
    ASSERT_TRUE(editor.Close());

    // The files as sox reads them: the program's format, every byte of data counted in the header.
    for (const std::string& wave : {take, copy}) {
        SCOPED_TRACE(wave);
        EXPECT_EQ(Soxi("-t", wave), "wav");
        EXPECT_EQ(Soxi("-r", wave), "44100");
        EXPECT_EQ(Soxi("-c", wave), "2");
        EXPECT_EQ(Soxi("-b", wave), "16");
        EXPECT_EQ(Soxi("-e", wave), "Signed Integer PCM");
    }
    const std::string taken = SamplesOf(take), copied = SamplesOf(copy);
    const unsigned long long frames = std::stoull(Soxi("-s", take));
    EXPECT_EQ(frames * 4, taken.size());
    EXPECT_EQ(testkit::ReadFile(take).size(), 44 + taken.size()) << "a plain 44-byte header and the data";
    EXPECT_GE(taken.size(), tone.size() + kAfterTone) << "the take is as long as the recording ran";

    // The copy is the take as recorded, every frame; the take holds the tone amplified, in order,
    // and nothing else but silence.
    EXPECT_EQ(copied.size(), taken.size()) << "the whole take was copied";
    EXPECT_TRUE(HeardInOrder(copied, tone)) << "the copy holds the tone as played";
    EXPECT_TRUE(HeardInOrder(taken, louder)) << "the take holds the tone at 200 %";
    const std::string copyLouder = dir.File("copy-louder.raw");
    Judge("sox -D " + testkit::Quote(testkit::HostPath(copy)) + " -t raw "
        + testkit::Quote(testkit::HostPath(copyLouder)) + " vol 2");
    EXPECT_TRUE(testkit::ReadFile(copyLouder) == taken) << "the take is sox's vol 2 of the recording";
}
