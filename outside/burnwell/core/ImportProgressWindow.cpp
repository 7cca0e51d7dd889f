/*
 * Answers both import messages with the cancel flag, which the Cancel button sets and nothing here
 * clears, so once it is set each later answer is nonzero. The static text and the button are plain
 * child windows, and the button's IDCANCEL reaches OnCancel through the message map.
 */
#include "ImportProgressWindow.h"

BEGIN_MESSAGE_MAP(ImportProgressWindow, CWnd)
ON_MESSAGE(ImportProgressWindow::kStatus, OnStatus)
ON_MESSAGE(ImportProgressWindow::kStart, OnStart)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

BOOL ImportProgressWindow::CreateProgress(BOOL visible)
{
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | (visible ? WS_VISIBLE : 0);
    if (!CreateEx(
            0, nullptr, "Reading the Earlier Session", style, CW_USEDEFAULT, CW_USEDEFAULT, 420, 130, nullptr, nullptr))
        return FALSE;
    HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    m_text = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS, 12, 12, 390,
        20, m_hWnd, HMENU(INT_PTR(kTextId)), nullptr, nullptr);
    HWND cancel = CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 316, 50,
        86, 26, m_hWnd, HMENU(INT_PTR(IDCANCEL)), nullptr, nullptr);
    // Either control may have failed to create; the window still works without it, and OnStatus
    // tests m_text for the same reason.
    for (HWND h : {m_text, cancel})
        if (h)
            ::SendMessageA(h, WM_SETFONT, WPARAM(font), 0);
    return TRUE;
}

LRESULT ImportProgressWindow::OnStatus(WPARAM, LPARAM text)
{
    ++m_statusCount;
    // A null text counts as an empty line.
    m_last = text ? reinterpret_cast<LPCSTR>(text) : "";
    if (m_text)
        ::SetWindowTextA(m_text, m_last);
    return m_cancelled;
}

LRESULT ImportProgressWindow::OnStart(WPARAM, LPARAM)
{
    return m_cancelled;
}

void ImportProgressWindow::OnCancel()
{
    m_cancelled = TRUE;
}
