/*
 * Adds items to the shell's context menu for a CD-ROM drive and starts the program behind the
 * chosen one. The shell first calls Initialize, which keeps the drive's path, then
 * QueryContextMenu, which adds the items and prepares the wizard's command line, and then
 * InvokeCommand, which acts on the chosen item. The path and that command line are the state
 * carried between these calls. Each object is counted in the module, so the DLL stays loaded while
 * a menu lives.
 */
#include "TxtMenu.h"

#include "Module.h"
#include "StartCommand.h"
#include "WizardCommand.h"
#include "res/resource.h"

#include <shellapi.h>

namespace shellverb {
namespace {

constexpr char kWizardKey[] = "Software\\Veltrix\\Burnwell\\Duplication Wizard";
constexpr char kWizardValue[] = "DiscCmdLine";
constexpr char kChooserProgram[] = "sesspick32.exe";
constexpr char kAppName[] = "shellverb";
// Offsets from the firstId the shell gives to QueryContextMenu; InvokeCommand gets the same
// offsets back, so the two must agree.
constexpr UINT kSelectSessionOffset = 0;
constexpr UINT kDuplicateOffset = 1;
constexpr UINT kLastOffset = 2;

void ShowMessage(HWND owner, const char* text)
{
    MessageBoxA(owner, text, kAppName, MB_OK | MB_ICONEXCLAMATION);
}

std::string LoadText(UINT id)
{
    char text[256] = {};
    LoadStringA(Instance(), id, text, sizeof text);
    return text;
}

// The wizard's registered command line: a string value only, ended within what was read.
bool ReadWizardCommandLine(std::string* text)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kWizardKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    // The first query asks only for type and size, so the buffer can be made to fit.
    bool ok = RegQueryValueExA(key, kWizardValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
    if (ok) {
        std::string value(size, '\0');
        // The value can change between the two queries, so type and size are checked again; one
        // that has grown fails the call.
        ok = RegQueryValueExA(key, kWizardValue, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size)
                == ERROR_SUCCESS
            && type == REG_SZ && size <= value.size();
        if (ok) {
            // Registry strings need not end in a zero. Without one, find gives npos and the whole
            // value is taken.
            value.resize(size);
            *text = value.substr(0, value.find('\0'));
        }
    }
    RegCloseKey(key);
    return ok;
}

} // namespace

CTxtMenu::CTxtMenu()
{
    ObjectCreated();
}

CTxtMenu::~CTxtMenu()
{
    ObjectDestroyed();
}

STDMETHODIMP CTxtMenu::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // Each interface has its own base within the object, so the casts matter: the pointer must be
    // the one for the interface asked for.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IContextMenu))
        *object = static_cast<IContextMenu*>(this);
    else if (IsEqualIID(iid, IID_IShellExtInit))
        *object = static_cast<IShellExtInit*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CTxtMenu::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refs));
}

STDMETHODIMP_(ULONG) CTxtMenu::Release()
{
    // The count is kept in a local because m_refs is gone once the object has deleted itself.
    LONG left = InterlockedDecrement(&m_refs);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CTxtMenu::Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY)
{
    if (!data)
        return E_FAIL;
    FORMATETC format {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium {};
    if (FAILED(data->GetData(&format, &medium)))
        return E_FAIL;
    HRESULT result = E_FAIL;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        auto drop = static_cast<HDROP>(medium.hGlobal);
        // Index 0xFFFFFFFF asks for the number of files. Exactly one must be selected, and its
        // path must be copied before the medium that owns the drop data is released.
        if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 1
            && DragQueryFileA(drop, 0, m_szPath, sizeof m_szPath) != 0)
            result = S_OK;
    }
    ReleaseStgMedium(&medium);
    return result;
}

STDMETHODIMP CTxtMenu::QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT, UINT)
{
    try {
        // For anything but a CD-ROM drive the menu is left alone and zero items are reported.
        if (GetDriveTypeA(m_szPath) != DRIVE_CDROM)
            return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0);
        UINT used = 1;
        InsertMenuA(menu, index, MF_BYPOSITION | MF_STRING, firstId, LoadText(IDS_SELECT_SESSION).c_str());
        std::string registered;
        if (ReadWizardCommandLine(&registered)) {
            InsertMenuA(menu, index + 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
            InsertMenuA(
                menu, index + 2, MF_BYPOSITION | MF_STRING, firstId + 1, LoadText(IDS_CREATE_DUPLICATE).c_str());
            // Built now and kept in the object, since InvokeCommand gets only the item's offset.
            m_strWizardCmd = WizardCommand(registered, m_szPath);
            used = 2;
        }
        // The code part must be the highest offset used plus one: 1 with the chooser alone, 2 with
        // the wizard. The separator has no command and does not count.
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, used);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTxtMenu::InvokeCommand(CMINVOKECOMMANDINFO* info)
{
    if (!info)
        return E_INVALIDARG;
    // lpVerb is either a small offset or a pointer to a verb's name. A nonzero high word is taken
    // as a name, and these items have none.
    if (HIWORD(reinterpret_cast<UINT_PTR>(info->lpVerb)) != 0) {
        ShowMessage(info->hwnd, "E_FAIL");
        return E_FAIL;
    }
    const UINT offset = LOWORD(reinterpret_cast<UINT_PTR>(info->lpVerb));
    if (offset > kLastOffset) {
        ShowMessage(info->hwnd, "Invalid Arg");
        return E_INVALIDARG;
    }
    try {
        if (offset == kSelectSessionOffset)
            return StartChooser();
        // The command stays empty when no wizard was found, and then nothing starts. With a null
        // program, the command line itself names what to run.
        if (offset == kDuplicateOffset && !m_strWizardCmd.empty())
            return StartCommand(nullptr, m_strWizardCmd);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTxtMenu::GetCommandString(UINT_PTR, UINT type, UINT*, CHAR* name, UINT size)
{
    // No help text and no verb for either item: an empty string of the kind asked for.
    if (name && size) {
        if (type & GCS_UNICODE)
            reinterpret_cast<WCHAR*>(name)[0] = L'\0';
        else
            name[0] = '\0';
    }
    return S_OK;
}

// The chooser beside this DLL, named in full as the program to run: a folder with a blank in its
// name must not start some other program. The drive root goes unquoted.
HRESULT CTxtMenu::StartChooser() const
{
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(Instance(), module, sizeof module);
    // Zero is a failure and the full buffer size a cut-off path; either would lead to the wrong
    // folder.
    if (n == 0 || n >= sizeof module)
        return E_FAIL;
    std::string program(module, n);
    const auto slash = program.find_last_of('\\');
    if (slash == std::string::npos)
        return E_FAIL;
    // Keeps the backslash: C:\Tools\menu.dll gives C:\Tools\sesspick32.exe.
    program = program.substr(0, slash + 1) + kChooserProgram;
    return StartCommand(program.c_str(), "\"" + program + "\" " + m_szPath);
}

} // namespace shellverb
