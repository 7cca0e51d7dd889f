/*
 * Writes the registry entries that tie the image file type and the Burnwell wizard entry to this
 * program, removes them again, and takes command lines and paths apart. Both registering functions
 * build their commands through CommandPath, and UnregisterAll undoes them through DeleteKeyTree.
 * The switches written into the CmdLine value are the ones ParseCommandLine searches for, so the
 * two must change together.
 */
#include "Registration.h"

#include "../res/Ids.h"
#include "burnwell/proxies/BurnwellDrivers.h"
#include "common/Registry.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace gemelon {

namespace {

CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

// A key opened or created for writing, closed when it goes.
class WriteKey {
public:
    WriteKey(HKEY root, LPCSTR path)
    {
        DWORD disposition = 0;
        if (RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &m_key, &disposition)
            != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~WriteKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    // A copy would close the same handle a second time.
    WriteKey(const WriteKey&) = delete;
    WriteKey& operator=(const WriteKey&) = delete;
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

} // namespace

CString CommandPath(const CString& programPath)
{
    if (programPath.Find(' ') < 0)
        return programPath;
    return CString("\"") + programPath + "\"";
}

void RegisterFileType(const CString& programPath)
{
    const CString progId = Text(IDS_IMAGE_PROGID);
    const CString typeName = Text(IDS_IMAGE_TYPE_NAME);
    const CString extension = Text(IDS_IMAGE_EXTENSION);
    // RegSetValueA writes the unnamed value of a key and creates the key when it is absent, so the
    // subkeys below need no step of their own. The length leaves out the closing null.
    RegSetValueA(HKEY_CLASSES_ROOT, extension, REG_SZ, progId, DWORD(progId.GetLength()));
    RegSetValueA(HKEY_CLASSES_ROOT, progId, REG_SZ, typeName, DWORD(typeName.GetLength()));
    CString path;
    path.Format("%s\\shell\\%s\\command", LPCSTR(progId), LPCSTR(Text(IDS_RECORD_VERB)));
    const CString command = CommandPath(programPath) + " %1";
    RegSetValueA(HKEY_CLASSES_ROOT, path, REG_SZ, command, DWORD(command.GetLength()));
    path.Format("%s\\DefaultIcon", LPCSTR(progId));
    // Icon references take the bare path, without CommandPath's quotes; ",1" picks the second
    // icon, counting from 0.
    const CString icon = programPath + ",1";
    RegSetValueA(HKEY_CLASSES_ROOT, path, REG_SZ, icon, DWORD(icon.GetLength()));
}

BOOL RegisterWizardExtension(const CString& programPath)
{
    const CString command = CommandPath(programPath);
    {
        WriteKey key(HKEY_LOCAL_MACHINE, kWizardKey);
        RegWriteString(key.Get(), "DiscCmdLine", command + " %s");
        RegWriteString(key.Get(), "ImageCmdLine", command + " %s");
    }
    WriteKey key(HKEY_LOCAL_MACHINE, kExtensionKey);
    RegWriteString(key.Get(), "AppName", Text(IDS_APP_TITLE));
    RegWriteString(key.Get(), "ListText", Text(IDS_LIST_TEXT));
    RegWriteString(key.Get(), "LaunchText", Text(IDS_LAUNCH_TEXT));
    RegWriteDword(key.Get(), "GrossType", 1);
    // Gives ParseCommandLine its window position in place of %1 and %2, and its disc-to-disc
    // switch.
    RegWriteString(key.Get(), "CmdLine", command + " /WINDOW:%1,%2 /DISCTODISC");
    CString icon;
    icon.Format("%s,0", LPCSTR(programPath));
    RegWriteString(key.Get(), "ListIcon", icon);
    return TRUE;
}

// RegDeleteKey removes only keys without subkeys on NT, so the subkeys go first.
BOOL DeleteKeyTree(HKEY parent, LPCSTR name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, name, 0, KEY_READ | KEY_WRITE, &key) == ERROR_SUCCESS) {
        char child[256];
        // Always the first subkey: each deletion moves the others up.
        for (DWORD skipped = 0;;) {
            // RegEnumKeyExA overwrites size with the length of the name, so it is set back to the
            // full buffer on every round.
            DWORD size = sizeof child;
            if (RegEnumKeyExA(key, skipped, child, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            // A child that will not go raises the index, so the loop steps past it and still ends;
            // asking for index 0 again would return the same child for ever.
            if (!DeleteKeyTree(key, child))
                ++skipped;
        }
        RegCloseKey(key);
    }
    // Tried even when the open failed. A key that was not there also gives FALSE.
    return RegDeleteKeyA(parent, name) == ERROR_SUCCESS;
}

void UnregisterAll()
{
    DeleteKeyTree(HKEY_LOCAL_MACHINE, kExtensionKey);
    DeleteKeyTree(HKEY_LOCAL_MACHINE, kWizardKey);
    const CString progId = Text(IDS_IMAGE_PROGID);
    DeleteKeyTree(HKEY_CLASSES_ROOT, progId);
    const CString extension = Text(IDS_IMAGE_EXTENSION);
    char owner[260] = {};
    // One byte less than the buffer keeps a closing null. A longer value makes the query fail, and
    // the extension's key then stays.
    LONG size = sizeof owner - 1;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, extension, owner, &size) == ERROR_SUCCESS && progId.Compare(owner) == 0)
        DeleteKeyTree(HKEY_CLASSES_ROOT, extension);
}

UINT ConnectFailureMessage(HRESULT code)
{
    switch (ClassifyStartFailure(code)) {
    case BurnwellStartFailure::RegistryDamaged:
        return IDS_CONNECT_DAMAGED;
    case BurnwellStartFailure::RegistryMissing:
        return IDS_CONNECT_MISSING;
    case BurnwellStartFailure::NotFound:
        return IDS_CONNECT_NOT_FOUND;
    default:
        return IDS_CONNECT_OLE;
    }
}

CString StatusCodeText(HRESULT code)
{
    CString text;
    text.Format("%lx", static_cast<unsigned long>(code));
    return text;
}

int ClassifySource(LPCSTR text)
{
    if (!text)
        return 0;
    const CString s(text);
    // The cast keeps isalpha defined where char is signed and the character lies above 127. The
    // drive is asked about only once the text has the exact shape of a root such as D:\.
    if (s.GetLength() == 3 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':' && s[2] == '\\'
        && GetDriveTypeA(s) == DRIVE_CDROM)
        return 1;
    const int dot = s.ReverseFind('.');
    // Mid(dot) keeps the dot, so the extension in the string table must begin with one. Whether
    // the file exists is not checked.
    if (dot >= 0 && s.Mid(dot).CompareNoCase(Text(IDS_IMAGE_EXTENSION)) == 0)
        return 2;
    return 0;
}

BOOL HasSwitch(LPCSTR line, LPCSTR upperSwitch)
{
    CString upper(line ? line : "");
    upper.MakeUpper();
    // The switch is found anywhere, even inside a longer word. It must be passed in upper case,
    // because the line has been upper-cased.
    return upper.Find(upperSwitch) >= 0;
}

CommandLine ParseCommandLine(LPCSTR line)
{
    CommandLine result;
    CString upper(line ? line : "");
    upper.MakeUpper();
    const int window = upper.Find("/WINDOW:");
    if (window >= 0) {
        int x = 0, y = 0;
        // Both numbers are needed: /WINDOW:10,20 gives x 10 and y 20, while /WINDOW:10 leaves
        // hasWindowPos FALSE and the position at 0,0.
        if (std::sscanf(LPCSTR(upper) + window, "/WINDOW:%d,%d", &x, &y) == 2) {
            result.hasWindowPos = TRUE;
            result.x = x;
            result.y = y;
        }
    }
    result.discToDisc = upper.Find("/DISCTODISC") >= 0;
    result.source = line ? line : "";
    // The shell may quote a file name that it hands over.
    if (result.source.GetLength() >= 2 && result.source[0] == '"'
        && result.source[result.source.GetLength() - 1] == '"')
        result.source = result.source.Mid(1, result.source.GetLength() - 2);
    // Must follow the removal of the quotes: with them on, neither the length 3 of a drive root
    // nor the end of an extension would match.
    result.sourceKind = ClassifySource(result.source);
    return result;
}

LPCSTR GetFileExtension(LPCSTR name)
{
    if (!name)
        return "";
    const int dot = CString(name).ReverseFind('.');
    if (dot < 0)
        return "";
    const size_t after = std::char_traits<char>::length(name + dot + 1);
    // The result points into the caller's string and lives only as long as that does. A.TAR.GZ
    // gives .GZ, while "A." and A.HTML give an empty string.
    return after >= 1 && after <= 3 ? name + dot : "";
}

int SplitPath(LPCSTR path, CString* drive, CString* dir, CString* name, CString* ext)
{
    for (CString* out : {drive, dir, name, ext}) {
        if (out)
            out->Empty();
    }
    if (!path)
        return -1;
    CString rest(path);
    const int colon = rest.Find(':');
    if (colon >= 0) {
        if (drive)
            *drive = rest.Left(colon) + ":";
        rest = rest.Mid(colon + 1);
    }
    // The folder is cut off before the dot is sought, so a dot in a folder name cannot start the
    // extension: C:\A.B\DISC.1.CDB gives C:, \A.B\, DISC and .1.CDB.
    const int slash = rest.ReverseFind('\\');
    if (slash >= 0) {
        if (dir)
            *dir = rest.Left(slash) + "\\";
        rest = rest.Mid(slash + 1);
    }
    const int dot = rest.Find('.');
    if (dot >= 0) {
        if (ext)
            *ext = CString(".") + rest.Mid(dot + 1);
        rest = rest.Left(dot);
    }
    if (name)
        *name = rest;
    return 0;
}

void ShortModulePath(HMODULE module, CString& path)
{
    char full[MAX_PATH + 1] = {};
    GetModuleFileNameA(module, full, MAX_PATH);
    char shortPath[MAX_PATH + 1] = {};
    if (GetShortPathNameA(full, shortPath, MAX_PATH) == 0)
        path = full;
    else
        path = shortPath;
}

} // namespace gemelon
