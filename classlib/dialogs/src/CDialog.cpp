/*
 * Turns a dialog template into a window bound to its object and runs it, modal or modeless. Both
 * routes look the template up with FindTemplate and build it in CreateFromTemplate, and the dialog
 * manager then calls back through DialogDispatch to reach OnInitDialog. DoModal adds the owner's
 * disabling, the loop and the teardown around this. OnOK and OnCancel end in EndDialog, which
 * shares m_bContinueModal and m_nModalResult with the loop.
 */
#include <classlib/CDialog.h>
#include <classlib/CWinThread.h>
#include <classlib/PaletteSafeColour.h>
#include <classlib/ResourceChain.h>

#include "ModalLoop.h"

#include "ResourceChainInternal.h"

#include "../../windows/src/WindowMap.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_CTLCOLORSTATIC, OnStaticColour)
END_MESSAGE_MAP()

LRESULT CDialog::OnStaticColour(WPARAM wParam, LPARAM lParam)
{
    return PaletteSafeStaticColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
}

// The dialog manager's procedure: everything but WM_INITDIALOG has already passed the one window
// procedure, which subclassed the dialog when it was created.
struct DialogDispatch {
    static INT_PTR CALLBACK Proc(HWND hWnd, UINT message, WPARAM, LPARAM)
    {
        if (message != WM_INITDIALOG)
            return FALSE;
        // The object must already be attached to the handle when WM_INITDIALOG arrives; without
        // one, TRUE leaves the focus to the dialog manager.
        auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
        if (!pDlg)
            return TRUE;
        // An exception must not travel through the system's frames that called this procedure, so
        // it is reported here and the dialog stays up.
        try {
            return pDlg->OnInitDialog();
        } catch (...) {
            classlib::ReportHandlerException();
            return TRUE;
        }
    }
};

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate)
    , m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate))
    , m_pParentWnd(pParentWnd)
{
}

// Only the pointer is kept, so the name must live until the template has been looked up.
CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName)
    , m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog() = default;

LPCDLGTEMPLATE CDialog::FindTemplate(HINSTANCE& hInstance) const
{
    // A template in memory wins over the name and belongs to no module, so the program's own
    // instance serves for it.
    if (m_lpDialogTemplate) {
        hInstance = GetModuleHandleA(nullptr);
        return m_lpDialogTemplate;
    }
    const classlib::ChainResource resource = classlib::LoadFromChain(m_lpszTemplateName, RT_DIALOG);
    hInstance = resource.module;
    return reinterpret_cast<LPCDLGTEMPLATE>(resource.bytes);
}

BOOL CDialog::CreateFromTemplate(LPCDLGTEMPLATE lpTemplate, HINSTANCE hInstance, CWnd* pParentWnd)
{
    if (m_hWnd || !lpTemplate)
        return FALSE;
    HWND hWnd = nullptr;
    {
        classlib::CreationHook hook(this);
        hWnd = CreateDialogIndirectParamA(
            hInstance, lpTemplate, pParentWnd ? pParentWnd->m_hWnd : nullptr, &DialogDispatch::Proc, 0);
    }
    if (!hWnd) {
        // Creation can fail after the object was attached; parting it leaves m_hWnd empty, so that
        // a later attempt is not refused by the test above.
        if (m_hWnd)
            UnsubclassWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    HINSTANCE instance = nullptr;
    const LPCDLGTEMPLATE found = FindTemplate(instance);
    return CreateFromTemplate(found, instance, pParentWnd);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    // The template is not copied: its memory must stay valid until DoModal has created the window.
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE instance = nullptr;
    const LPCDLGTEMPLATE found = FindTemplate(instance);
    if (!found)
        return -1;
    // The owner is a top-level window of this thread: the parent's, else the active one.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    // An owner that was already disabled, say by an outer modal dialog, is neither disabled nor
    // enabled here.
    const bool enableOwner = owner && ::IsWindowEnabled(owner);

    // Set before creation, since OnInitDialog may already call EndDialog; its result then stands
    // and the window is not shown.
    m_bContinueModal = TRUE;
    m_nModalResult = -1;
    CWnd* ownerWnd = owner ? CWnd::FromHandle(owner) : nullptr;
    if (!CreateFromTemplate(found, instance, ownerWnd)) {
        m_bContinueModal = FALSE;
        return -1;
    }
    if (enableOwner)
        ::EnableWindow(owner, FALSE);
    if (m_bContinueModal)
        ShowWindow(SW_SHOWNORMAL);
    RunModalLoop();
    // The owner is enabled before the dialog goes, so that activation returns to it.
    if (enableOwner)
        ::EnableWindow(owner, TRUE);
    // The handle is empty here when the window was destroyed during the loop.
    if (m_hWnd) {
        if (owner && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(owner);
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        DestroyWindow();
    }
    return m_nModalResult;
}

int CDialog::RunModalLoop()
{
    classlib::RunModalLoop(*this, m_bContinueModal);
    // Stays -1 when the loop finished without EndDialog.
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bContinueModal = FALSE;
    // Wakes the loop, which may be waiting in GetMessage when the dialog was ended from outside.
    if (m_hWnd)
        PostMessage(WM_NULL);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // TRUE means the message was already translated and dispatched, so the caller must not
    // dispatch it again.
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::MapDialogRect(LPRECT lpRect) const
{
    ::MapDialogRect(m_hWnd, lpRect);
}
