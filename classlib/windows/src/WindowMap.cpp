#include "WindowMap.h"

#include <classlib/Exceptions.h>
#include <classlib/MessageBox.h>

#include <exception>
#include <mutex>
#include <unordered_map>

namespace classlib {
namespace {

std::mutex g_lock;
std::unordered_map<HWND, CWnd*> g_windows;

thread_local CWnd* t_pending = nullptr;
thread_local HHOOK t_hook = nullptr;

LRESULT CALLBACK CreationHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_pending) {
        CWnd* pWnd = std::exchange(t_pending, nullptr);
        const HWND hWnd = reinterpret_cast<HWND>(wParam);
        pWnd->SubclassWindow(hWnd);
    }
    return CallNextHookEx(t_hook, code, wParam, lParam);
}

} // namespace

void MapWindow(HWND hWnd, CWnd* pWnd)
{
    std::lock_guard lock(g_lock);
    g_windows[hWnd] = pWnd;
}

void UnmapWindow(HWND hWnd)
{
    std::lock_guard lock(g_lock);
    g_windows.erase(hWnd);
}

CWnd* MappedWindow(HWND hWnd)
{
    std::lock_guard lock(g_lock);
    const auto found = g_windows.find(hWnd);
    return found == g_windows.end() ? nullptr : found->second;
}

CreationHook::CreationHook(CWnd* pWnd)
{
    t_pending = pWnd;
    if (!t_hook)
        t_hook = SetWindowsHookExA(WH_CBT, &CreationHookProc, nullptr, GetCurrentThreadId());
}

CreationHook::~CreationHook()
{
    t_pending = nullptr;
    if (t_hook)
        UnhookWindowsHookEx(std::exchange(t_hook, nullptr));
}

void ReportHandlerException()
{
    try {
        throw;
    } catch (CException* e) {
        char text[512] = {};
        if (!e->GetErrorMessage(text, sizeof text))
            lstrcpynA(text, "An unexpected error occurred.", sizeof text);
        e->Delete();
        AfxMessageBox(text, MB_ICONSTOP);
    } catch (const std::exception& e) {
        AfxMessageBox(e.what(), MB_ICONSTOP);
    } catch (...) {
        AfxMessageBox("An unexpected error occurred.", MB_ICONSTOP);
    }
}

} // namespace classlib
