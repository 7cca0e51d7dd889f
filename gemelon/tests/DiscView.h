#pragma once
// A source-disc page without windows: what it would show, and the drive controller it reads.
#include "DiscFixture.h"
#include "Recorder.h"
#include "logic/CDPlayer.h"
#include "logic/SourceDisc.h"

#include <gtest/gtest.h>

#include <memory>

class RecordingView : public SourceDiscView {
public:
    int Show(UINT id, LPCSTR arg, UINT type) override { return messages.Show(id, arg, type); }
    void SetSpeedLine(const CString& text) override { speedLine = text.Str(); }
    void SetMediaLine(const CString& text) override { mediaLine = text.Str(); }
    void BeginSpeedTest() override { ++tests; }
    void SetSpeedTestRange(int reads) override { range = reads; }
    void SetSpeedTestPosition(int read) override { position = read; }
    void EndSpeedTest() override { ++ended; }

    MessageRecorder messages;
    std::string speedLine, mediaLine;
    int tests = 0, ended = 0, range = 0, position = -1;
};

// A controller on drive M: with its title database in the fixture's folder.
inline std::unique_ptr<CDPlayer> OpenPlayer(const cdtest::DiscFixture& disc, UserMessages& messages)
{
    auto player = std::make_unique<CDPlayer>(messages);
    EXPECT_TRUE(player->Open(disc.Dir().File("caudiodb.cdb").c_str()));
    EXPECT_TRUE(player->SelectDriveByLetter(cdtest::kLetter) || player->GetTrackList().GetSize() == 0);
    return player;
}
