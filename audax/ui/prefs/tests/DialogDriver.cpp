/*
 * Runs a modal window on the calling thread while a second thread finds it by title and uses it,
 * and supplies the clicks, pictures and text waits for that second thread. DriveModal joins the
 * thread before it returns, so locals captured by reference outlive both sides.
 */
#include "DialogDriver.h"

#include <gtest/gtest.h>
#include <testkit/WindowDriver.h>

#include <thread>

namespace prefs_test {

void DriveModal(const std::string& title, const std::function<void()>& show, const std::function<void(HWND)>& user)
{
    std::thread person([&] {
        const HWND window = testkit::FindTopWindow(GetCurrentProcessId(), title);
        if (!window) {
            ADD_FAILURE() << "no window titled " << title;
            return;
        }
        user(window);
        // A window the person could not close fails the test instead of hanging it.
        if (!testkit::WaitFor([&] { return !IsWindow(window); }, testkit::Millis(15000))) {
            ADD_FAILURE() << "the window titled " << title << " stayed open";
            // Posted rather than sent, so this thread does not block on a window that has stopped
            // answering.
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            testkit::WaitFor([&] { return !IsWindow(window); }, testkit::Millis(5000));
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
    });
    show();
    person.join();
}

void Shoot(HWND window, const std::string& name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(200);
    testkit::Screenshot(testkit::TestFolder() + "\\" + name + ".png");
}

void ClickSpin(HWND spin, bool up)
{
    RECT box {};
    GetClientRect(spin, &box);
    // The two arrows lie one above the other, so a height of 20 pixels gives y 5 for up and 15 for
    // down.
    const POINT at {box.right / 2, up ? box.bottom / 4 : box.bottom * 3 / 4};
    const LPARAM where = MAKELPARAM(at.x, at.y);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageA(spin, WM_LBUTTONUP, 0, where);
}

bool WaitForText(HWND parent, int control, const std::string& text)
{
    return testkit::WaitFor([&] { return testkit::ControlText(parent, control) == text; }, testkit::Millis(10000));
}

} // namespace prefs_test
