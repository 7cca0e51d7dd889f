#pragma once
// Runs a native judging tool (sox, xorriso, cmp ...) on what a test wrote. The command line is a
// POSIX shell command; name files in it through HostPath() and quote them with Quote().
#include <string>

namespace testkit {

struct JudgeResult {
    int exitCode = -1; // the tool's exit status; -1 when it could not be run at all
    std::string output; // what it printed, standard output and error together
};

// Waits at most timeoutSeconds; a tool that runs longer counts as failed (exit code -1).
JudgeResult RunJudge(const std::string& shellCommand, int timeoutSeconds = 60);

// Single-quotes a word for the shell.
std::string Quote(const std::string& word);

} // namespace testkit
