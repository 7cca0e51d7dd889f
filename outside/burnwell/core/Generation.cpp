/*
 * Generation runs on a second thread while the calling thread loops: it answers the worker's
 * request event, passes on changed progress and offers the worker's visible dialogs to the
 * observer. Job takes the arguments to the thread and brings its result back; it lives on the
 * caller's stack, which holds because the loop ends when the thread does.
 */
#include "Generation.h"

#include <volbuild/FileSystem.h>

#include <windows.h>

#include <vector>

namespace {

struct Job {
    IsoFileSys* fs;
    CVur* worker;
    CString area;
    int result = -1;
};

DWORD WINAPI GenerateOnWorker(LPVOID p)
{
    Job& job = *static_cast<Job*>(p);
    // No exception may end the thread's entry.
    try {
        job.result = job.fs->GenerateFileSystem(job.worker, 0, job.area);
    } catch (...) {
        job.result = ISO_INVALID_FSYS;
    }
    return 0;
}

struct Found {
    std::vector<HWND> dialogs;
};

// "#32770" is the class Windows gives its standard dialogs, message boxes included, so the
// thread's other windows are passed over.
BOOL CALLBACK CollectDialog(HWND window, LPARAM p)
{
    char cls[32] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (IsWindowVisible(window) && strcmp(cls, "#32770") == 0)
        reinterpret_cast<Found*>(p)->dialogs.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectText(HWND child, LPARAM p)
{
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (_stricmp(cls, "Static") != 0)
        return TRUE;
    char text[1024] = {};
    GetWindowTextA(child, text, sizeof text);
    std::string& out = *reinterpret_cast<std::string*>(p);
    if (text[0]) {
        if (!out.empty())
            out += ' ';
        out += text;
    }
    return TRUE;
}

} // namespace

std::string DialogText(void* window)
{
    std::string text;
    EnumChildWindows(HWND(window), CollectText, reinterpret_cast<LPARAM>(&text));
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    // Runs of spaces shrink to one here: "disk\r\nfull" holds two spaces by now and comes out as
    // "disk full".
    std::string tidy;
    for (char c : text)
        if (!(c == ' ' && !tidy.empty() && tidy.back() == ' '))
            tidy += c;
    return tidy;
}

int RunGeneration(IsoFileSys& fs, CVur& worker, const std::string& areaPath, const GenerationObserver& observer)
{
    Job job {&fs, &worker, CString(std::string_view(areaPath))};
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, GenerateOnWorker, &job, CREATE_SUSPENDED, &threadId);
    if (!thread)
        return ISO_INVALID_FSYS;
    // The thread is created suspended so that this handle is in place before the worker runs.
    worker.workerThread = thread;
    ResumeThread(thread);
    int lastPercent = -1;
    std::string lastStatus;
    for (;;) {
        // The lowest signalled index wins, so an ended thread closes the loop even with a request
        // pending. The 50 ms limit keeps progress and dialogs polled when neither handle is
        // signalled.
        HANDLE waits[2] = {thread, worker.requestEvent};
        const DWORD w = WaitForMultipleObjects(2, waits, FALSE, 50);
        if (w == WAIT_OBJECT_0)
            break;
        if (w == WAIT_OBJECT_0 + 1)
            SetEvent(worker.answerEvent);
        DWORD p[3];
        worker.GetProgress(p);
        const std::string status = worker.GetStatusText().Str();
        if (observer.progress && (int(p[2]) != lastPercent || status != lastStatus)) {
            lastPercent = int(p[2]);
            lastStatus = status;
            observer.progress(lastPercent, status);
        }
        if (observer.dialog) {
            Found found;
            EnumThreadWindows(threadId, CollectDialog, reinterpret_cast<LPARAM>(&found));
            for (HWND d : found.dialogs) {
                // Posted rather than sent, so this thread does not wait for the dialog's thread.
                if (const int button = observer.dialog(DialogText(d)))
                    PostMessageA(d, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
            }
        }
    }
    CloseHandle(thread);
    worker.workerThread = nullptr;
    // The percentage may have moved between the last poll and the thread's end.
    DWORD p[3];
    worker.GetProgress(p);
    if (observer.progress && int(p[2]) != lastPercent)
        observer.progress(int(p[2]), worker.GetStatusText().Str());
    return job.result;
}
