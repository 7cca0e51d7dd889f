/*
 * Registers the document class in the registry and runs the process as its local COM server.
 * RunAutomationServer publishes the one static factory and pumps messages on the same thread.
 * Clients reach CreateInstance through that loop, and each call there makes a fresh document. The
 * registry functions stand apart from the loop: they write or delete the keys by which COM finds
 * this program and starts it.
 */
#include <burnwell/automation/AutomationServer.h>

#include "CallLog.h"
#include "Objects.h"
#include "ServerLifetime.h"
#include "ServerWindow.h"

#include <classlib/CWinApp.h>
#include <classlib/Win32Handles.h>

#include <ole2.h>
#include <shlwapi.h>

#include <algorithm>
#include <cctype>
#include <exception>

namespace burnwell {

const char kDocumentProgId[] = "Burnwell.Document.1";
const CLSID kDocumentClsid = {0xE3144FAA, 0x951E, 0x4F2A, {0xA6, 0x23, 0x09, 0xB4, 0xAF, 0xEE, 0xAD, 0x6A}};

namespace {

// Must spell the same GUID as kDocumentClsid: the registry is written from this text, while the
// running server registers the binary form.
const char kClsidText[] = "{E3144FAA-951E-4F2A-A623-09B4AFEEAD6A}";
const char kDescription[] = "Burnwell Document";
// A server that COM started but that no client reached within this time ends by itself.
constexpr UINT kFirstCallWaitMs = 60000;

class DocumentFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The factory lives as long as the server; COM's references only count.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        // COM expects the out pointer to be null after a failure, so it is cleared before the
        // first check that can return.
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        try {
            IDispatch* document = NewDocument();
            const HRESULT hr = document->QueryInterface(riid, ppv);
            // NewDocument hands over one reference and QueryInterface adds the client's. Dropping
            // the first leaves the client as sole owner, or destroys the document when riid is not
            // supported.
            document->Release();
            if (SUCCEEDED(hr))
                CallLog::Write("document created");
            return hr;
        } catch (...) {
            // No C++ exception may cross a COM boundary, so whatever was thrown becomes an HRESULT
            // here.
            return E_OUTOFMEMORY;
        }
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            ServerLifetime::Lock();
        else
            ServerLifetime::Unlock();
        return S_OK;
    }
};

DocumentFactory g_factory;

bool SetDefault(const std::string& key, const std::string& value)
{
    UniqueRegKey handle;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, handle.Put(), nullptr)
        != ERROR_SUCCESS)
        return false;
    // The null name selects the key's default value. REG_SZ data includes its terminating zero,
    // hence size() + 1.
    return RegSetValueExA(
               handle.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1))
        == ERROR_SUCCESS;
}

std::string ServerCommand()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string program = path;
    // A path with a blank needs quotes, or the command line would break at the blank: C:\My
    // Apps\b.exe is registered as "C:\My Apps\b.exe", while C:\b.exe stays bare.
    return program.find(' ') == std::string::npos ? program : "\"" + program + "\"";
}

} // namespace

// COM adds -Embedding to the registered command when it starts a local server; the comparison
// ignores case.
bool IsServerSwitch(const std::string& arg)
{
    std::string lower = arg;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower == "-embedding" || lower == "/embedding" || lower == "/automation" || lower == "-automation";
}

int RunAutomationServer(HINSTANCE instance)
{
    // Burnwell's profile (under Software\Veltrix\Burnwell), which the layout's recording reads.
    static CWinApp app("Burnwell");
    if (!app.m_pszRegistryKey)
        app.SetRegistryKey("Veltrix");
    if (FAILED(OleInitialize(nullptr)))
        return 1;
    // The thread id and the window are set up before the class is registered, because clients may
    // connect from that moment on.
    ServerLifetime::SetServerThread(GetCurrentThreadId());
    CreateServerWindow(instance);
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(kDocumentClsid, &g_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
        DestroyServerWindow();
        OleUninitialize();
        return 1;
    }
    CallLog::Write("server started");
    const UINT_PTR waitTimer = SetTimer(nullptr, 0, kFirstCallWaitMs, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // A timer without a window posts WM_TIMER with a null hwnd, which DispatchMessageA could
        // deliver to no window, so it is handled here. It would repeat, so it is killed at its
        // first tick; if anything holds the server by then, the loop goes on.
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == waitTimer) {
            KillTimer(nullptr, waitTimer);
            if (ServerLifetime::Count() == 0)
                break;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    CoRevokeClassObject(cookie);
    CallLog::Write("server ended");
    DestroyServerWindow();
    OleUninitialize();
    return 0;
}

bool RegisterAutomationServer(std::string* error)
{
    const std::string classKey = std::string("CLSID\\") + kClsidText;
    // The chain stops at the first write that fails, so LocalServer32, the command COM starts, is
    // written only once the other keys are in place.
    const bool ok = SetDefault(kDocumentProgId, kDescription)
        && SetDefault(std::string(kDocumentProgId) + "\\CLSID", kClsidText) && SetDefault(classKey, kDescription)
        && SetDefault(classKey + "\\ProgID", kDocumentProgId)
        && SetDefault(classKey + "\\LocalServer32", ServerCommand());
    if (!ok)
        *error = "Burnwell could not write its registration under HKEY_CLASSES_ROOT.";
    return ok;
}

void UnregisterAutomationServer()
{
    SHDeleteKeyA(HKEY_CLASSES_ROOT, kDocumentProgId);
    SHDeleteKeyA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kClsidText).c_str());
}

} // namespace burnwell
