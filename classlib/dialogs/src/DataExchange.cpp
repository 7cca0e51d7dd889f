/*
 * Moves values between a window's controls and the program's variables in either direction, and
 * checks them on the way back. UpdateData makes a CDataExchange that holds the direction and the
 * last control used, then passes it to DoDataExchange, where the DDX_ functions transfer and the
 * DDV_ functions check. A refused input shows a message and ends in Fail, whose exception
 * UpdateData turns into FALSE. A DDV_ call has to follow the DDX_ call for its control directly,
 * because a failure returns the focus to the last control prepared.
 */
#include <classlib/DataExchange.h>
#include <classlib/MessageBox.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

IMPLEMENT_DYNAMIC(CUserException, CException)

namespace {

// The control's text, whole.
std::string ControlText(HWND hWnd)
{
    // One more than the reported length, for the terminating null; the resize below cuts the
    // string to what was actually copied.
    std::string text(static_cast<size_t>(::GetWindowTextLengthA(hWnd)) + 1, '\0');
    const int n = ::GetWindowTextA(hWnd, text.data(), static_cast<int>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whole text as a number of type T; false for anything else, a sign where none fits or overflow.
template<class T> bool ParseInteger(const std::string& input, T& out)
{
    const std::string text = Trimmed(input);
    if (text.empty())
        return false;
    // The conversion sets errno on overflow but never clears it, so an old error would otherwise
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    if constexpr (std::numeric_limits<T>::is_signed) {
        // A character left at end refuses the whole text: "12a" stops at the 'a'. The limits of T
        // then catch what fits long long but not T, such as 40000 for a short.
        const long long v = std::strtoll(text.c_str(), &end, 10);
        if (errno || *end || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            return false;
        out = static_cast<T>(v);
    } else {
        // strtoull accepts a minus sign and wraps the value round, so "-1" would come out as a
        // huge number without any error.
        if (text[0] == '-')
            return false;
        const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
        if (errno || *end || v > std::numeric_limits<T>::max())
            return false;
        out = static_cast<T>(v);
    }
    return true;
}

template<class T> void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, LPCSTR refusal)
{
    const HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        ::SetWindowTextA(hWnd, std::to_string(value).c_str());
        return;
    }
    // The message comes before Fail, since Fail throws and does not return.
    if (!ParseInteger(ControlText(hWnd), value)) {
        AfxMessageBox(refusal, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

// Both bounds are allowed values. Nothing is checked while the controls are being filled, so an
// out-of-range variable is still displayed.
template<class T> void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    const std::string text
        = "Please enter a number between " + std::to_string(minVal) + " and " + std::to_string(maxVal) + ".";
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
    pDX->Fail();
}

} // namespace

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // Setting a control's text makes it notify its parent; while members and controls are half
    // exchanged, those notifications must not reach handlers that would read one into the other.
    const BOOL outer = m_bInUpdateData;
    // The earlier state is put back on every way out, so a nested call does not clear the flag
    // while the outer one is still exchanging.
    m_bInUpdateData = TRUE;
    CDataExchange dx(this, bSaveAndValidate);
    BOOL ok = TRUE;
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // Fail allocates the exception, so it is released here. Variables transferred before the
        // failure keep their new values.
        e->Delete();
        ok = FALSE;
    } catch (...) {
        m_bInUpdateData = outer;
        throw;
    }
    m_bInUpdateData = outer;
    return ok;
}

void CWnd::DoDataExchange(CDataExchange*) { }

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate)
    , m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    const HWND hWnd = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (!hWnd) {
        // A missing control is a fault of the program, not of the user's input.
        AfxThrowNotSupportedException();
    }
    m_hWndLastControl = hWnd;
    m_bEditLastControl = FALSE;
    return hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    const HWND hWnd = PrepareCtrl(nIDC);
    // Has to come after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return hWnd;
}

void CDataExchange::Fail()
{
    if (m_hWndLastControl && m_bSaveAndValidate) {
        // Through the dialog manager, so that it also keeps the control as the one to give the focus
        // back to when the dialog is next activated (as it is once the message box has gone).
        ::SendMessageA(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_hWndLastControl), TRUE);
        // Selecting the whole text lets the user's next typing replace the refused entry.
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw new CUserException;
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = CString(ControlText(hWnd));
    else
        ::SetWindowTextA(hWnd, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeInteger(pDX, nIDC, value, "Please enter an integer.");
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeInteger(pDX, nIDC, value, "Please enter an integer.");
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    ExchangeInteger(pDX, nIDC, value, "Please enter an integer.");
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeInteger(pDX, nIDC, value, "Please enter a positive integer.");
}
void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value)
{
    ExchangeInteger(pDX, nIDC, value, "Please enter a positive integer.");
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    ExchangeInteger(pDX, nIDC, value, "Please enter an integer between 0 and 255.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    const HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        char text[64];
        // Fifteen significant digits keep rounding noise out of the display: 0.1 appears as 0.1,
        // not 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.15g", value);
        ::SetWindowTextA(hWnd, text);
        return;
    }
    const std::string text = Trimmed(ControlText(hWnd));
    char* end = nullptr;
    errno = 0;
    const double parsed = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    // The empty test comes first because end is still null when strtod was not called.
    if (text.empty() || errno || *end) {
        AfxMessageBox("Please enter a number.", MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = parsed;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    const HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(hWnd, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(hWnd, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    // Stays -1 if no button is checked; in the other direction -1 matches no index and so clears
    // the whole group.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group runs from the first button to the next control with WS_GROUP; only radio buttons count.
    int index = 0;
    // The style is tested only after stepping on, as the first button normally carries WS_GROUP
    // itself. With radio, label, radio in a group, the second radio button has index 1.
    do {
        if ((::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    value = index;
            } else {
                ::SendMessageA(hWnd, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++index;
        }
        hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
    } while (hWnd && !(::GetWindowLongA(hWnd, GWL_STYLE) & WS_GROUP));
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    const HWND hWnd = pDX->PrepareCtrl(nIDC);
    // With no selection the list gives CB_ERR, which is -1; sending -1 back clears the selection.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(hWnd, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // The control is attached in the first exchange only; later ones return here and leave the
    // last control unchanged.
    if (rControl.m_hWnd)
        return;
    const HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWnd))
        AfxThrowNotSupportedException();
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    const HWND hWnd = pDX->m_hWndLastControl;
    if (!pDX->m_bSaveAndValidate) {
        // This limits what the user can type; it does not shorten text already in the control.
        if (hWnd && pDX->m_bEditLastControl)
            ::SendMessageA(hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        return;
    }
    if (value.GetLength() <= nChars)
        return;
    // A longer value the user has not touched came from elsewhere (a file) and stays as it is.
    if (hWnd && pDX->m_bEditLastControl && !::SendMessageA(hWnd, EM_GETMODIFY, 0, 0))
        return;
    const std::string text = "Enter no more than " + std::to_string(nChars) + " characters.";
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
    pDX->Fail();
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    CheckRange(pDX, value, minVal, maxVal);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    CheckRange(pDX, value, minVal, maxVal);
}
