#pragma once
// The chain of modules whose resources the class library searches: first the resource module of the
// process (the program, unless changed), then every library that joined, the latest first. A plug-in
// DLL joins from its DllMain so that its string table and the host's are both found by id:
//     static AFX_EXTENSION_MODULE extension;
//     case DLL_PROCESS_ATTACH: if (!AfxInitExtensionModule(extension, hInstance)) return FALSE;
//                              new CDynLinkLibrary(extension); break;
//     case DLL_PROCESS_DETACH: AfxTermExtensionModule(extension); break;
#include <classlib/CObject.h>

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HMODULE hModule = nullptr;
    HMODULE hResource = nullptr;
};

CLASSLIB_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Takes the module's libraries out of the chain and deletes them.
CLASSLIB_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// One module in the chain, from construction to destruction. Made with new; AfxTermExtensionModule
// deletes it.
class CLASSLIB_API CDynLinkLibrary : public CObject {
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    ~CDynLinkLibrary() override;

    HMODULE m_hModule;
    HMODULE m_hResource;
};

// The program's module, unless an application object names another.
CLASSLIB_API HINSTANCE AfxGetInstanceHandle();
// The first module searched for resources: the program's, unless set.
CLASSLIB_API HINSTANCE AfxGetResourceHandle();
// The first module of the chain that holds the resource, or null.
CLASSLIB_API HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
