#include "CBusyMessageFilter.h"

BOOL CBusyMessageFilter::OnMessagePending(const MSG* pMsg)
{
    MSG msg = *pMsg;
    BOOL result = !IsSignificantMessage(&msg);
    bool dispatch = false;
    switch (msg.message) {
    case WM_ACTIVATE:
    case WM_PAINT:
    case WM_ACTIVATEAPP:
    case WM_MOUSEACTIVATE:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        dispatch = true;
        break;
    case WM_SYSCOMMAND: {
        const UINT command = UINT(msg.wParam & 0xFFF0);
        dispatch = command == SC_NEXTWINDOW || command == SC_PREVWINDOW || command == SC_TASKLIST;
        break;
    }
    case WM_TIMER:
        result = TRUE;
        break;
    default:
        break;
    }
    if (dispatch) {
        ::DispatchMessageA(&msg);
        result = TRUE;
    }
    if (result) {
        MSG removed;
        ::PeekMessageA(&removed, msg.hwnd, msg.message, msg.message, PM_REMOVE | PM_NOYIELD);
    }
    return result;
}
