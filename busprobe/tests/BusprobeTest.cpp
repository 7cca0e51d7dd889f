// busprobe against the SCSI layer stand-in, which writes every open, close and command it sees
// to a log. The probe runs as Windows NT here and, in a copy of this program that Wine gives a
// Windows 95 personality, as Windows 95; a third copy runs where no layer can be found.
#include "ScsiLayer.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using GetApiVersionFn = short(__cdecl*)();
using InquiryDllFn = BYTE(__stdcall*)(void*, BYTE*, BYTE, BYTE, BYTE, BYTE);
using GetNumHostDllFn = BYTE(__stdcall*)(void*);
using InitializeFn = void*(__cdecl*)();
using CleanupFn = void**(__stdcall*)(void**);

struct Api {
    GetApiVersionFn getApiVersion;
    InquiryDllFn inquiry;
    GetNumHostDllFn numHosts;
    InitializeFn initialize;
    CleanupFn cleanup;
};

template<typename Fn> Fn Export(HMODULE library, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

Api Bind(HMODULE library, bool byOrdinal)
{
    auto name = [byOrdinal](const char* text, WORD ordinal) {
        return byOrdinal ? reinterpret_cast<const char*>(static_cast<UINT_PTR>(ordinal)) : text;
    };
    return {Export<GetApiVersionFn>(library, name("GetApiVersion", 100)),
        Export<InquiryDllFn>(library, name("InquiryDll", 101)),
        Export<GetNumHostDllFn>(library, name("GetNumHostDll", 102)),
        Export<InitializeFn>(library, name("Initialize", 103)), Export<CleanupFn>(library, name("Cleanup", 104))};
}

std::string Env(const char* name)
{
    char value[1024];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n && n < sizeof value ? value : "";
}

std::string ExpectedLayer()
{
    std::string layer = Env("BUSPROBE_EXPECT_LAYER");
    return layer.empty() ? "mnylyrnt.dll" : layer;
}

std::string ThisProgram()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('\\'));
}

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The layer is configured as two host adapters, a CD-ROM drive at 0.3.0 and a disk at 1.5.2.
class Probe : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        m_log = m_dir.File("layer.log");
        SetEnvironmentVariableA("SCSILAYER_HOSTS", "2");
        SetEnvironmentVariableA("SCSILAYER_DEVICES", "0.3.0=05,VELTRIX,CDR-1000,1.0;1.5.2=00,VELTRIX,DISK,2.0");
        SetEnvironmentVariableA("SCSILAYER_LOG", m_log.c_str());
        SetEnvironmentVariableA("SCSILAYER_FAIL_ONCE", nullptr);
        // Loaded afresh for each test: the host count is process-wide and starts at 0.
        m_library = LoadLibraryA("busprobe.dll");
        ASSERT_NE(m_library, nullptr);
        m_api = Bind(m_library, GetParam());
        ASSERT_TRUE(m_api.getApiVersion && m_api.inquiry && m_api.numHosts && m_api.initialize && m_api.cleanup);
    }
    void TearDown() override
    {
        if (m_library)
            FreeLibrary(m_library);
        SetEnvironmentVariableA("SCSILAYER_LOG", nullptr);
    }

    std::vector<std::string> Log() const { return Lines(m_log); }
    std::string Line(const std::string& text) const { return ExpectedLayer() + " " + text; }
    int Commands() const
    {
        int n = 0;
        for (const auto& line : Log())
            n += line.find(" command ") != std::string::npos;
        return n;
    }

    testkit::TempDir m_dir;
    std::string m_log;
    HMODULE m_library = nullptr;
    Api m_api {};
};

TEST_P(Probe, InquiresADeviceThroughTheLayer)
{
    EXPECT_EQ(m_api.getApiVersion(), 201);
    void* layer = m_api.initialize();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(m_api.numHosts(layer), 2);
    BYTE reply[64];
    std::memset(reply, 0xEE, sizeof reply);
    EXPECT_EQ(m_api.inquiry(layer, reply, 36, 3, 0, 0), 0);
    EXPECT_EQ(reply[0], 0x05) << "peripheral device type";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply) + 8, 24), "VELTRIX CDR-1000        ");
    EXPECT_EQ(reply[36], 0xEE) << "the layer wrote past the length it was given";
    EXPECT_EQ(m_api.inquiry(layer, reply, 36, 5, 1, 2), 0);
    EXPECT_EQ(reply[0], 0x00);
    EXPECT_EQ(m_api.cleanup(&layer), &layer);
    EXPECT_EQ(layer, nullptr);
    EXPECT_EQ(Log(),
        (std::vector<std::string> {Line("open"), Line("command 0.3.0 12 00 00 00 24 00 length 36"),
            Line("command 1.5.2 12 00 00 00 24 00 length 36"), Line("close")}));
}

TEST_P(Probe, ReplyKeepsToTheGivenLength)
{
    void* layer = m_api.initialize();
    ASSERT_EQ(m_api.numHosts(layer), 2);
    BYTE reply[64];
    std::memset(reply, 0xEE, sizeof reply);
    EXPECT_EQ(m_api.inquiry(layer, reply, 8, 3, 0, 0), 0);
    EXPECT_EQ(reply[0], 0x05);
    EXPECT_EQ(reply[8], 0xEE);
    m_api.cleanup(&layer);
}

TEST_P(Probe, RefusedRequests)
{
    void* layer = m_api.initialize();
    BYTE reply[36];
    EXPECT_EQ(m_api.inquiry(layer, reply, 36, 3, 0, 0), 1) << "no host adapter counted yet";
    ASSERT_EQ(m_api.numHosts(layer), 2);
    struct Case {
        const char* what;
        BYTE target, host, lun;
    } cases[] = {{"lun 8", 3, 0, 8}, {"target 8", 8, 0, 0}, {"host 2 of 2", 3, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(m_api.inquiry(layer, reply, 36, c.target, c.host, c.lun), 1) << c.what;
    EXPECT_EQ(Commands(), 0) << "a refused request reached the layer";
    EXPECT_EQ(m_api.inquiry(nullptr, reply, 36, 3, 0, 0), 2);
    EXPECT_EQ(m_api.numHosts(nullptr), 2);
    EXPECT_EQ(m_api.inquiry(layer, nullptr, 36, 3, 0, 0), 1) << "no data buffer";
    m_api.cleanup(&layer);
    EXPECT_EQ(m_api.cleanup(nullptr), nullptr);
    void* none = nullptr;
    EXPECT_EQ(m_api.cleanup(&none), &none);
}

// A command that fails is tried once more, and only once.
TEST_P(Probe, OneRetry)
{
    void* layer = m_api.initialize();
    ASSERT_EQ(m_api.numHosts(layer), 2);
    BYTE reply[36];
    EXPECT_EQ(m_api.inquiry(layer, reply, 36, 4, 0, 0), 1) << "no device at 0.4.0";
    EXPECT_EQ(Commands(), 2);
    m_api.cleanup(&layer);

    SetEnvironmentVariableA("SCSILAYER_FAIL_ONCE", "1");
    layer = m_api.initialize();
    ASSERT_EQ(m_api.numHosts(layer), 2);
    EXPECT_EQ(m_api.inquiry(layer, reply, 36, 3, 0, 0), 0);
    EXPECT_EQ(Commands(), 4);
    m_api.cleanup(&layer);
}

INSTANTIATE_TEST_SUITE_P(
    ByNameAndOrdinal, Probe, testing::Bool(), [](const auto& info) { return info.param ? "ByOrdinal" : "ByName"; });

TEST(Exports, NamesAndOrdinalsAreTheSameFunctions)
{
    HMODULE library = LoadLibraryA("busprobe.dll");
    ASSERT_NE(library, nullptr);
    Api byName = Bind(library, false), byOrdinal = Bind(library, true);
    EXPECT_EQ(byName.getApiVersion, byOrdinal.getApiVersion);
    EXPECT_EQ(byName.inquiry, byOrdinal.inquiry);
    EXPECT_EQ(byName.numHosts, byOrdinal.numHosts);
    EXPECT_EQ(byName.initialize, byOrdinal.initialize);
    EXPECT_EQ(byName.cleanup, byOrdinal.cleanup);
    FreeLibrary(library);
}

// A layer that lacks an entry point still gives an object, which opens no context and fails
// every request.
TEST(PartialLayer, MissingEntryPoint)
{
    testkit::TempDir dir;
    std::string log = dir.File("layer.log");
    SetEnvironmentVariableA("SCSILAYER_LOG", log.c_str());
    ASSERT_TRUE(SetDllDirectoryA((FolderOf(ThisProgram()) + "\\layer-without-func17").c_str()));
    HMODULE library = LoadLibraryA("busprobe.dll");
    ASSERT_NE(library, nullptr);
    Api api = Bind(library, false);
    void* layer = api.initialize();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(api.numHosts(layer), 1);
    BYTE reply[36];
    EXPECT_EQ(api.inquiry(layer, reply, 36, 3, 0, 0), 1);
    EXPECT_EQ(api.cleanup(&layer), &layer);
    FreeLibrary(library);
    SetDllDirectoryA(nullptr);
    SetEnvironmentVariableA("SCSILAYER_LOG", nullptr);
    EXPECT_TRUE(Lines(log).empty()) << "a context was opened over a partial layer";
}

// The layer object itself, over a layer that stops binding at FUNC5: the wrapper that needs only
// the library must not call an entry point that was never found.
TEST(PartialLayer, WrappersCallNoMissingEntryPoint)
{
    ASSERT_TRUE(SetDllDirectoryA((FolderOf(ThisProgram()) + "\\layer-without-func5").c_str()));
    {
        ScsiLayer layer;
        EXPECT_EQ(layer.CallFunc5(), 1u) << "without a context, wrapper 5 answers the error word";
        EXPECT_EQ(layer.CallFunc6(0), 0u);
        EXPECT_EQ(layer.OpenContext(), 0u);
        BYTE buffer[256] = {};
        EXPECT_EQ(layer.GetHostCount(reinterpret_cast<ScsiLayer::Arg>(buffer)), 0u);
    }
    SetDllDirectoryA(nullptr);
    ScsiLayer full;
    EXPECT_EQ(full.CallFunc5(), 0u);
    BYTE buffer[256] = {};
    EXPECT_EQ(full.GetHostCount(reinterpret_cast<ScsiLayer::Arg>(buffer)), 1u);
}

// Run in a copy of this program beside busprobe.dll, with a search path that holds no layer.
TEST(MissingLayerChild, EveryRequestFails)
{
    HMODULE library = LoadLibraryA("busprobe.dll");
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(GetModuleHandleA("mnylyrnt.dll"), nullptr);
    Api api = Bind(library, true);
    void* layer = api.initialize();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(api.numHosts(layer), 1);
    BYTE reply[36];
    EXPECT_EQ(api.inquiry(layer, reply, 36, 3, 0, 0), 1);
    api.cleanup(&layer);
    FreeLibrary(library);
}

bool Copy(const std::string& from, const std::string& to)
{
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

// Runs a program with the given command-line tail and waits for it; answers its exit code.
DWORD RunChild(const std::string& program, const std::string& arguments)
{
    std::string line = "\"" + program + "\" " + arguments;
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0xFFFFFFFF;
    DWORD code = 0xFFFFFFFE;
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// Wine gives a program the Windows version named under its own name in AppDefaults.
TEST(Personality, AsWindows95ThroughTheLayerForWindows95)
{
    testkit::TempDir dir;
    std::string name = "bp95_" + std::to_string(GetCurrentProcessId()) + ".exe";
    std::string copy = dir.File(name);
    ASSERT_TRUE(Copy(ThisProgram(), copy));
    std::string key = "Software\\Wine\\AppDefaults\\" + name;
    HKEY handle;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, key.c_str(), &handle), ERROR_SUCCESS);
    RegSetValueExA(handle, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win95"), 6);
    RegCloseKey(handle);
    SetEnvironmentVariableA("BUSPROBE_EXPECT_LAYER", "mnyasp95.dll");
    DWORD code = RunChild(copy, "--gtest_filter=ByNameAndOrdinal/Probe.*:Exports.*:WindowsVersion.*");
    SetEnvironmentVariableA("BUSPROBE_EXPECT_LAYER", nullptr);
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    EXPECT_EQ(code, 0u) << "the probe failed as Windows 95 (its output is above)";
}

// Only meaningful in the Windows 95 copy: proves that the personality took hold.
TEST(WindowsVersion, ReportsWhatTheLayerExpects)
{
    bool windows95 = (GetVersion() & 0x80000000u) != 0;
    EXPECT_EQ(windows95, ExpectedLayer() == "mnyasp95.dll");
}

TEST(Personality, WithoutAnyLayer)
{
    testkit::TempDir dir;
    std::string copy = dir.File("bpnolayer.exe");
    ASSERT_TRUE(Copy(ThisProgram(), copy));
    ASSERT_TRUE(Copy(FolderOf(ThisProgram()) + "\\..\\bin\\busprobe.dll", dir.File("busprobe.dll")));
    std::string path = Env("PATH");
    SetEnvironmentVariableA("PATH", "C:\\windows\\system32;C:\\windows");
    DWORD code = RunChild(copy, "--gtest_filter=MissingLayerChild.*");
    SetEnvironmentVariableA("PATH", path.c_str());
    EXPECT_EQ(code, 0u) << "the probe without a layer failed (its output is above)";
}

} // namespace
