#pragma once
// What the program tests share: the program started and closed, its profile, Burnwell's stand-in
// set up for a test and ended with it, a Photo CD made in a folder, and how much a part of the
// screen shows.
#include "../../sources/tests/PhotoCdWriter.h"

#include <optidrv/Tray.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

// photolay.exe started for a test, with its main window up. The real pointer is moved out of the
// way first, so that only the test's own posted mouse messages reach the panes.
class PhotolayRun {
public:
    PhotolayRun()
    {
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 4, GetSystemMetrics(SM_CYSCREEN) - 4);
        m_program.emplace("photolay.exe");
        if (m_program->Started())
            m_frame = testkit::FindTopWindow(m_program->Id(), "Pictorum");
    }
    PhotolayRun(const PhotolayRun&) = delete;
    PhotolayRun& operator=(const PhotolayRun&) = delete;

    // Null when the program did not start or showed no main window in time.
    HWND Frame() const { return m_frame; }
    DWORD Id() const { return m_program->Id(); }

    // Whether closing may ask to save the layout.
    enum class Question { MayCome, None };

    // Closes the main window and expects the program to end. A save question is declined; with
    // Question::None any message box fails the test (it is still declined, so the program ends).
    void Close(Question question = Question::MayCome)
    {
        PostMessageA(m_frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(testkit::WaitFor(
            [&] {
                if (auto ask = testkit::WaitForMessageBox(Id(), testkit::Millis(0))) {
                    if (question == Question::None)
                        ADD_FAILURE() << "closing asked \"" << ask->text << "\" (" << ask->title << ")";
                    testkit::AnswerMessageBox(*ask, IDNO);
                }
                return m_program->WaitForExit(testkit::Millis(0)).has_value();
            },
            testkit::Millis(20000)))
            << "the program did not end";
    }

private:
    std::optional<testkit::Process> m_program;
    HWND m_frame = nullptr;
};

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

// The folder's files as a data disc in a closed tray of `letter`, whatever an earlier test left
// there, and the program's source pane looking at that drive.
inline void InsertSourceDisc(char letter, const std::string& folder)
{
    std::string error;
    ASSERT_TRUE(optidrv::DefineCdromLetter(letter, testkit::HostPath(folder), &error)) << error;
    optidrv::SetDriveSetting(letter, "Image", "");
    optidrv::SetDriveSetting(letter, "Tray", "");
    SetProfile("Paths", "ImagePath", std::string(1, letter) + ":");
    SetProfile("Paths", "CheckName", "");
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

// A Photo CD of pictures of the given sizes: ImageMagick's image files, an overview of their base
// pictures and INFO.PCD.
inline std::string MakePhotoCd(const testkit::TempDir& dir, const std::vector<std::string>& sizes)
{
    TestPhotoCd disc;
    int n = 0;
    for (const std::string& size : sizes) {
        const std::string pcd = dir.File("picture.pcd");
        const auto made = testkit::RunJudge("convert -size " + size + " plasma:fractal -seed " + std::to_string(++n)
            + " PCD:" + testkit::Quote(testkit::HostPath(pcd)));
        EXPECT_EQ(made.exitCode, 0) << made.output;
        disc.images.push_back(testkit::ReadFile(pcd));
    }
    WritePhotoCd(dir.File("CD"), disc);
    return dir.File("CD");
}

// The standard deviation of a screen rectangle of a screenshot, 0 for a flat colour.
inline double Spread(const std::string& png, const RECT& r)
{
    const auto result = testkit::RunJudge("convert " + testkit::Quote(testkit::HostPath(png)) + " -crop "
        + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" + std::to_string(r.left) + "+"
        + std::to_string(r.top) + " -colorspace gray -format '%[fx:standard_deviation]' info:");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return std::atof(result.output.c_str());
}

inline RECT ScreenRectOfClient(HWND window, int left, int top, int right, int bottom)
{
    POINT a {left, top}, b {right, bottom};
    ClientToScreen(window, &a);
    ClientToScreen(window, &b);
    return {a.x, a.y, b.x, b.y};
}
