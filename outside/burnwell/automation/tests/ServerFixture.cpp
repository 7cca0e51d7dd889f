/*
 * Prepares a real server for each test and provides the helpers that read what it leaves behind.
 * SetUp registers the executable, writes the settings and maps the disc drive; a test then drives
 * the server and inspects its log and output folders. The settings file and the drive settings lie
 * outside the test's own folder, so TearDown must undo them.
 */
#include "ServerFixture.h"

#include <burnwell/proxies/BurnwellDrivers.h>
#include <classlib/AfxOle.h>
#include <optidrv/Tray.h>
#include <testkit/HostPath.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace burnwell_test {

namespace {

std::string WindowsFolder()
{
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return folder;
}

} // namespace

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The log may end its lines with CR LF; dropping the CR lets callers compare whole lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

int FindLine(const std::vector<std::string>& lines, const std::string& text, int from)
{
    // A negative start counts as 0, so the -1 of a failed search can be passed on as the next
    // start without indexing out of range.
    for (size_t i = size_t(std::max(from, 0)); i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos)
            return int(i);
    return -1;
}

std::vector<std::string> FilesIn(const std::string& folder, const char* pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\" + pattern).c_str(), &data);
    // A missing folder also ends here, so an output folder nothing was written to simply counts as
    // empty.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    // The search promises no order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

void ServerFixture::SetUp()
{
    ASSERT_TRUE(AfxOleInit());
    testkit::Process reg(testkit::BinFolder() + "\\burnwell.exe /RegServer");
    ASSERT_TRUE(reg.Started());
    ASSERT_EQ(reg.WaitForExit(), std::optional<DWORD>(0));
    ASSERT_TRUE(IsBurnwellRegistered());

    // These paths must be set before WriteSettings, which puts them into the file.
    m_log = m_dir.File("calls.log");
    m_outA = m_dir.File("out A");
    m_outB = m_dir.File("out B");
    WriteSettings("");
    // Writing a file brings the folder into being before the drive letter is pointed at it.
    m_dir.Write("files/.keep", "");
    std::string error;
    ASSERT_TRUE(optidrv::DefineCdromLetter(kLetter, testkit::HostPath(m_dir.File("files")), &error)) << error;
}

void ServerFixture::TearDown()
{
    // The drives' settings are the prefix's, shared with every later test: none stays behind.
    optidrv::SetDriveSetting(kLetter, "Image", "");
    optidrv::SetDriveSetting(kLetter, "Tray", "");
    DeleteFileA((WindowsFolder() + "\\burnwell.ini").c_str());
}

void ServerFixture::WriteSettings(const std::string& extra)
{
    // Binary mode keeps the CR LF pairs below from being written as CR CR LF.
    std::ofstream ini(WindowsFolder() + "\\burnwell.ini", std::ios::binary | std::ios::trunc);
    // The extra lines follow the fixed keys and must each end with a line break, or the last would
    // run into [Recorder1]. They may repeat a key: tests pass Quiet=0 after Quiet=1 and rely on
    // the later one counting.
    ini << "[Burnwell]\r\nLog=" << m_log << "\r\nQuiet=1\r\nDefaultRecorder=2\r\n"
        << extra << "[Recorder1]\r\nName=Alpha Writer\r\nSpeeds=1,2,4\r\nDefaultSpeed=2\r\nScsiAddress=1,3,0\r\nOutput="
        << m_outA << "\r\n[Recorder2]\r\nName=Beta Writer\r\nSpeeds=1,2,4,8\r\nDefaultSpeed=8\r\nScsiAddress=0,5,0\r\n"
        << "Output=" << m_outB << "\r\n";
}

void ServerFixture::Insert(const std::string& image)
{
    optidrv::SetDriveSetting(kLetter, "Image", image);
    // An empty value also undoes an earlier "Open", so the image is in a closed drive.
    optidrv::SetDriveSetting(kLetter, "Tray", "");
}

bool ServerFixture::ServerEnded()
{
    // The log is read afresh on each try, because the server writes this line from another process
    // at its own time.
    return testkit::WaitFor([&] { return FindLine(Lines(m_log), "server ended") >= 0; });
}

} // namespace burnwell_test
