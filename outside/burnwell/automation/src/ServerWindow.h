#pragma once
// Burnwell's own window while the server runs: hidden until a client shows it, it lists what the
// server has told the user. Without a running server (objects made in a test's own process) there
// is no window and these calls do nothing.
#include <windows.h>

#include <string>

namespace burnwell {

// Made by the server's thread before it serves calls; false when it cannot be made.
bool CreateServerWindow(HINSTANCE instance);
void DestroyServerWindow();
HWND ServerWindowHandle();
void ShowServerWindow(bool show);
void AddServerEvent(const std::string& text);

} // namespace burnwell
