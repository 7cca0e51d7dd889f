#pragma once
// What the program tests share: a Photo CD made in a folder, the program's profile values, and
// Burnwell's stand-in registered and told where to write its discs.
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace photolay_tests {

// A Photo CD of pictures of the given sizes in dir\CD: ImageMagick's image files, an overview of
// their base pictures and INFO.PCD. Its path.
inline std::string MakePhotoCd(const testkit::TempDir& dir, const std::vector<std::string>& sizes)
{
    for (const char* folder : {"CD", "CD\\PHOTO_CD", "CD\\PHOTO_CD\\IMAGES"})
        CreateDirectoryA(dir.File(folder).c_str(), nullptr);
    std::string overview(0x2800, '\0');
    overview.replace(0, 7, "PCD_OPA");
    overview[11] = char(sizes.size());
    int n = 0;
    for (const std::string& size : sizes) {
        const std::string name = "IMG000" + std::to_string(++n) + ".PCD";
        const std::string pcd = dir.File("CD\\PHOTO_CD\\IMAGES\\" + name);
        const auto made = testkit::RunJudge("convert -size " + size + " plasma:fractal -seed " + std::to_string(n)
            + " PCD:" + testkit::Quote(testkit::HostPath(pcd)));
        EXPECT_EQ(made.exitCode, 0) << made.output;
        const std::string bytes = testkit::ReadFile(pcd);
        overview[11 + n] = bytes[0xE02];
        overview += bytes.substr(0x2000, 0x9000);
    }
    dir.Write("CD\\PHOTO_CD\\overview.pcd", overview);
    std::string info(2048, '\0');
    info.replace(0, 8, "PHOTO_CD");
    info.replace(10, 12, "123456789ABC");
    info[31] = char(sizes.size());
    dir.Write("CD\\PHOTO_CD\\INFO.PCD", info);
    return dir.File("CD");
}

inline void SetProfile(const char* section, const char* name, const std::string& value)
{
    HKEY key = nullptr;
    const std::string path = std::string("Software\\Veltrix\\Veltrix Pictorum\\") + section;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    RegCloseKey(key);
}

// Registers Burnwell's stand-in and has it write its discs into dir\discs (and its calls into
// `log` when given); the settings file goes when the object does.
class BurnwellStandIn {
public:
    explicit BurnwellStandIn(const testkit::TempDir& dir, const std::string& log = "")
    {
        testkit::Process reg(testkit::BinFolder() + "\\burnwell.exe /RegServer");
        EXPECT_TRUE(reg.Started());
        EXPECT_EQ(reg.WaitForExit(), std::optional<DWORD>(0));
        char windows[MAX_PATH] = {};
        GetWindowsDirectoryA(windows, MAX_PATH);
        m_ini = std::string(windows) + "\\burnwell.ini";
        std::ofstream out(m_ini, std::ios::binary | std::ios::trunc);
        out << "[Burnwell]\r\nQuiet=1\r\n";
        if (!log.empty())
            out << "Log=" << log << "\r\n";
        out << "Output=" << dir.File("discs") << "\r\n";
    }
    ~BurnwellStandIn() { DeleteFileA(m_ini.c_str()); }

private:
    std::string m_ini;
};

} // namespace photolay_tests
