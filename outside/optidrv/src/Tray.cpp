#include "optidrv/Tray.h"

#include "optidrv/StandInState.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace optidrv {
namespace {

// The request of Wine's mount manager that defines a drive letter over a host path; the record is
// followed by the host path as a zero-ended byte string.
#pragma pack(push, 8)
struct UnixDriveRecord {
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};
#pragma pack(pop)
static_assert(sizeof(UnixDriveRecord) == 32);

constexpr DWORD kDefineUnixDrive = 0x6D << 16 | 3 << 14 | 32 << 2; // type 'm', function 32, read and write

void WriteProfile(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string path = SettingsPath();
    WritePrivateProfileStringA(section.c_str(), key.c_str(), value.empty() ? nullptr : value.c_str(), path.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
    // Running stand-ins look at the file again at their next request.
    if (HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kStandInSharedName)) {
        if (void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SharedState))) {
            InterlockedIncrement(&static_cast<SharedState*>(view)->settingsSerial);
            UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
    }
}

} // namespace

std::string SettingsPath()
{
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    return std::string(windows) + "\\optidrv.ini";
}

bool DefineCdromLetter(char letter, const std::string& hostFolder, std::string* error)
{
    HANDLE manager = CreateFileA("\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE) {
        *error = "this system has no mount manager that defines drives over host folders";
        return false;
    }
    std::vector<char> buffer(sizeof(UnixDriveRecord) + hostFolder.size() + 1, '\0');
    UnixDriveRecord record {};
    record.size = ULONG(buffer.size());
    record.type = DRIVE_CDROM;
    record.letter = WCHAR(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
    record.mountPointOffset = sizeof record;
    std::memcpy(buffer.data(), &record, sizeof record);
    std::memcpy(buffer.data() + sizeof record, hostFolder.c_str(), hostFolder.size());
    DWORD returned = 0;
    const BOOL ok = DeviceIoControl(
        manager, kDefineUnixDrive, buffer.data(), DWORD(buffer.size()), nullptr, 0, &returned, nullptr);
    CloseHandle(manager);
    if (!ok) {
        *error = "the mount manager refused to define drive " + std::string(1, letter) + ":";
        return false;
    }
    return true;
}

void SetDriveSetting(char letter, const std::string& key, const std::string& value)
{
    char upper = letter >= 'a' && letter <= 'z' ? char(letter - 'a' + 'A') : letter;
    WriteProfile(std::string(1, upper) + ":", key, value);
}

void SetStandInSetting(const std::string& key, const std::string& value)
{
    WriteProfile("Stand-in", key, value);
}

} // namespace optidrv
