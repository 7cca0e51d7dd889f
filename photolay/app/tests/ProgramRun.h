#pragma once
// What the program tests share: the program's profile, and Burnwell's stand-in set up for a test
// and ended with it.
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// A string value of the program's profile.
inline void SetProfile(const char* section, const char* name, const std::string& value)
{
    HKEY key = nullptr;
    const std::string path = std::string("Software\\Veltrix\\Veltrix Pictorum\\") + section;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    RegCloseKey(key);
}

// Burnwell registered with its settings in the Windows folder (no boxes, a call log, discs into
// the test's folder), and undone whether the test passes or fails: a program ended by a failed
// check never releases Burnwell, which would otherwise run on until the suite's time limit.
class BurnwellRun {
public:
    explicit BurnwellRun(const testkit::TempDir& dir)
        : m_log(dir.File("calls.log"))
        , m_output(dir.File("discs"))
    {
        testkit::Process reg(testkit::BinFolder() + "\\burnwell.exe /RegServer");
        EXPECT_TRUE(reg.Started());
        EXPECT_EQ(reg.WaitForExit(), std::optional<DWORD>(0));
        char windows[MAX_PATH] = {};
        GetWindowsDirectoryA(windows, MAX_PATH);
        m_ini = std::string(windows) + "\\burnwell.ini";
        std::ofstream out(m_ini, std::ios::binary | std::ios::trunc);
        out << "[Burnwell]\r\nQuiet=1\r\nLog=" << m_log << "\r\nOutput=" << m_output << "\r\n";
    }
    // After the program: the server ends at the program's last release, or is ended.
    ~BurnwellRun()
    {
        if (!testkit::EndLeftoverServers("burnwell.exe", "BurnwellServerWindow", testkit::Millis(15000)))
            ADD_FAILURE() << "Burnwell was still running at the end of the test";
        DeleteFileA(m_ini.c_str());
    }
    BurnwellRun(const BurnwellRun&) = delete;
    BurnwellRun& operator=(const BurnwellRun&) = delete;

    std::string Log() const { return testkit::ReadFile(m_log); }
    // Calls and events logged so far whose line holds `text`.
    int Count(const std::string& text) const
    {
        const std::string log = Log();
        int n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++n;
        return n;
    }
    const std::string& Output() const { return m_output; }

private:
    std::string m_log, m_output, m_ini;
};
