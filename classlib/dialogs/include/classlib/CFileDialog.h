#pragma once
// The system's Open and Save As dialogs on an object of the library. The object joins the system's
// dialog window when it initialises, so that its message map, OnInitDialog, OnOK and OnCancel work as
// for any dialog; the system keeps running the dialog and its modal loop.
//
// m_ofn may be changed between construction and DoModal. The library's hook (AfxCommDlgProc) is
// always installed; a caller with a hook of its own (for the messages of its child template) hands
// every message on to AfxCommDlgProc and returns its answer. On Windows 4 and later the Explorer
// style is set; clear OFN_EXPLORER for a template that replaces the old-style dialog whole.
//
// OK and Cancel reach OnOK and OnCancel first; the defaults let the system finish. OnFileNameOK is
// asked before the system accepts a name: TRUE refuses it and keeps the dialog open.
#include <classlib/CDialog.h>

#include <commdlg.h>

#include <string>

class CLASSLIB_API CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: pairs of "text|pattern|", ended by "|".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
        DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
        CWnd* pParentWnd = nullptr);
    ~CFileDialog() override;

    // IDOK with a name chosen, IDCANCEL when the user cancelled or the dialog failed
    // (CommDlgExtendedError tells which).
    INT_PTR DoModal() override;

    // The chosen file's path, name with extension, extension, and name without it. While the dialog
    // is open (Explorer style) they ask the dialog for its current selection.
    CString GetPathName() const;
    CString GetFileName() const;
    void SetControlText(int nID, LPCSTR lpsz);
    void SetDefExt(LPCSTR lpsz);

    OPENFILENAMEA m_ofn {};
    BOOL m_bOpenFileDialog;

    // The window whose messages the hook receives: the child template's in Explorer style, else the
    // dialog itself.
    HWND m_hWndHook = nullptr;

protected:
    BOOL OnInitDialog() override;
    // Defaults do nothing, so that the system goes on with OK and Cancel.
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // TRUE refuses the name.
    virtual BOOL OnFileNameOK();
    // Old style: the selection of list nIDBox moved to iCurSel (nCode CD_LBSELCHANGE and alike).
    virtual void OnLBSelChangedNotify(UINT nIDBox, UINT iCurSel, UINT nCode);
    // Explorer style notifications.
    virtual void OnInitDone();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    virtual void OnTypeChange();
    // Another program holds the file; OFN_SHAREWARN and alike as in the system's hook.
    virtual UINT OnShareViolation(LPCSTR lpszPathName);

private:
    friend struct FileDialogHook;
    std::string m_file;
    std::string m_filter;
    std::string m_defExt;
    std::string m_title;
    bool m_bInitialized = false;
};

// The library's hook of the common dialogs.
CLASSLIB_API UINT_PTR CALLBACK AfxCommDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
