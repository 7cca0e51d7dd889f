#pragma once
// Answers the message boxes of the test's own process. Message boxes block the thread that shows
// them, so a watcher thread reads each one (caption and text) and presses its first button. Windows
// build only.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

struct SeenBox {
    std::string caption;
    std::string text;
};

class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    // The boxes answered so far, in the order they appeared.
    std::vector<SeenBox> Seen() const;

private:
    void Watch();
    void AnswerBoxes();

    std::atomic<bool> m_stop {false};
    mutable std::mutex m_lock;
    std::vector<SeenBox> m_seen;
    std::vector<void*> m_answered;
    std::thread m_thread;
};

} // namespace testkit
