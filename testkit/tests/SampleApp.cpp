// A small window for the window driver's own tests: an edit box, a button that copies the edit's
// text into the title, a drag that reports its ends in the title, and a command that asks a
// question and exits with the answer.
#include <windows.h>

#include <string>

namespace {

// WindowDriverTest addresses these controls and the command by bare number (100, 101 and 201), so
// a change here has to be made there too.
constexpr int kEdit = 100;
constexpr int kCopy = 101;
constexpr int kAsk = 201;
// Holds the press point in client coordinates from WM_LBUTTONDOWN until WM_LBUTTONUP, since the
// two arrive as separate messages.
POINT g_down {};

LRESULT CALLBACK SampleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, window,
            reinterpret_cast<HMENU>(kEdit), nullptr, nullptr);
        CreateWindowA("BUTTON", "&Copy", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 220, 10, 80, 24, window,
            reinterpret_cast<HMENU>(kCopy), nullptr, nullptr);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kCopy) {
            char text[256];
            // The size includes the terminating null, so at most 255 characters of the edit's text
            // reach the title.
            GetDlgItemTextA(window, kEdit, text, sizeof text);
            SetWindowTextA(window, (std::string("Copied: ") + text).c_str());
        } else if (LOWORD(wParam) == kAsk) {
            // MessageBoxA runs its own message loop and returns only once the box is answered. The
            // button's id then becomes the exit code: No gives IDNO, which is 7.
            int answer = MessageBoxA(window, "Keep the changes?", "Sample", MB_YESNOCANCEL | MB_ICONQUESTION);
            PostQuitMessage(answer);
        }
        return 0;
    case WM_LBUTTONDOWN:
        // The casts to short keep the sign of each 16-bit coordinate: 0xFFFF becomes -1, not
        // 65535.
        g_down = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        return 0;
    case WM_LBUTTONUP: {
        std::string title = "Drag " + std::to_string(g_down.x) + "," + std::to_string(g_down.y) + "-"
            + std::to_string(static_cast<short>(LOWORD(lParam))) + ","
            + std::to_string(static_cast<short>(HIWORD(lParam)));
        SetWindowTextA(window, title.c_str());
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    WNDCLASSA cls {};
    cls.lpfnWndProc = SampleProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour used as a class brush has to be passed as its index plus one.
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = "TestkitSample";
    RegisterClassA(&cls);
    HWND window = CreateWindowA(
        "TestkitSample", "Testkit Sample", WS_OVERLAPPEDWINDOW, 50, 50, 400, 200, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);
    MSG msg;
    // GetMessageA returns 0 for WM_QUIT and -1 on an error, so comparing with > 0 ends the loop in
    // both cases.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
