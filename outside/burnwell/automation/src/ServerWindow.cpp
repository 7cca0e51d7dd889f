/*
 * Keeps the server's single top-level window and the list box that fills it. CreateServerWindow
 * sets the shared handle g_window; showing and adding events return early while it is null, so
 * they do nothing before creation or after destruction. Closing the window only hides it, so the
 * handle and the list's lines survive until DestroyServerWindow.
 */
#include "ServerWindow.h"

namespace burnwell {

namespace {

constexpr int kListId = 100;
HWND g_window = nullptr;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // The first size message can arrive while the window is still being created, before the
        // list exists; GetDlgItem then gives null and nothing is moved.
        MoveWindow(GetDlgItem(hwnd, kListId), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_CLOSE:
        // The clients decide when Burnwell ends; closing the window only hides it.
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

bool CreateServerWindow(HINSTANCE instance)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "BurnwellServerWindow";
    RegisterClassA(&wc);
    g_window = CreateWindowA(wc.lpszClassName, "Burnwell", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 720, 300,
        nullptr, nullptr, instance, nullptr);
    if (!g_window)
        return false;
    CreateWindowA("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0, 0, 0, g_window,
        reinterpret_cast<HMENU>(kListId), instance, nullptr);
    RECT client;
    GetClientRect(g_window, &client);
    // The list was made 0 by 0 after its parent had its size, so it must be fitted once here;
    // WM_SIZE handles later changes.
    MoveWindow(GetDlgItem(g_window, kListId), 0, 0, client.right, client.bottom, FALSE);
    return true;
}

void DestroyServerWindow()
{
    if (g_window)
        DestroyWindow(g_window);
    g_window = nullptr;
}

HWND ServerWindowHandle()
{
    return g_window;
}

void ShowServerWindow(bool show)
{
    if (!g_window)
        return;
    ShowWindow(g_window, show ? SW_SHOW : SW_HIDE);
    if (show)
        SetForegroundWindow(g_window);
}

void AddServerEvent(const std::string& text)
{
    if (!g_window)
        return;
    std::string line;
    // A list row is one line: each CR or LF becomes a blank, so a CR LF pair leaves two.
    for (char c : text)
        line += (c == '\r' || c == '\n') ? ' ' : c;
    SendDlgItemMessageA(g_window, kListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

} // namespace burnwell
