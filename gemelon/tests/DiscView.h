#pragma once
// A source-disc page without windows: what it would show, the drive controller it reads, the
// test's own title tables and a second reader N:.
#include "DiscFixture.h"
#include "Recorder.h"
#include "logic/CDPlayer.h"
#include "logic/SourceDisc.h"
#include "optidrv/Tray.h"
#include "testkit/HostPath.h"
#include "testkit/TempDir.h"

#include "xbtables/xbtables.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// A context of the test's own for writing title tables beside the wizard.
struct Tables {
    Tables()
        : bytes(XB_CONTEXT_SIZE, 0)
        , context(reinterpret_cast<XB_CONTEXT*>(bytes.data()))
    {
        xbInitContext(context);
    }
    ~Tables() { xbCloseAll(context); }
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
    std::vector<char> bytes;
    XB_CONTEXT* context;
};

// The drive classes keep the CD-ROM letters they first found in a process, so the second reader
// N: is made a drive while the test program starts, before any test opens the driver.
inline testkit::TempDir& OtherReaderFolder()
{
    static testkit::TempDir folder;
    return folder;
}
inline const bool kOtherReaderDefined = [] {
    OtherReaderFolder().Write("README.TXT", "a data disc\n");
    std::string error;
    return optidrv::DefineCdromLetter('N', testkit::HostPath(OtherReaderFolder().Path()), &error);
}();
