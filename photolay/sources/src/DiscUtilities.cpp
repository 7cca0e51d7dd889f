/*
 * Answers questions about drives and discs, builds temporary paths and volume labels, loads Photo
 * CD bitmaps, removes registry entries and draws a frame. The functions keep no state between
 * calls. Drives are given as numbers from 0 for A to 25 for Z, and DriveRoot turns such a number
 * into the root path that the Windows calls expect. UnregisterFileType decides which registry keys
 * go and DeleteKeyTree removes them.
 */
#include "sources/DiscUtilities.h"

#include "sources/ImageSource.h"

#include <cdrom/cdrom_cl.h>
#include <classlib/CDC.h>
#include <pictures/GdiGuards.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

CString DriveRoot(int drive)
{
    CString root;
    root.Format("%c:\\", char('A' + drive));
    return root;
}

} // namespace

BOOL IsWindows95()
{
    return (GetVersion() & 0x80000000u) != 0;
}

BOOL IsCdromDrive(int drive)
{
    return drive >= 0 && drive < 26 && GetDriveTypeA(DriveRoot(drive)) == DRIVE_CDROM;
}

BOOL IsNetworkCdrom(int drive)
{
    if (drive < 0 || drive >= 26 || GetDriveTypeA(DriveRoot(drive)) != DRIVE_REMOTE)
        return FALSE;
    char fileSystem[32] = {};
    return GetVolumeInformationA(DriveRoot(drive), nullptr, 0, nullptr, nullptr, nullptr, fileSystem, sizeof fileSystem)
        && std::strncmp(fileSystem, "CDFS", 4) == 0;
}

int FirstCdromDrive()
{
    for (int drive = 0; drive < 26; ++drive)
        if (IsCdromDrive(drive))
            return drive;
    return -1;
}

BOOL IsDiscPresent(int drive, cdrom_cl* pDrive, BOOL skipCheck)
{
    if (skipCheck)
        return TRUE;
    if (!IsCdromDrive(drive))
        return FALSE;
    if (pDrive == nullptr)
        return GetVolumeInformationA(DriveRoot(drive), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0);
    const int count = pDrive->GetDriveCount();
    BOOL present = FALSE;
    for (int i = 1; i <= count; ++i) {
        const int letter = std::tolower(BYTE(pDrive->GetDriveLetter(uint16_t(i))));
        // The letter is tested before SelectDrive so that only matching drives are selected; for
        // drive 3 that is 'd', as 'd' - 'a' is 3. A selected drive is released again below.
        if (letter - 'a' != drive || pDrive->SelectDrive(uint16_t(i)) != 0)
            continue;
        uint16_t status = kMediaNone;
        int audio = 0;
        pDrive->GetMediaStatus(&status, &audio);
        pDrive->ReleaseDrive();
        present = status != kMediaNone; // the last listing of the letter decides
    }
    return present;
}

BOOL IsRemovableOrCdrom(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return FALSE;
    const UINT type = GetDriveTypeA(RootOf(path));
    return type == DRIVE_REMOVABLE || type == DRIVE_CDROM;
}

CString GetTempFolder()
{
    CString folder;
    // With no buffer the call returns the size needed including the final zero, so 1 means an
    // empty variable and 0 none at all.
    const DWORD needed = GetEnvironmentVariableA("TEMP", nullptr, 0);
    if (needed > 1) {
        std::vector<char> text(needed);
        GetEnvironmentVariableA("TEMP", text.data(), needed);
        folder = text.data();
    } else {
        char text[81] = {};
        const DWORD length = GetTempPathA(80, text);
        folder = length == 0 || length > 80 ? "C:\\" : text;
    }
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\')
        folder += '\\';
    return folder;
}

CString MakeVolumeLabel(const CString& pattern, unsigned randomValue)
{
    CString label;
    // Pattern PHOTOS1 with 0x12AB gives PHOTOS_12AB: 6, 1 and 4 characters, which fill the 11 that
    // a FAT label may have.
    label.Format("%s_%.4X", LPCSTR(pattern.Left(6)), randomValue & 0xFFFF);
    return label;
}

int CharOffset(LPCSTR text, int n)
{
    LPCSTR p = text;
    // CharNextA steps over a double-byte character as a whole, so the offset can exceed n; at the
    // end of the text it stays on the final zero.
    for (int i = 0; i < n && *p != '\0'; ++i)
        p = CharNextA(p);
    return int(p - text);
}

HGLOBAL LoadPcdImageDib(HPCDIMAGE image, int resolution, int format)
{
    int present = 0;
    PCDRECT rect {};
    HGLOBAL dib = nullptr;
    // The resolution has to be set before the rectangle is asked for, since the rectangle's size
    // depends on it; || stops at the first call that fails.
    if (PcdGetResolution(image, &present) != PCD_OK
        || (present != resolution && PcdSetResolution(image, resolution) != PCD_OK)
        || PcdGetImageRect(image, &rect) != PCD_OK || PcdSetFormat(image, format) != PCD_OK
        || PcdLoadImage(image, &rect, &dib) != PCD_OK)
        return nullptr;
    return dib;
}

// RegDeleteKeyA on Windows NT refuses a key that has subkeys, so the tree is removed from the
// leaves up.
void DeleteKeyTree(HKEY key, LPCSTR subkey)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(key, subkey, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &opened) == ERROR_SUCCESS) {
        // Subkeys from the first on; one that stays (access denied, in use) is stepped past.
        for (DWORD index = 0;;) {
            char name[128];
            DWORD length = sizeof name;
            if (RegEnumKeyExA(opened, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            DeleteKeyTree(opened, name);
            HKEY still = nullptr;
            // After a deletion the next subkey moves down to the same index; only one that still
            // opens advances it, or the loop would keep meeting it.
            if (RegOpenKeyExA(opened, name, 0, KEY_READ, &still) == ERROR_SUCCESS) {
                RegCloseKey(still);
                ++index;
            }
        }
        RegCloseKey(opened);
    }
    RegDeleteKeyA(key, subkey);
}

void UnregisterFileType(LPCSTR typeName, LPCSTR extension, LPCSTR classId)
{
    if (extension != nullptr) {
        char value[128] = {};
        DWORD type = 0, size = sizeof value;
        HKEY ext = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, extension, 0, KEY_READ, &ext) == ERROR_SUCCESS) {
            const LONG read = RegQueryValueExA(ext, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
            RegCloseKey(ext);
            // The extension goes only while its default value still names this type; if another
            // program has taken it over, it stays.
            if (read == ERROR_SUCCESS && type == REG_SZ && lstrlenA(value) == lstrlenA(typeName)
                && lstrcmpA(value, typeName) == 0)
                DeleteKeyTree(HKEY_CLASSES_ROOT, extension);
        }
    }
    DeleteKeyTree(HKEY_CLASSES_ROOT, typeName);
    if (classId != nullptr) {
        CString clsid = "CLSID\\";
        clsid += classId;
        DeleteKeyTree(HKEY_CLASSES_ROOT, clsid);
    }
}

void DrawSunkenFrame(CDC* pDC, const RECT& r)
{
    const HDC dc = pDC ? pDC->GetSafeHdc() : nullptr;
    if (dc == nullptr)
        return;
    struct Line {
        int colour;
        POINT a, b, c;
    };
    // For r = (10, 10, 50, 40) the shadow runs (8,41), (8,8), (51,8) and the highlight (51,8),
    // (51,41), (8,41). LineTo leaves out its last point, so neither draws over the other's
    // starting corner. The black line lies one pixel further in.
    const Line lines[] = {
        {COLOR_BTNSHADOW, {r.left - 2, r.bottom + 1}, {r.left - 2, r.top - 2}, {r.right + 1, r.top - 2}},
        {COLOR_BTNHIGHLIGHT, {r.right + 1, r.top - 2}, {r.right + 1, r.bottom + 1}, {r.left - 2, r.bottom + 1}},
        {-1, {r.left - 1, r.bottom}, {r.left - 1, r.top - 1}, {r.right, r.top - 1}},
    };
    for (const Line& line : lines) {
        const UniquePen pen(CreatePen(PS_SOLID, 1, line.colour < 0 ? RGB(0, 0, 0) : GetSysColor(line.colour)));
        const SelectGuard select(dc, pen.Get());
        MoveToEx(dc, line.a.x, line.a.y, nullptr);
        LineTo(dc, line.b.x, line.b.y);
        LineTo(dc, line.c.x, line.c.y);
    }
}
