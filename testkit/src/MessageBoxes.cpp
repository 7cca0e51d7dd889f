/*
 * Answers the message boxes of its own process from a background thread and records what they
 * said. A pass of AnswerBoxes gathers the visible dialogs, reads the child controls of the new
 * ones and posts a click for the first button found. m_lock guards the records, because Seen may
 * run on another thread while the watcher adds to them, and m_stop ends the loop.
 */
#include "testkit/MessageBoxes.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <future>

namespace testkit {
namespace {

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window)
{
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct Found {
    std::vector<HWND> boxes;
};

// #32770 is the system's window class for dialogs. Returning TRUE keeps the enumeration going, so
// one pass can gather several boxes.
BOOL CALLBACK CollectBox(HWND window, LPARAM param)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && ClassOf(window) == "#32770")
        reinterpret_cast<Found*>(param)->boxes.push_back(window);
    return TRUE;
}

struct Parts {
    std::string text;
    HWND button = nullptr;
};

// Joins the non-empty static texts with newlines and keeps the first button in enumeration order;
// later buttons do not replace it.
BOOL CALLBACK CollectPart(HWND child, LPARAM param)
{
    auto* parts = reinterpret_cast<Parts*>(param);
    std::string kind = ClassOf(child);
    if (kind == "Static" && !(GetWindowLongA(child, GWL_STYLE) & SS_ICON)) {
        std::string text = TextOf(child);
        if (!text.empty())
            parts->text += parts->text.empty() ? text : "\n" + text;
    } else if (kind == "Button" && !parts->button) {
        parts->button = child;
    }
    return TRUE;
}

} // namespace

// The thread is running, and has made its first window calls, before the constructor returns: a
// thread that is still starting waits for the loader, which a box shown while a library loads holds.
MessageBoxWatcher::MessageBoxWatcher()
{
    std::promise<void> started;
    auto ready = started.get_future();
    m_thread = std::thread([this, &started] {
        AnswerBoxes();
        started.set_value();
        Watch();
    });
    ready.wait();
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    m_stop = true;
    m_thread.join();
}

std::vector<SeenBox> MessageBoxWatcher::Seen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_seen;
}

void MessageBoxWatcher::Watch()
{
    while (!m_stop) {
        AnswerBoxes();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void MessageBoxWatcher::AnswerBoxes()
{
    Found found;
    EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&found));
    for (HWND box : found.boxes) {
        std::lock_guard<std::mutex> guard(m_lock);
        // The click is only posted, so a box may still be visible on the next pass; its remembered
        // handle keeps it from being recorded and clicked twice.
        if (std::find(m_answered.begin(), m_answered.end(), box) != m_answered.end())
            continue;
        Parts parts;
        EnumChildWindows(box, CollectPart, reinterpret_cast<LPARAM>(&parts));
        // A box skipped here is not added to m_answered, so the next pass looks at it again.
        if (!parts.button)
            continue; // not built yet
        m_seen.push_back({TextOf(box), parts.text});
        m_answered.push_back(box);
        // This is the notification a real click sends to the dialog; posting it spares the watcher
        // from waiting, with m_lock held, until the dialog has handled it.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(parts.button), BN_CLICKED),
            reinterpret_cast<LPARAM>(parts.button));
    }
}

} // namespace testkit
