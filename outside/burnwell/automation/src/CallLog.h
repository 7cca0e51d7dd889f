#pragma once
// One line per call and per event, appended to the file that the settings name ("Log="), if any.
// Each line is written whole with one write to a file opened for appending, so that another
// process (the drive stand-in) may log to the same file and the lines keep their order.
#include <string>

namespace burnwell {

class CallLog {
public:
    static void Write(const std::string& line);
};

} // namespace burnwell
