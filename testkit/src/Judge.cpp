/*
 * Runs a shell command through a generated wrapper script in a fresh temporary folder and hands
 * back its combined output and exit status. RunJudge writes the command and the wrapper, Start
 * launches the wrapper, and from then on the two sides meet only through files in that folder. The
 * status file appears last, so polling for it also tells RunJudge that the output is complete.
 */
#include "testkit/Judge.h"

#include "testkit/HostPath.h"
#include "testkit/TempDir.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <sys/wait.h>
#endif

namespace testkit {
namespace {

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the wrapper script. Wine starts a host program but neither waits for it nor reports its
// exit status, so the wrapper leaves the status in a file that appears in one rename.
bool Start(const std::string& wrapper)
{
#ifdef _WIN32
    std::string line = "Z:\\bin\\sh " + wrapper;
    STARTUPINFOA si {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
#else
    std::string line = "/bin/sh '" + wrapper + "'";
    return std::system(line.c_str()) != -1;
#endif
}

} // namespace

// Nothing can be escaped inside single quotes, so a quote in the word closes the string, adds an
// escaped quote and opens the string again: it's becomes 'it'\''s'.
std::string Quote(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

JudgeResult RunJudge(const std::string& shellCommand, int timeoutSeconds)
{
    TempDir work;
    std::string dir = HostPath(work.Path());
    WriteText(work.File("command.sh"), shellCommand + "\n");
    std::ostringstream wrapper;
    // The folder change comes first because the file names in the later lines are relative to it.
    wrapper << "cd " << Quote(dir) << "\n"
            << "timeout -k 2 " << timeoutSeconds << " /bin/sh command.sh >output 2>&1 </dev/null\n"
            << "echo $? >status.tmp && mv status.tmp status\n";
    WriteText(work.File("wrapper.sh"), wrapper.str());

    JudgeResult result;
    if (!Start(HostPath(work.File("wrapper.sh"))))
        return result;
    // The ten extra seconds cover the two that timeout grants before its kill signal, plus
    // starting the shell and the final rename; with a limit of 30 the loop gives up after 40.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds + 10);
    while (!FileExists(work.File("status"))) {
        if (std::chrono::steady_clock::now() > deadline)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.output = ReadText(work.File("output"));
    int status = std::stoi(ReadText(work.File("status")));
    // timeout(1) reports 124 when it had to stop the tool.
    result.exitCode = status == 124 ? -1 : status;
    return result;
}

} // namespace testkit
