/*
 * Looks up strings and other resources through a chain of modules: first the one
 * AfxGetResourceHandle answers, then the extension libraries, last joined first. A CDynLinkLibrary
 * joins in its constructor and leaves in its destructor. AfxInitExtensionModule must fill the
 * state before a library is made from it, because the constructor copies the handles. One
 * non-recursive mutex guards the chain, so code holding it must not call anything that locks it
 * again.
 */
#include <classlib/ResourceChain.h>

#include "ResourceChainInternal.h"

#include <algorithm>
#include <mutex>
#include <vector>
#include <windows.h>

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

namespace {

struct Chain {
    std::mutex lock;
    HINSTANCE resourceHandle = nullptr;
    std::vector<CDynLinkLibrary*> libraries; // in the order they joined
};

// Never destroyed: libraries may leave it while the process ends.
Chain& TheChain()
{
    static Chain* chain = new Chain;
    return *chain;
}

// A string table block holds 16 strings, each a WORD count of UTF-16 units and the units.
bool StringFromModule(HMODULE module, UINT nID, std::string& text)
{
    // Blocks are numbered from 1: string 100 lies in block 7 (100 >> 4 is 6, plus 1), behind 4
    // others (100 & 15).
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA((nID >> 4) + 1), RT_STRING);
    if (!found)
        return false;
    const HGLOBAL loaded = LoadResource(module, found);
    const auto* units = static_cast<const WORD*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD total = SizeofResource(module, found) / sizeof(WORD);
    if (!units)
        return false;
    DWORD at = 0;
    for (UINT skip = nID & 15; skip > 0; --skip) {
        if (at >= total)
            return false;
        // Steps over the count and its units; an empty slot is a lone 0 and takes one WORD.
        at += 1 + units[at];
    }
    // An empty slot counts as not found, so the search goes on to the next module. The last test
    // keeps the units inside the resource; at is below total by then, so the subtraction cannot
    // wrap.
    if (at >= total || units[at] == 0 || units[at] > total - at - 1)
        return false;
    const int count = units[at];
    const auto* wide = reinterpret_cast<const wchar_t*>(units + at + 1);
    // The first call only measures, the second fills the text. With an explicit count no
    // terminator is converted.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, count, nullptr, 0, nullptr, nullptr);
    text.assign(static_cast<size_t>(std::max(bytes, 0)), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, count, text.data(), bytes, nullptr, nullptr);
    return true;
}

} // namespace

namespace classlib {

// The modules of the chain in the order they are searched.
std::vector<HMODULE> ChainModules()
{
    // Called before the lock is taken, because AfxGetResourceHandle locks the same mutex.
    std::vector<HMODULE> modules {AfxGetResourceHandle()};
    Chain& c = TheChain();
    std::lock_guard<std::mutex> guard(c.lock);
    for (auto it = c.libraries.rbegin(); it != c.libraries.rend(); ++it)
        modules.push_back((*it)->m_hResource);
    return modules;
}

bool LoadStringFromChain(UINT nID, std::string& text)
{
    // Works on a copy of the chain, so the lock is not held during the search.
    for (HMODULE module : ChainModules()) {
        if (StringFromModule(module, nID, text))
            return true;
    }
    text.clear();
    return false;
}

} // namespace classlib

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule)
{
    if (!hModule)
        return FALSE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL)
{
    // Collected first and deleted after the lock is released: the destructor takes the same lock
    // and erases from the list being walked here.
    std::vector<CDynLinkLibrary*> leaving;
    {
        Chain& c = TheChain();
        std::lock_guard<std::mutex> guard(c.lock);
        for (CDynLinkLibrary* library : c.libraries) {
            // Matched by module, so every library made for this module leaves at once.
            if (library->m_hModule == state.hModule)
                leaving.push_back(library);
        }
    }
    for (CDynLinkLibrary* library : leaving)
        delete library;
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL)
    : m_hModule(state.hModule)
    , m_hResource(state.hResource)
{
    Chain& c = TheChain();
    std::lock_guard<std::mutex> guard(c.lock);
    c.libraries.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary()
{
    Chain& c = TheChain();
    std::lock_guard<std::mutex> guard(c.lock);
    c.libraries.erase(std::remove(c.libraries.begin(), c.libraries.end(), this), c.libraries.end());
}

HINSTANCE AfxGetInstanceHandle()
{
    const HINSTANCE app = classlib::ApplicationInstance();
    // Without an application instance, the module of the process's executable stands in.
    return app ? app : GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    Chain& c = TheChain();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.resourceHandle ? c.resourceHandle : AfxGetInstanceHandle();
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType)
{
    for (HMODULE module : classlib::ChainModules()) {
        if (FindResourceA(module, lpszName, lpszType))
            return module;
    }
    return nullptr;
}

namespace classlib {

ChainResource LoadFromChain(LPCSTR lpszName, LPCSTR lpszType)
{
    ChainResource resource;
    resource.module = AfxFindResourceHandle(lpszName, lpszType);
    const HRSRC found = resource.module ? FindResourceA(resource.module, lpszName, lpszType) : nullptr;
    const HGLOBAL loaded = found ? LoadResource(resource.module, found) : nullptr;
    resource.bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    // Null bytes therefore come with size 0, whichever step failed.
    resource.size = resource.bytes ? SizeofResource(resource.module, found) : 0;
    return resource;
}

} // namespace classlib
