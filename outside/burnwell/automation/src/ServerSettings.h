#pragma once
// What the stand-in's server does, from its settings file "burnwell.ini" in the Windows folder:
//   [Burnwell]
//   Output=folder        where recorders without a folder of their own write their discs
//                        (default: the user's profile folder + "\Burnwell Discs")
//   Log=path             one line per call appended to the file
//   SimulateOnly=1       the default that the record options report (recordings only simulated)
//   Quiet=1              no message boxes: what would be shown goes to the log only
//   Fail=Member          every call of that member (e.g. "CopyDisc" or "Document.CopyDisc") fails
//   FailText=...         with this description (default: "Burnwell refused <member>")
//   DefaultRecorder=n    the default recorder, 1-based (default 1; 0: none)
//   [Recorder1] ... [RecorderN], numbered without gaps; without any, one recorder is built in:
//   Name=text            the recorder's name
//   Speeds=1,2,4,8       the speed codes it supports
//   DefaultSpeed=4       the code preselected for it
//   ScsiAddress=a,t,l    host adapter, target, logical unit
//   Output=folder        where it writes discs
// The file is read again at every call, so it may change while the server runs.
#include <string>
#include <vector>

namespace burnwell {

struct RecorderSettings {
    std::string name;
    std::vector<short> speeds;
    short defaultSpeed = 1;
    short adapter = 0, target = 0, lun = 0;
    std::string output;
};

struct ServerSettings {
    std::string logPath;
    std::string failingMember;
    std::string failText;
    bool simulateOnly = false;
    bool quiet = false;
    int defaultRecorder = 1;
    std::vector<RecorderSettings> recorders;

    static ServerSettings Load();
    static std::string FilePath();
    // Parses the text of a settings file; what it does not know is ignored.
    static ServerSettings Parse(const std::string& text, const std::string& defaultOutput);
};

} // namespace burnwell
