// The plug-in's entry and its factories. The DLL joins the class library's resource chain when it
// loads, so that its own strings and dialog and the host's strings are all found by id.
#include "plugin/JolietFileSys.h"

#include <volbuild/Pass1Dialogs.h>

#include <classlib/ResourceChain.h>

#include <windows.h>

namespace {
AFX_EXTENSION_MODULE g_extension;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_extension, instance))
            return FALSE;
        new CDynLinkLibrary(g_extension);
    } else if (reason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_extension);
    }
    return TRUE;
}

// No exception may leave a factory: the host is not ours.
extern "C" __declspec(dllexport) IsoFileSys* InitializeDefaultFileSystem()
{
    try {
        return new JolietFileSys;
    } catch (...) {
        return nullptr;
    }
}

extern "C" __declspec(dllexport) IsoFileSys* InitializeFileSystem(Database* db, void** containerSlot, WORD a, int b)
{
    try {
        return new JolietFileSys(db, containerSlot, a, b);
    } catch (...) {
        return nullptr;
    }
}

extern "C" __declspec(dllexport) CFileSystemProperties* InitializePropertyContainer()
{
    try {
        auto* container = new JolietPropertyContainer;
        container->GetDefaultSettings();
        return container;
    } catch (...) {
        return nullptr;
    }
}

// The two questions of the first pass, made without a parent.
extern "C" __declspec(dllexport) CDialog* NewPass1MissingPrompt()
{
    return new CPass1MissingPrompt;
}

extern "C" __declspec(dllexport) CDialog* NewPass1Validation()
{
    return new CPass1Validation;
}
