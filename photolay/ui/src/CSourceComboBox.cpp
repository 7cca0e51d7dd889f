#include "ui/CSourceComboBox.h"

#include <classlib/CWinApp.h>

#include <vector>

BOOL CSourceComboBox::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        CWnd* main = AfxGetApp()->m_pMainWnd;
        if (main && (pMsg->wParam == VK_TAB || pMsg->wParam == VK_RETURN))
            main->PostMessage(UM_COMBOKEY, 2, 0);
        else if (main && pMsg->wParam == VK_ESCAPE)
            main->PostMessage(UM_COMBOKEY, 1, 0);
    }
    // The key is then handled as usual.
    return CComboBox::PreTranslateMessage(pMsg);
}

int CSourceComboBox::AddString(const CString& text, DWORD_PTR data)
{
    const int index = CComboBox::AddString(text);
    if (index < 0)
        return -1;
    SendMessage(CB_SETITEMDATA, WPARAM(index), LPARAM(data));
    return index;
}

DWORD_PTR CSourceComboBox::GetItemData(int index) const
{
    const LRESULT data = SendMessage(CB_GETITEMDATA, WPARAM(index));
    return data == CB_ERR ? 0 : DWORD_PTR(data);
}

CString CSourceComboBox::GetText(int index) const
{
    const int length = int(SendMessage(CB_GETLBTEXTLEN, WPARAM(index)));
    if (length <= 0)
        return CString();
    std::vector<char> text(std::size_t(length) + 1);
    SendMessage(CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    return CString(text.data());
}

void CSourceComboBox::Show(BOOL show)
{
    if (m_hWnd)
        ShowWindow(show ? SW_SHOW : SW_HIDE);
}
