/*
 * Lets the system run its Open or Save As dialog while an object of the library answers for it.
 * DoModal passes m_ofn, whose pointers lead into the object's own strings, and the system calls
 * back into AfxCommDlgProc. On WM_INITDIALOG the hook finds the object through lCustData and
 * subclasses the dialog's window; later messages find it by walking up the parent windows and
 * become virtual calls. OFN_EXPLORER decides whether those calls come from WM_NOTIFY or from
 * registered messages. When the system returns, DoModal parts the object from the window.
 */
#include <classlib/CFileDialog.h>
#include <classlib/CWinApp.h>
#include <classlib/ResourceChain.h>

#include "../../windows/src/WindowMap.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// The system's file name buffer: long enough for a path and, when several files may be chosen, a
// good number of names after it.
constexpr size_t kFileBuffer = 260;
constexpr size_t kMultipleFileBuffer = 32768;

// These numbers are assigned at run time, so Run compares them with if and not in a switch.
const UINT g_fileOk = RegisterWindowMessageA(FILEOKSTRINGA);
const UINT g_listChange = RegisterWindowMessageA(LBSELCHSTRINGA);
const UINT g_shareViolation = RegisterWindowMessageA(SHAREVISTRINGA);

CString FileNameOf(const CString& path)
{
    // The later of the two separators counts: in "C:\a\b.txt" it is at 4, and Mid(5) gives
    // "b.txt". With no separator the index is -1 and the whole text is returned.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return path.Mid(slash + 1);
}

} // namespace

// The hook's work, with access to the dialog's private members.
struct FileDialogHook {
    static CFileDialog* DialogOf(HWND hWnd)
    {
        // The hook's window is the dialog (old style) or its child (Explorer style).
        for (HWND w = hWnd; w; w = ::GetParent(w))
            if (auto* dialog = dynamic_cast<CFileDialog*>(CWnd::FromHandlePermanent(w)))
                return dialog;
        return nullptr;
    }

    static UINT_PTR Init(HWND hWnd, LPARAM lParam)
    {
        auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lParam);
        auto* dialog = ofn ? reinterpret_cast<CFileDialog*>(ofn->lCustData) : nullptr;
        // A second WM_INITDIALOG in the same run must not subclass or call OnInitDialog again.
        if (!dialog || dialog->m_bInitialized)
            return TRUE;
        dialog->m_bInitialized = true;
        dialog->m_hWndHook = hWnd;
        const bool explorer = (dialog->m_ofn.Flags & OFN_EXPLORER) != 0;
        // In Explorer style the hook's window is a child that the system places in the dialog, so
        // the dialog itself is its parent.
        const HWND window = explorer ? ::GetParent(hWnd) : hWnd;
        if (!dialog->m_hWnd)
            dialog->SubclassWindow(window);
        return dialog->OnInitDialog();
    }

    static UINT_PTR Notify(HWND hWnd, CFileDialog* dialog, const OFNOTIFYA* notice)
    {
        switch (notice->hdr.code) {
        case CDN_INITDONE:
            dialog->OnInitDone();
            return 0;
        case CDN_SELCHANGE:
            dialog->OnFileNameChange();
            return 0;
        case CDN_FOLDERCHANGE:
            dialog->OnFolderChange();
            return 0;
        case CDN_TYPECHANGE:
            dialog->OnTypeChange();
            return 0;
        case CDN_FILEOK: {
            // The system reads the answer from DWLP_MSGRESULT of the hook's own window, not of the
            // dialog; the nonzero return tells it that an answer is there.
            const LONG_PTR refuse = dialog->OnFileNameOK() ? 1 : 0;
            ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, refuse);
            return refuse;
        }
        case CDN_SHAREVIOLATION: {
            const UINT answer = dialog->OnShareViolation(notice->pszFile);
            ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(answer));
            // Returns 1 whatever the answer, because OFN_SHAREWARN is 0 and would otherwise look
            // like an unhandled message.
            return 1;
        }
        default:
            return 0;
        }
    }

    static UINT_PTR Run(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (!hWnd)
            return 0;
        // Comes before DialogOf, which cannot find the object until Init has joined it to the
        // window.
        if (message == WM_INITDIALOG)
            return Init(hWnd, lParam);
        CFileDialog* dialog = DialogOf(hWnd);
        if (!dialog)
            return 0;
        if (message == WM_NOTIFY && lParam)
            return Notify(hWnd, dialog, reinterpret_cast<const OFNOTIFYA*>(lParam));
        // An Explorer-style dialog tells the same through its notifications, and some systems send
        // both: one question each.
        if (dialog->m_ofn.Flags & OFN_EXPLORER)
            return 0;
        if (message == g_fileOk)
            return dialog->OnFileNameOK();
        if (message == g_listChange) {
            // wParam is the list's id; lParam packs the item in its low word and the kind of
            // change in its high word.
            dialog->OnLBSelChangedNotify(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return 0;
        }
        if (message == g_shareViolation)
            return dialog->OnShareViolation(reinterpret_cast<LPCSTR>(lParam));
        return 0;
    }
};

UINT_PTR CALLBACK AfxCommDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing may leave a hook by exception.
    try {
        return FileDialogHook::Run(hWnd, message, wParam, lParam);
    } catch (...) {
        classlib::ReportHandlerException();
        // 0 lets the system go on as if the hook had not handled the message.
        return 0;
    }
}

CFileDialog::CFileDialog(
    BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog)
{
    m_pParentWnd = pParentWnd;
    // The buffer gets its full size before m_ofn takes its address; resizing it later would leave
    // lpstrFile pointing at freed memory.
    m_file.assign((dwFlags & OFN_ALLOWMULTISELECT) ? kMultipleFileBuffer : kFileBuffer, '\0');
    // A longer name is cut so that the last byte stays zero: of 300 characters, 259 fit into the
    // buffer of 260.
    if (lpszFileName)
        std::memcpy(m_file.data(), lpszFileName, std::min(std::strlen(lpszFileName), m_file.size() - 1));
    if (lpszFilter) {
        // "Text|*.x|All|*.*||" becomes the system's "Text\0*.x\0All\0*.*\0\0".
        m_filter = lpszFilter;
        for (char& c : m_filter)
            if (c == '|')
                c = '\0';
        // With the terminator of c_str this guarantees the two closing zeros, even when the
        // caller's filter ends in a single "|".
        m_filter.push_back('\0');
    }
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
    m_ofn.lpstrFilter = lpszFilter ? m_filter.c_str() : nullptr;
    m_ofn.Flags = dwFlags | OFN_ENABLEHOOK;
    // The low byte of GetVersion is the major version of Windows.
    if (LOBYTE(LOWORD(::GetVersion())) >= 4)
        m_ofn.Flags |= OFN_EXPLORER;
    m_ofn.lpfnHook = &AfxCommDlgProc;
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    SetDefExt(lpszDefExt);
}

CFileDialog::~CFileDialog() = default;

void CFileDialog::SetDefExt(LPCSTR lpsz)
{
    // The text is copied, so the caller's string may go. The pointer in m_ofn is renewed each
    // time, because the assignment can move the buffer; null means that no extension is added.
    m_defExt = lpsz ? lpsz : "";
    m_ofn.lpstrDefExt = lpsz ? m_defExt.c_str() : nullptr;
    if (m_hWnd && (m_ofn.Flags & OFN_EXPLORER))
        SendMessage(CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(m_ofn.lpstrDefExt));
}

INT_PTR CFileDialog::DoModal()
{
    if (m_hWnd)
        return -1;
    // A caller's template without a module is looked up along the resource chain; an hInstance
    // that the caller set is kept.
    if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && !m_ofn.hInstance && m_ofn.lpTemplateName)
        m_ofn.hInstance = AfxFindResourceHandle(m_ofn.lpTemplateName, RT_DIALOG);
    // An owner set in m_ofn comes first, then the parent, then the application's main window; the
    // active window serves when there is neither. The choice stays in m_ofn for later runs.
    if (!m_ofn.hwndOwner) {
        CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetApp()->m_pMainWnd;
        m_ofn.hwndOwner = owner ? owner->m_hWnd : ::GetActiveWindow();
    }
    // Set anew for each run, since m_ofn is open to callers and Init depends on this pointer.
    // Clearing m_bInitialized lets the same object run again.
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    m_bInitialized = false;
    const BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    // The system has destroyed its window; a window it left joined is parted here.
    if (m_hWnd)
        UnsubclassWindow();
    m_hWndHook = nullptr;
    return chosen ? IDOK : IDCANCEL;
}

BOOL CFileDialog::OnInitDialog()
{
    // The controls belong to the system: there is nothing of ours to fill.
    return TRUE;
}

// These replace the versions of CDialog, which would exchange data and call EndDialog on a dialog
// whose loop belongs to the system.
void CFileDialog::OnOK() { }
void CFileDialog::OnCancel() { }

BOOL CFileDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Handled before the base class, whose message map also has entries for both ids; FALSE marks
    // the click as not handled.
    if ((id == IDOK || id == IDCANCEL) && HIWORD(wParam) == BN_CLICKED) {
        if (id == IDOK)
            OnOK();
        else
            OnCancel();
        // The system's own processing follows.
        return FALSE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

CString CFileDialog::GetPathName() const
{
    if (m_hWnd && (m_ofn.Flags & OFN_EXPLORER)) {
        char path[MAX_PATH] = {};
        // The answer is negative on failure; the buffer in m_ofn then serves, as it does for a
        // closed or old-style dialog.
        if (SendMessage(CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(path)) > 0)
            return CString(path);
    }
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const
{
    return FileNameOf(GetPathName());
}

void CFileDialog::SetControlText(int nID, LPCSTR lpsz)
{
    // Needs an open Explorer-style dialog, as the message goes to its window.
    SendMessage(CDM_SETCONTROLTEXT, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(lpsz));
}

BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}
void CFileDialog::OnLBSelChangedNotify(UINT, UINT, UINT) { }
void CFileDialog::OnInitDone() { }
void CFileDialog::OnFileNameChange() { }
void CFileDialog::OnFolderChange() { }
void CFileDialog::OnTypeChange() { }
UINT CFileDialog::OnShareViolation(LPCSTR)
{
    // The system then shows its usual warning about the file in use.
    return OFN_SHAREWARN;
}
