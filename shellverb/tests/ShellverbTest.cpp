// shellverb.dll as Explorer uses it, through COM, registered from a folder with a blank in its
// name. Drive R: is a CD-ROM drive for the test; the items it starts are copies of the session
// chooser stand-in, which record the argument they were given.
#include "optidrv/Tray.h"
#include "testkit/HostPath.h"
#include "testkit/TempDir.h"
#include "testkit/WindowDriver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kClassId[] = "{5E3A9C21-7B40-4D18-A6F2-0C9E4B7D1A38}";
constexpr CLSID kClsid = {0x5E3A9C21, 0x7B40, 0x4D18, {0xA6, 0xF2, 0x0C, 0x9E, 0x4B, 0x7D, 0x1A, 0x38}};
constexpr char kWizardKey[] = "Software\\Veltrix\\Burnwell\\Duplication Wizard";
constexpr char kDrive = 'R';
constexpr char kRoot[] = "R:\\";
constexpr UINT kFirstId = 100;

template<typename Fn> Fn Export(HMODULE library, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

bool Copy(const std::string& from, const std::string& to)
{
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

std::string RegText(HKEY root, const std::string& key, const char* value = nullptr)
{
    char text[MAX_PATH] = {};
    LONG size = sizeof text;
    DWORD dsize = sizeof text;
    if (!value)
        return RegQueryValueA(root, key.c_str(), text, &size) == ERROR_SUCCESS ? text : "(none)";
    HKEY handle;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return "(none)";
    DWORD type = 0;
    LONG status = RegQueryValueExA(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &dsize);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS ? text : "(none)";
}

std::string SystemFolder()
{
    char folder[MAX_PATH];
    GetSystemDirectoryA(folder, sizeof folder);
    return folder;
}

std::string WindowsFolder()
{
    char folder[MAX_PATH];
    GetWindowsDirectoryA(folder, sizeof folder);
    return folder;
}

// Runs a program and waits for its exit code.
DWORD RunAndWait(const std::string& program, const std::string& arguments)
{
    testkit::Process process("\"" + program + "\" " + arguments);
    return process.WaitForExit().value_or(0xFFFFFFFF);
}

// Wine's mount manager removes a drive letter when asked to define it without a host path.
bool RemoveDriveLetter(char letter)
{
#pragma pack(push, 8)
    struct {
        ULONG size, type, fsType;
        DWORD serial;
        ULONGLONG unixDevice;
        WCHAR letter;
        USHORT mountPointOffset, deviceOffset, labelOffset;
    } record {};
#pragma pack(pop)
    static_assert(sizeof record == 32);
    record.size = sizeof record;
    record.type = DRIVE_NO_ROOT_DIR;
    record.letter = static_cast<WCHAR>(letter - 'A' + 'a');
    HANDLE manager = CreateFileA("\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned = 0;
    constexpr DWORD kDefineUnixDrive = 0x6D << 16 | 3 << 14 | 32 << 2;
    BOOL ok = DeviceIoControl(manager, kDefineUnixDrive, &record, sizeof record, nullptr, 0, &returned, nullptr);
    CloseHandle(manager);
    return ok != FALSE;
}

// A data object that offers the named paths as CF_HDROP, or nothing at all.
class DropData final : public IDataObject {
public:
    explicit DropData(std::vector<std::string> paths, bool offerDrop = true)
        : m_paths(std::move(paths))
        , m_offer(offerDrop)
    {
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!m_offer || format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        std::string names;
        for (const auto& path : m_paths)
            names += path + '\0';
        names += '\0';
        HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
        auto* drop = static_cast<DROPFILES*>(GlobalLock(global));
        drop->pFiles = sizeof(DROPFILES);
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
        GlobalUnlock(global);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = global;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    std::vector<std::string> m_paths;
    bool m_offer;
};

struct MenuItem {
    UINT id;
    std::string text; // empty for a separator
    bool operator==(const MenuItem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MenuItem& item)
{
    return out << "{" << item.id << ", \"" << item.text << "\"}";
}

std::vector<MenuItem> Items(HMENU menu)
{
    std::vector<MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        MENUITEMINFOA info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_TYPE;
        info.dwTypeData = text;
        info.cch = sizeof text;
        GetMenuItemInfoA(menu, i, TRUE, &info);
        items.push_back({info.wID, (info.fType & MFT_SEPARATOR) ? "" : text});
    }
    return items;
}

class Shellverb : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new testkit::TempDir;
        s_folder = s_dir->File("x y");
        CreateDirectoryA(s_folder.c_str(), nullptr);
        s_dll = s_folder + "\\shellverb.dll";
        s_chooser = s_folder + "\\sesspick32.exe";
        ASSERT_TRUE(Copy(testkit::BinFolder() + "\\shellverb.dll", s_dll));
        ASSERT_TRUE(Copy(testkit::BinFolder() + "\\sesspick32.exe", s_chooser));

        s_registered = RunAndWait(SystemFolder() + "\\regsvr32.exe", "/s \"" + s_dll + "\"");
        s_imported
            = RunAndWait(WindowsFolder() + "\\regedit.exe", "/s \"" + testkit::BinFolder() + "\\shellverb.reg\"");

        std::string error;
        CreateDirectoryA(s_dir->File("disc").c_str(), nullptr);
        ASSERT_TRUE(optidrv::DefineCdromLetter(kDrive, testkit::HostPath(s_dir->File("disc")), &error)) << error;
        s_savedWizard = RegText(HKEY_LOCAL_MACHINE, kWizardKey, "DiscCmdLine");
        CoInitialize(nullptr);
    }

    static void TearDownTestSuite()
    {
        CoUninitialize();
        RemoveDriveLetter(kDrive);
        if (s_savedWizard != "(none)")
            SetWizard(s_savedWizard);
        else
            SetWizard(std::nullopt);
        delete s_dir;
    }

    void SetUp() override
    {
        m_record = s_dir->File("record.txt");
        DeleteFileA(m_record.c_str());
        SetEnvironmentVariableA("SESSPICK_RECORD", m_record.c_str());
        SetWizard(std::nullopt);
    }
    void TearDown() override
    {
        if (m_menu)
            m_menu->Release();
        SetEnvironmentVariableA("SESSPICK_RECORD", nullptr);
    }

    // Writes (or, with nothing, removes) the value the duplication wizard registers.
    static void SetWizard(const std::optional<std::string>& commandLine, DWORD type = REG_SZ)
    {
        HKEY key;
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, kWizardKey, &key), ERROR_SUCCESS);
        if (commandLine)
            RegSetValueExA(key, "DiscCmdLine", 0, type, reinterpret_cast<const BYTE*>(commandLine->c_str()),
                static_cast<DWORD>(commandLine->size() + 1));
        else
            RegDeleteValueA(key, "DiscCmdLine");
        RegCloseKey(key);
    }

    // A new handler, initialised with one drive.
    void Create(const std::string& path = kRoot)
    {
        ASSERT_EQ(CoCreateInstance(
                      kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IContextMenu, reinterpret_cast<void**>(&m_menu)),
            S_OK);
        IShellExtInit* init = nullptr;
        ASSERT_EQ(m_menu->QueryInterface(IID_IShellExtInit, reinterpret_cast<void**>(&init)), S_OK);
        DropData data({path});
        EXPECT_EQ(init->Initialize(nullptr, &data, nullptr), S_OK);
        init->Release();
    }

    HRESULT Query(HMENU menu, UINT index = 0)
    {
        return m_menu->QueryContextMenu(menu, index, kFirstId, kFirstId + 10, 0);
    }

    HRESULT Invoke(const char* verb)
    {
        CMINVOKECOMMANDINFO info {};
        info.cbSize = sizeof info;
        info.lpVerb = verb;
        info.nShow = SW_SHOWNORMAL;
        return m_menu->InvokeCommand(&info);
    }
    HRESULT Invoke(UINT offset) { return Invoke(MAKEINTRESOURCEA(offset)); }

    std::string Recorded()
    {
        EXPECT_TRUE(testkit::WaitFor([&] { return testkit::FileExists(m_record); })) << "nothing was started";
        return testkit::FileExists(m_record) ? testkit::ReadFile(m_record) : "";
    }

    static inline testkit::TempDir* s_dir;
    static inline std::string s_folder, s_dll, s_chooser, s_savedWizard;
    static inline DWORD s_registered, s_imported;
    std::string m_record;
    IContextMenu* m_menu = nullptr;
};

TEST_F(Shellverb, RegistersTheClassAndTheDriveHandler)
{
    EXPECT_EQ(s_registered, 0u);
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, "CDContextMenu"), "CDContextMenu");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, "CDContextMenu\\CLSID"), kClassId);
    const std::string classKey = std::string("CLSID\\") + kClassId;
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, classKey), "CDContextMenu");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, classKey + "\\ProgID"), "CDContextMenu");
    const std::string server = RegText(HKEY_CLASSES_ROOT, classKey + "\\InProcServer32");
    EXPECT_EQ(server.find(' '), std::string::npos) << "not the short path: " << server;
    char longPath[MAX_PATH] = {};
    GetLongPathNameA(server.c_str(), longPath, sizeof longPath);
    EXPECT_EQ(lstrcmpiA(longPath, s_dll.c_str()), 0) << server;

    EXPECT_EQ(s_imported, 0u);
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, "Drive\\shellex\\ContextMenuHandlers\\CDContextMenu"), kClassId);
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, classKey + "\\InProcServer32", "ThreadingModel"), "Apartment");
}

TEST_F(Shellverb, MenuItemsForEachKindOfDrive)
{
    const std::string wizard = "\"" + s_chooser + "\" %s";
    struct Case {
        const char* what;
        const char* path;
        std::optional<std::string> wizard;
        DWORD type;
        HRESULT result;
        std::vector<MenuItem> items;
    } cases[] = {
        {"a CD-ROM drive, no wizard", kRoot, std::nullopt, REG_SZ, 1,
            {{1, "before"}, {kFirstId, "Sele&ct Session"}, {2, "after"}}},
        {"a CD-ROM drive with the wizard", kRoot, wizard, REG_SZ, 2,
            {{1, "before"}, {kFirstId, "Sele&ct Session"}, {0, ""}, {kFirstId + 1, "&Create Duplicate CD"},
                {2, "after"}}},
        {"a wizard value that is no string", kRoot, wizard, REG_BINARY, 1,
            {{1, "before"}, {kFirstId, "Sele&ct Session"}, {2, "after"}}},
        {"a hard disk", "C:\\", wizard, REG_SZ, 0, {{1, "before"}, {2, "after"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetWizard(c.wizard, c.type);
        Create(c.path);
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 1, "before");
        AppendMenuA(menu, MF_STRING, 2, "after");
        EXPECT_EQ(Query(menu, 1), c.result);
        EXPECT_EQ(Items(menu), c.items);
        DestroyMenu(menu);
        m_menu->Release();
        m_menu = nullptr;
    }
}

TEST_F(Shellverb, SelectSessionStartsTheChooserBesideTheDll)
{
    Create();
    HMENU menu = CreatePopupMenu();
    ASSERT_EQ(Query(menu), 1);
    DestroyMenu(menu);
    EXPECT_EQ(Invoke(0u), S_OK);
    EXPECT_EQ(Recorded(), kRoot);
}

// COM loads the DLL by its short path; a host that loads it by its long path gives it a module
// name with a blank, before which a command line left unquoted would stop.
TEST_F(Shellverb, SelectSessionFromALongPathWithABlank)
{
    const std::string folder = s_dir->File("p q");
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(Copy(s_dll, folder + "\\shellverb.dll"));
    ASSERT_TRUE(Copy(s_chooser, folder + "\\sesspick32.exe"));
    ASSERT_TRUE(Copy(s_chooser, s_dir->File("p.exe")));
    HMODULE library = LoadLibraryA((folder + "\\shellverb.dll").c_str());
    ASSERT_NE(library, nullptr);
    char loaded[MAX_PATH] = {};
    GetModuleFileNameA(library, loaded, sizeof loaded);
    ASSERT_NE(std::string(loaded).find("p q"), std::string::npos) << loaded;
    auto getClass = Export<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(library, "DllGetClassObject");
    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClass(kClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IContextMenu, reinterpret_cast<void**>(&m_menu)), S_OK);
    factory->Release();
    IShellExtInit* init = nullptr;
    ASSERT_EQ(m_menu->QueryInterface(IID_IShellExtInit, reinterpret_cast<void**>(&init)), S_OK);
    DropData data({kRoot});
    EXPECT_EQ(init->Initialize(nullptr, &data, nullptr), S_OK);
    init->Release();
    EXPECT_EQ(Invoke(0u), S_OK);
    EXPECT_EQ(Recorded(), kRoot);
    m_menu->Release();
    m_menu = nullptr;
    FreeLibrary(library);
}

// The value is text from the registry: only its last "%s" is the drive root.
TEST_F(Shellverb, CreateDuplicateStartsTheWizardWithTheDriveRoot)
{
    const std::string folder = s_dir->File("w %n %s");
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(Copy(s_chooser, folder + "\\gemelon.exe"));
    for (const std::string& registered : {"\"" + s_chooser + "\" %s", "\"" + folder + "\\gemelon.exe\" %s"}) {
        SCOPED_TRACE(registered);
        DeleteFileA(m_record.c_str());
        SetWizard(registered);
        Create();
        HMENU menu = CreatePopupMenu();
        ASSERT_EQ(Query(menu), 2);
        DestroyMenu(menu);
        EXPECT_EQ(Invoke(1u), S_OK);
        EXPECT_EQ(Recorded(), kRoot);
        m_menu->Release();
        m_menu = nullptr;
    }
}

TEST_F(Shellverb, ProgramsThatCannotStartAreReported)
{
    SetWizard("\"" + s_dir->File("missing.exe") + "\" %s");
    Create();
    HMENU menu = CreatePopupMenu();
    ASSERT_EQ(Query(menu), 2);
    DestroyMenu(menu);
    EXPECT_TRUE(FAILED(Invoke(1u)));

    const std::string aside = s_chooser + ".aside";
    ASSERT_TRUE(MoveFileA(s_chooser.c_str(), aside.c_str()));
    EXPECT_TRUE(FAILED(Invoke(0u)));
    ASSERT_TRUE(MoveFileA(aside.c_str(), s_chooser.c_str()));
}

TEST_F(Shellverb, CommandsThatDoNothing)
{
    SetWizard("\"" + s_chooser + "\" %s");
    Create();
    EXPECT_EQ(Invoke(1u), S_OK) << "before QueryContextMenu there is no wizard command";
    EXPECT_EQ(Invoke(2u), S_OK);
}

TEST_F(Shellverb, StringVerbsAndUnknownOffsetsShowABox)
{
    Create();
    testkit::MessageBoxAnswerer boxes(IDOK);
    EXPECT_EQ(Invoke("open"), E_FAIL);
    EXPECT_EQ(Invoke(3u), E_INVALIDARG);
    auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "E_FAIL");
    EXPECT_EQ(seen[1].text, "Invalid Arg");
    EXPECT_EQ(seen[0].buttons.size(), 1u);
}

TEST_F(Shellverb, InitializeTakesExactlyOneItem)
{
    ASSERT_EQ(
        CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IContextMenu, reinterpret_cast<void**>(&m_menu)),
        S_OK);
    IShellExtInit* init = nullptr;
    ASSERT_EQ(m_menu->QueryInterface(IID_IShellExtInit, reinterpret_cast<void**>(&init)), S_OK);
    DropData two({"R:\\", "C:\\"}), none({}), noDrop({"R:\\"}, false), one({"R:\\"});
    EXPECT_EQ(init->Initialize(nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(init->Initialize(nullptr, &two, nullptr), E_FAIL);
    EXPECT_EQ(init->Initialize(nullptr, &none, nullptr), E_FAIL);
    EXPECT_EQ(init->Initialize(nullptr, &noDrop, nullptr), E_FAIL);
    EXPECT_EQ(init->Initialize(nullptr, &one, nullptr), S_OK);
    init->Release();
}

TEST_F(Shellverb, CommandStringsAreEmpty)
{
    Create();
    char narrow[16];
    std::memset(narrow, 'x', sizeof narrow);
    EXPECT_EQ(m_menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, narrow, sizeof narrow), S_OK);
    EXPECT_EQ(narrow[0], '\0');
    WCHAR wide[16];
    std::fill(std::begin(wide), std::end(wide), L'x');
    EXPECT_EQ(m_menu->GetCommandString(1, GCS_VERBW, nullptr, reinterpret_cast<CHAR*>(wide), 16), S_OK);
    EXPECT_EQ(wide[0], L'\0');
}

TEST_F(Shellverb, UnloadFollowsObjectsAndLocks)
{
    Create();
    const std::string server = RegText(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kClassId + "\\InProcServer32");
    HMODULE library = GetModuleHandleA(server.c_str());
    ASSERT_NE(library, nullptr);
    char loaded[MAX_PATH] = {};
    GetModuleFileNameA(library, loaded, sizeof loaded);
    char longPath[MAX_PATH] = {};
    GetLongPathNameA(loaded, longPath, sizeof longPath);
    EXPECT_EQ(lstrcmpiA(longPath, s_dll.c_str()), 0) << loaded;

    auto canUnload = Export<HRESULT(WINAPI*)()>(library, "DllCanUnloadNow");
    auto getClass = Export<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(library, "DllGetClassObject");
    ASSERT_TRUE(canUnload && getClass);
    EXPECT_EQ(canUnload(), S_FALSE);
    m_menu->Release();
    m_menu = nullptr;
    EXPECT_EQ(canUnload(), S_OK);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClass(kClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    factory->LockServer(TRUE);
    EXPECT_EQ(canUnload(), S_FALSE);
    factory->LockServer(FALSE);
    EXPECT_EQ(canUnload(), S_OK);
    factory->Release();

    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClass(IID_IUnknown, IID_IClassFactory, &other), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(other, nullptr);
}

} // namespace
