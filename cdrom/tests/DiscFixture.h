#pragma once
// Discs for the drive classes' tests: cue sheets and images written into a test's own folder and
// put into drive M: of the test prefix through the stand-in driver, with a request log to count
// what the classes send.
#include "cdrom/cWin32cd.h"
#include "testkit/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace cdtest {

constexpr char kLetter = 'M';

struct TrackSpec {
    const char* mode; // "AUDIO", "MODE1/2352" or "MODE2/2352" (form 2)
    int sectors; // stored after INDEX 01
    int pregap = 0; // sectors of INDEX 00 stored before INDEX 01
    int session = 1;
};

class DiscFixture {
public:
    DiscFixture();
    ~DiscFixture();

    // Writes a bin file and its cue sheet; audio is a different tone pair per track, made by sox;
    // data sectors carry their mode and form. Returns the cue sheet's path.
    std::string MakeDisc(const std::vector<TrackSpec>& tracks, const std::string& name = "disc");
    // Puts an image (cue sheet or ISO) into the drive.
    void Insert(const std::string& image);
    void Setting(const char* key, const std::string& value);
    // Lines of the request log so far that name request r (two hex digits).
    int Requests(const char* r) const;
    void ClearLog() const;

    // The 1-based number of drive M: in a drive object's list.
    static int DriveNumber(cdrom_cl& drive);
    // A new driver drive object of the form: 0 Windows 95, 1 NT.
    static std::unique_ptr<cWin32cd> Make(int form);

    const testkit::TempDir& Dir() const { return m_dir; }

private:
    testkit::TempDir m_dir;
    std::string m_log;
};

} // namespace cdtest
