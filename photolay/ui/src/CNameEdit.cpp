#include "ui/CNameEdit.h"

#include "ui/CDiderDoc.h"
#include "ui/CDiderView.h"

#include <cstring>

CNameEdit::CNameEdit(const CString& text, int item)
    : m_strCommitted(text)
    , m_nItem(item)
{
}

BOOL CNameEdit::Commit()
{
    if (m_bDiscarded || !m_hWnd)
        return TRUE;
    CString text;
    GetWindowText(text);
    if (text == m_strCommitted)
        return TRUE;
    CWnd* parent = GetParent();
    auto* pane = dynamic_cast<CDiderView*>(parent);
    CDiderDoc* doc = pane ? pane->Document() : nullptr;
    if (!doc)
        return TRUE;
    m_bCommitting = TRUE;
    const BOOL renamed = doc->Layout().RenameImage(text, m_nItem - 1);
    m_bCommitting = FALSE;
    if (!renamed)
        return FALSE;
    m_strCommitted = text;
    SetWindowText(text);
    return TRUE;
}

void CNameEdit::ReturnToPane()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    m_bRefocusing = TRUE;
    parent->SendMessage(WM_USER + 3, WPARAM(m_nItem), LPARAM(m_nItem)); // select the item
    parent->SetFocus();
    m_bRefocusing = FALSE;
}

LRESULT CNameEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        // Keys that move on, and characters that a layout name can never hold.
        if (wParam == '\t' || wParam == '\r' || wParam == 27 || (wParam < 256 && std::strchr("*/:\\", int(wParam))))
            return 0;
        break;
    case WM_KEYDOWN:
        if (wParam == VK_TAB || wParam == VK_RETURN) {
            if (Commit())
                ReturnToPane();
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            SetWindowText(m_strCommitted);
            ReturnToPane();
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KILLFOCUS: {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if (!m_bCommitting && !m_bRefocusing && !m_bDiscarded && !Commit())
            if (CWnd* parent = GetParent())
                parent->PostMessage(UM_FOCUSEDIT, WPARAM(m_hWnd), 0);
        return result;
    }
    case UM_EDITUNDO:
        return CEdit::WindowProc(EM_UNDO, 0, 0);
    case UM_EDITCANUNDO:
        return CEdit::WindowProc(EM_CANUNDO, 0, 0);
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
