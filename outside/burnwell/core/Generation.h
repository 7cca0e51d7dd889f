#pragma once
// Runs a file system's generation on a worker thread, as Burnwell does: the calling thread answers
// the worker's handshakes, follows its progress and, when nobody is there to answer them, answers
// the questions and messages the worker shows (their text is kept for the caller).
#include <burnwell/CVur.h>

#include <functional>
#include <string>

class IsoFileSys;

struct GenerationObserver {
    // Progress (0-100) and status as they change.
    std::function<void(int percent, const std::string& status)> progress;
    // A dialog of the worker thread: its text. Returns the button to press (IDOK, IDCANCEL, ...),
    // or 0 to leave it to the user.
    std::function<int(const std::string& text)> dialog;
};

// Generates into areaPath; the ISORETURN of the file system.
int RunGeneration(IsoFileSys& fs, CVur& worker, const std::string& areaPath, const GenerationObserver& observer);

// The text of a dialog window: its caption's body, the static texts inside it.
std::string DialogText(void* window);
