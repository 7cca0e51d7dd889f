#pragma once
// Data exchange between a dialog's controls and its members, with validation. DoDataExchange lists the
// pairs once; UpdateData(FALSE) fills the controls, UpdateData(TRUE) reads and checks them. A refused
// value shows its message, puts the focus on the control and fails the exchange: the DDX and DDV calls
// after it do not run, and no member after it changes.
#include <classlib/CString.h>
#include <classlib/CWnd.h>
#include <classlib/Exceptions.h>

// Thrown by Fail, caught by UpdateData.
class CLASSLIB_API CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};

class CLASSLIB_API CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control that the next DDV call checks, and that gets the focus on failure.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Ends the exchange after a refused value (whose message was shown).
    [[noreturn]] void Fail();

    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
CLASSLIB_API void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
CLASSLIB_API void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked button in the group that begins with nIDC; -1 for none.
CLASSLIB_API void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
CLASSLIB_API void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Subclasses the control into the object the first time.
CLASSLIB_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Sets the edit's limit; on reading, a longer value that the user did not change is let through (a
// value read from a file may be longer than what may be typed).
CLASSLIB_API void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
CLASSLIB_API void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
CLASSLIB_API void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
