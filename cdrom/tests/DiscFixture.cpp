/*
 * Sets up a simulated CD drive for tests and builds the disc images put into it. The constructor
 * defines the drive letter and a request log, and the destructor clears the settings again, so
 * that one test does not affect the next. A test makes an image with MakeDisc, loads it with
 * Insert, and gets a drive object from Make and its number from DriveNumber. Requests then counts
 * in the log what reached the drive.
 */
#include "DiscFixture.h"

#include "optidrv/Tray.h"
#include "testkit/HostPath.h"
#include "testkit/Judge.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace cdtest {

DiscFixture::DiscFixture()
{
    // Writing a file creates the folder that the drive letter is then mapped to.
    m_dir.Write("files/.keep", "");
    std::string error;
    EXPECT_TRUE(optidrv::DefineCdromLetter(kLetter, testkit::HostPath(m_dir.File("files")), &error)) << error;
    m_log = m_dir.File("requests.log");
    optidrv::SetStandInSetting("Log", m_log);
    for (const char* key : {"BadSectors", "Speed", "ShortReply", "ScsiAddress", "Features"})
        optidrv::SetDriveSetting(kLetter, key, "");
}

DiscFixture::~DiscFixture()
{
    optidrv::SetStandInSetting("Log", "");
    for (const char* key : {"BadSectors", "Speed", "ShortReply", "ScsiAddress", "Features", "Image"})
        optidrv::SetDriveSetting(kLetter, key, "");
}

std::string DiscFixture::MakeDisc(const std::vector<TrackSpec>& tracks, const std::string& name)
{
    // One file of raw sectors, as judging tools read cue sheets best.
    std::ostringstream cue;
    cue << "FILE \"" << name << ".bin\" BINARY\n";
    std::string bin;
    int session = 1, at = 0;
    auto msf = [](int frames) {
        char text[16];
        // Frame 15005 becomes 03:20:05.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / 4500, frames / 75 % 60, frames % 75);
        return std::string(text);
    };
    for (size_t i = 0; i < tracks.size(); ++i) {
        const TrackSpec& t = tracks[i];
        // The pregap is stored in the image too, so it counts towards the track's size and moves
        // the next track.
        const int sectors = t.pregap + t.sectors;
        const std::string mode = t.mode;
        std::string bytes;
        if (mode == "AUDIO") {
            // Left and right differ, so that channel mistakes show; 588 samples a sector.
            const std::string part = m_dir.File("part.raw");
            auto made = testkit::RunJudge("sox -r 44100 -c 2 -n -b 16 -e signed -t raw "
                + testkit::Quote(testkit::HostPath(part)) + " synth " + std::to_string(sectors * 588) + "s sine "
                + std::to_string(220 + 30 * i) + " sine " + std::to_string(330 + 50 * i) + " vol 0.8");
            EXPECT_EQ(made.exitCode, 0) << made.output;
            bytes = testkit::ReadFile(part);
        } else {
            bytes.assign(size_t(sectors) * 2352, '\0');
            for (int s = 0; s < sectors; ++s) {
                uint8_t* sector = reinterpret_cast<uint8_t*>(&bytes[size_t(s) * 2352]);
                // The bytes vary with sector and offset, so a read from the wrong place shows:
                // sector 2 has 22 at byte 16. The fill runs before the form bytes at 18 and 22 are
                // set, or it would overwrite them.
                for (int b = 16; b < 2352; ++b)
                    sector[b] = uint8_t(s * 3 + b);
                // Bytes 0 to 11 form the sync pattern of a raw sector: ten 0xFF between two zeros.
                std::memset(sector + 1, 0xFF, 10);
                sector[0] = sector[11] = 0;
                sector[15] = mode == "MODE2/2352" ? 2 : 1;
                if (mode == "MODE2/2352")
                    sector[18] = sector[22] = 0x20; // form 2 in both subheader copies
            }
        }
        bin += bytes;
        // The remark is written only where the session changes, so a disc with just session 1 has
        // none.
        if (t.session != session) {
            session = t.session;
            cue << "REM SESSION 0" << session << "\n";
        }
        cue << "  TRACK " << (i + 1 < 10 ? "0" : "") << i + 1 << " " << mode << "\n";
        if (t.pregap > 0)
            cue << "    INDEX 00 " << msf(at) << "\n";
        // Times count from the start of the file. After a track of 300 sectors, a track with a
        // pregap of 150 gets INDEX 00 at 00:04:00 and INDEX 01 at 00:06:00.
        cue << "    INDEX 01 " << msf(at + t.pregap) << "\n";
        at += sectors;
    }
    m_dir.Write(name + ".bin", bin);
    return m_dir.Write(name + ".cue", cue.str());
}

void DiscFixture::Insert(const std::string& image)
{
    optidrv::SetDriveSetting(kLetter, "Image", image);
    optidrv::SetDriveSetting(kLetter, "Tray", "");
}

void DiscFixture::Setting(const char* key, const std::string& value)
{
    optidrv::SetDriveSetting(kLetter, key, value);
}

int DiscFixture::Requests(const char* r) const
{
    std::ifstream in(m_log);
    std::string line;
    int n = 0;
    // The trailing space makes the name match whole, so a request whose name merely begins with r
    // is not counted.
    const std::string want = std::string(1, kLetter) + ": " + r + " ";
    // A log that does not exist, as after ClearLog, gives no lines and so a count of 0.
    while (std::getline(in, line))
        n += line.rfind(want, 0) == 0;
    return n;
}

void DiscFixture::ClearLog() const
{
    DeleteFileA(m_log.c_str());
}

int DiscFixture::DriveNumber(cdrom_cl& drive)
{
    const int count = drive.GetDriveCount();
    for (int n = 1; n <= count; ++n) {
        // Numbers run from 1, as SelectDrive expects.
        if (drive.GetDriveLetter(uint16_t(n)) == kLetter)
            return n;
    }
    // The failure has to be recorded here, because SelectDrive would take the returned 0 as the
    // first drive.
    ADD_FAILURE() << "drive " << kLetter << ": is not among the " << count << " driver drives";
    return 0;
}

std::unique_ptr<cWin32cd> DiscFixture::Make(int form)
{
    if (form == 0)
        return std::make_unique<cWin95cd>();
    return std::make_unique<cWinNTcd>();
}

} // namespace cdtest
