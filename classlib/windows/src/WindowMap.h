#pragma once
// The map from window handle to object, shared by every thread of the process, and the creation hook
// that joins a window to its object before the window's first message.
#include <classlib/CWnd.h>

namespace classlib {

void MapWindow(HWND hWnd, CWnd* pWnd);
void UnmapWindow(HWND hWnd);
CWnd* MappedWindow(HWND hWnd);

// While it lives, the next window that this thread creates is subclassed into pWnd.
class CreationHook {
public:
    explicit CreationHook(CWnd* pWnd);
    ~CreationHook();
    CreationHook(const CreationHook&) = delete;
    CreationHook& operator=(const CreationHook&) = delete;
};

// Shows an exception that left a handler, and frees it.
void ReportHandlerException();

} // namespace classlib
