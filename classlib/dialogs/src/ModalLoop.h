#pragma once
// The message loop of a modal dialog or property sheet.
#include <classlib/CWinThread.h>
#include <classlib/CWnd.h>

namespace classlib {

// Dispatches this thread's messages, each offered to AfxPreTranslateMessage first, while
// continueModal stays set and the window exists. A WM_QUIT belongs to the outer loop: it is posted
// again for it and ends this one. continueModal is clear on return.
inline void RunModalLoop(const CWnd& window, BOOL& continueModal)
{
    MSG msg;
    while (continueModal && window.m_hWnd) {
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    continueModal = FALSE;
}

} // namespace classlib
