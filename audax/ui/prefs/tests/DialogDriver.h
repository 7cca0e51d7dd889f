#pragma once
// Runs a modal window on the test's thread while a second thread uses it as a person would, and
// keeps a screenshot of it for a person to look at.
#include <windows.h>

#include <functional>
#include <string>

namespace prefs_test {

// Calls `show` (which runs a modal window) while `user` drives the window titled `title` from
// another thread. The user's thread gets the window, or fails the test when it never appears.
void DriveModal(const std::string& title, const std::function<void()>& show, const std::function<void(HWND)>& user);
// Redraws the window and saves the screen under the test folder as `name`.png.
void Shoot(HWND window, const std::string& name);
// Clicks the up (or down) arrow of an up-down control once.
void ClickSpin(HWND spin, bool up);
// Waits until the control's text equals `text`; false when it never does.
bool WaitForText(HWND parent, int control, const std::string& text);

} // namespace prefs_test
