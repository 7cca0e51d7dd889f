/*
 * Runs one of two file dialogs, chosen by the Windows version, and fills an information panel from
 * the selected file. In the Explorer style the panel is a child window whose messages reach the
 * dialog object through WaveDialogHook; in the old style its controls sit in the dialog itself and
 * the message map serves them. A selection change stores the path in m_strSelPath, reads the
 * file's facts and writes them to the panel. Each dialog owns a preview, which is attached to its
 * windows on initialisation and must be wound down before they go.
 */
#include "WaveFileDialog.h"

#include "ResourceText.h"
#include "res/AudaxIds.h"

#include <classlib/PaletteSafeColour.h>

#include <ctime>

IMPLEMENT_DYNAMIC(CWaveFileDialog, CFileDialog)
IMPLEMENT_DYNAMIC(CWaveFileDialogNT, CFileDialog)

namespace {

struct PanelLabel {
    int control;
    UINT text;
};
constexpr PanelLabel kLabels[] = {
    {IDC_FD_RATE, IDS_PANEL_RATE},
    {IDC_FD_SIZE, IDS_PANEL_SIZE},
    {IDC_FD_CHANNELS, IDS_PANEL_CHANNELS},
    {IDC_FD_DATA, IDS_PANEL_DATA},
    {IDC_FD_DATE, IDS_PANEL_DATE},
    {IDC_FD_DURATION, IDS_PANEL_DURATION},
};

void SetLabelled(HWND panel, int control, UINT label, const CString& value)
{
    // The control holds label and value in one text, so the label has to be written again with
    // every value.
    SetDlgItemTextA(panel, control, LoadText(label) + value);
}

// The run-time library's date and time of the file's last change: "%x  %X".
CString FormatModified(const FILETIME& modified)
{
    FILETIME local {};
    SYSTEMTIME at {};
    // If either conversion fails the text is empty, and the panel shows the date label alone.
    if (!FileTimeToLocalFileTime(&modified, &local) || !FileTimeToSystemTime(&local, &at))
        return CString();
    std::tm when {};
    // std::tm counts years from 1900 and months from 0: March 2024 becomes tm_year 124 and tm_mon
    // 2.
    when.tm_year = at.wYear - 1900;
    when.tm_mon = at.wMonth - 1;
    when.tm_mday = at.wDay;
    when.tm_hour = at.wHour;
    when.tm_min = at.wMinute;
    when.tm_sec = at.wSecond;
    when.tm_wday = at.wDayOfWeek;
    when.tm_isdst = -1;
    char text[64] = {};
    std::strftime(text, sizeof text, "%x  %X", &when);
    return CString(text);
}

// The system wants the bare extension: "*.wav" would give "take.*.wav".
CString BareExtension(LPCSTR defExt)
{
    // A null pointer counts as an empty extension. Both "*.wav" and ".wav" become "wav", and "wav"
    // passes unchanged.
    CString ext(defExt ? defExt : "");
    if (ext.Left(2) == "*.")
        ext = ext.Mid(2);
    else if (ext.Left(1) == ".")
        ext = ext.Mid(1);
    return ext;
}

// `panel` holds the Preview button and `dialog` carries the title: two windows in the Explorer
// style, the same one in the old style.
void SetSaveAsLook(HWND panel, HWND dialog)
{
    ShowWindow(GetDlgItem(panel, IDC_FD_PREVIEW), SW_HIDE);
    SetWindowTextA(dialog, LoadText(IDS_SAVE_AS));
}

} // namespace

void SetPanelLabels(HWND panel)
{
    for (const PanelLabel& label : kLabels)
        SetDlgItemTextA(panel, label.control, LoadText(label.text));
}

void ShowPanelValues(HWND panel, const WaveFileFacts& facts, bool oldStyle)
{
    SetLabelled(panel, IDC_FD_RATE, IDS_PANEL_RATE, FormatThousands(facts.nSampleRate) + " Hz");
    SetLabelled(panel, IDC_FD_SIZE, IDS_PANEL_SIZE,
        FormatThousands(facts.nBitsPerSample) + (oldStyle ? CString(" bits ") : LoadText(IDS_PANEL_BITS)));
    CString channels;
    if (oldStyle)
        channels = facts.nChannels == 1 ? "Mono" : "Stereo";
    else
        channels = LoadText(facts.nChannels == 1 ? IDS_MONO : IDS_STEREO);
    SetLabelled(panel, IDC_FD_CHANNELS, IDS_PANEL_CHANNELS, channels);
    SetLabelled(panel, IDC_FD_DATA, IDS_PANEL_DATA, FormatThousands(facts.nDataLength) + LoadText(IDS_PANEL_BYTES));
    // ReadWaveFileFacts refuses a zero rate, so facts it filled never divide by zero here. 66150
    // frames at 44100 Hz give 1.5 seconds, shown as "1.50".
    const double seconds = double(facts.nFrames) / double(facts.nSampleRate);
    SetLabelled(panel, IDC_FD_DURATION, IDS_PANEL_DURATION, FormatDuration(seconds) + LoadText(IDS_PANEL_SECONDS));
    SetLabelled(panel, IDC_FD_DATE, IDS_PANEL_DATE, FormatModified(facts.modified));
}

// Explorer style ------------------------------------------------------------------------------

UINT_PTR CALLBACK WaveDialogHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hWnd)
        return 0;
    // Nothing may leave a hook by exception.
    try {
        // The hook gets the template's child window, whose parent is the file dialog. Without a
        // matching dialog object the cast gives null, and the message goes straight to
        // AfxCommDlgProc.
        auto* dialog = dynamic_cast<CWaveFileDialog*>(CWnd::FromHandlePermanent(::GetParent(hWnd)));
        if (dialog) {
            switch (message) {
            case WM_COMMAND:
                if (LOWORD(wParam) == IDC_FD_PREVIEW && HIWORD(wParam) == BN_CLICKED)
                    dialog->OnPreview();
                break;
            case MM_WOM_DONE:
                // lParam carries the header of the finished buffer. The transport needs it back
                // before the preview can release its sequence.
                dialog->OnWaveOutDone(reinterpret_cast<WAVEHDR*>(lParam));
                break;
            case WM_NOTIFY:
                // OnFileNotify calls AfxCommDlgProc itself, so returning here keeps the
                // notification from being processed twice.
                return static_cast<UINT_PTR>(dialog->OnFileNotify(hWnd, message, wParam, lParam));
            case WM_CTLCOLORSTATIC:
                // For this message a dialog procedure returns the brush itself, so the value must
                // reach the system unchanged.
                return static_cast<UINT_PTR>(PaletteSafeStaticColour(HDC(wParam), HWND(lParam)));
            case WM_DESTROY:
                // Cancel reaches the child only as its end: the returned buffers go first.
                dialog->WindDown();
                break;
            default:
                break;
            }
        }
    } catch (...) {
        // Zero leaves the message to the dialog's default handling.
        return 0;
    }
    return AfxCommDlgProc(hWnd, message, wParam, lParam);
}

CWaveFileDialog::CWaveFileDialog(
    BOOL bOpenDialog, CWnd* pParent, LPCSTR filter, LPCSTR defExt, CTransport& transport, const CAppSettings& settings)
    : CFileDialog(
        bOpenDialog, nullptr, nullptr, kWaveDialogFlags | (bOpenDialog ? OFN_FILEMUSTEXIST : 0), filter, pParent)
    , m_bOpenDialog(bOpenDialog)
    , m_preview(transport, settings)
{
    SetDefExt(BareExtension(defExt));
    // DoModal opens the dialog from these fields, so the template and the hook must be in place
    // before it runs.
    m_ofn.lpTemplateName = IDD_OPEN_FILE;
    m_ofn.lpfnHook = &WaveDialogHook;
}

BOOL CWaveFileDialog::OnInitDialog()
{
    // The child window plays both parts: it receives MM_WOM_DONE, which the hook forwards, and it
    // holds the Preview button. The false takes the button's texts from the string table.
    m_preview.Attach(m_hWndHook, m_hWndHook, false);
    SetPanelLabels(m_hWndHook);
    if (!m_bOpenDialog)
        SetSaveAsLook(m_hWndHook, m_hWnd);
    return CFileDialog::OnInitDialog();
}

// Without a window or a selection the path becomes empty, which ReadWaveFileFacts refuses and the
// preview ignores.
void CWaveFileDialog::GetSelectedPath()
{
    char path[MAX_PATH] = {};
    if (m_hWnd && SendMessage(CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(path)) > 0)
        m_strSelPath = path;
    else
        m_strSelPath.Empty();
}

LRESULT CWaveFileDialog::OnFileNotify(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == UINT(CDN_SELCHANGE)) {
        // The path must be fetched first, because UpdateInformation reads m_strSelPath.
        GetSelectedPath();
        UpdateInformation();
    }
    return static_cast<LRESULT>(AfxCommDlgProc(hWndChild, message, wParam, lParam));
}

void CWaveFileDialog::UpdateInformation()
{
    const HWND button = ::GetDlgItem(m_hWndHook, IDC_FD_PREVIEW);
    WaveFileFacts facts;
    if (!ReadWaveFileFacts(m_strSelPath, facts)) {
        // The panel keeps its values; a running preview keeps its Stop button.
        m_preview.m_bSelectionPlayable = false;
        // If a preview is running, the flag cleared above makes PlaybackEnded disable the button
        // later.
        if (!m_preview.IsPlaying())
            ::EnableWindow(button, FALSE);
        return;
    }
    ShowPanelValues(m_hWndHook, facts, false);
    m_preview.m_bSelectionPlayable = true;
    ::EnableWindow(button, TRUE);
}

void CWaveFileDialog::OnPreview()
{
    // While the transport is busy the press means stop and needs no path. Otherwise the selection
    // is asked for again, so the preview plays what is selected now.
    if (!m_preview.GetTransport().IsBusy())
        GetSelectedPath();
    m_preview.OnPreview(m_strSelPath);
}

void CWaveFileDialog::OnOK()
{
    // WindDown returns at once when no sequence is held, so the several ways of ending the dialog
    // can each call it.
    m_preview.WindDown();
    CFileDialog::OnOK();
}

void CWaveFileDialog::OnCancel()
{
    m_preview.WindDown();
    CFileDialog::OnCancel();
}

BOOL CWaveFileDialog::OnFileNameOK()
{
    // The system may finish on its own notification, without the OK button's command.
    m_preview.WindDown();
    return CFileDialog::OnFileNameOK();
}

// Old style -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWaveFileDialogNT, CFileDialog)
ON_COMMAND(IDC_FD_PREVIEW, OnPreview)
ON_MESSAGE(MM_WOM_DONE, OnWaveOutDone)
END_MESSAGE_MAP()

CWaveFileDialogNT::CWaveFileDialogNT(
    BOOL bOpenDialog, CWnd* pParent, LPCSTR filter, LPCSTR defExt, CTransport& transport, const CAppSettings& settings)
    : CFileDialog(
        bOpenDialog, nullptr, nullptr, kWaveDialogNTFlags | (bOpenDialog ? OFN_FILEMUSTEXIST : 0), filter, pParent)
    , m_bOpenDialog(bOpenDialog)
    , m_preview(transport, settings)
{
    SetDefExt(BareExtension(defExt));
    // The template replaces the old-style dialog whole.
    m_ofn.Flags &= ~DWORD(OFN_EXPLORER);
    m_ofn.lpTemplateName = IDD_OPEN_FILE_NT;
}

BOOL CWaveFileDialogNT::OnInitDialog()
{
    const BOOL result = CFileDialog::OnInitDialog();
    // The dialog is its own panel and notify window, so MM_WOM_DONE arrives through the message
    // map. The true selects the built-in "Stop" and "Preview" texts instead of the string table.
    m_preview.Attach(m_hWnd, m_hWnd, true);
    SetPanelLabels(m_hWnd);
    if (!m_bOpenDialog)
        SetSaveAsLook(m_hWnd, m_hWnd);
    return result;
}

// Joins the folder text and the list item: "C:\Sounds" and "take.wav" give "C:\Sounds\take.wav". A
// root such as "C:\" already ends in a backslash and gets no second one.
void CWaveFileDialogNT::GetListSelectionPath(int index)
{
    char folder[MAX_PATH + 1] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_FD_FOLDER, folder, MAX_PATH);
    CString path(folder);
    if (path.IsEmpty() || path.Right(1) != "\\")
        path += "\\";
    const HWND list = ::GetDlgItem(m_hWnd, IDC_FD_FILE_LIST);
    const LRESULT length = ::SendMessageA(list, LB_GETTEXTLEN, WPARAM(index), 0);
    // The index names no item; the empty path then keeps Preview from playing the file selected
    // before.
    if (length == LB_ERR) {
        m_strSelPath.Empty();
        return;
    }
    // LB_GETTEXTLEN does not count the terminating null that LB_GETTEXT writes, hence the extra
    // character.
    std::string item(size_t(length) + 1, '\0');
    ::SendMessageA(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(item.data()));
    m_strSelPath = path + CString(item.c_str());
}

void CWaveFileDialogNT::OnLBSelChangedNotify(UINT nIDBox, UINT iCurSel, UINT nCode)
{
    // The dialog's other lists report their changes here too, and their index would be wrong for
    // the file list.
    if (nIDBox != IDC_FD_FILE_LIST || nCode != CD_LBSELCHANGE)
        return;
    GetListSelectionPath(int(iCurSel));
    WaveFileFacts facts;
    // An unreadable file leaves the earlier values on the panel. The button stays as it is, since
    // the preview makes its own checks before playing.
    if (ReadWaveFileFacts(m_strSelPath, facts))
        ShowPanelValues(m_hWnd, facts, true);
}

void CWaveFileDialogNT::OnPreview()
{
    m_preview.OnPreview(m_strSelPath);
}

LRESULT CWaveFileDialogNT::OnWaveOutDone(WPARAM, LPARAM lParam)
{
    return m_preview.OnWaveOutDone(reinterpret_cast<WAVEHDR*>(lParam));
}

void CWaveFileDialogNT::OnOK()
{
    m_preview.WindDown();
    CFileDialog::OnOK();
}

void CWaveFileDialogNT::OnCancel()
{
    m_preview.WindDown();
    CFileDialog::OnCancel();
}

LRESULT CWaveFileDialogNT::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window still exists during WM_DESTROY, so returned buffers can still be taken from its
    // queue. This also covers an end that passes through neither OnOK nor OnCancel.
    if (message == WM_DESTROY)
        m_preview.WindDown();
    return CFileDialog::WindowProc(message, wParam, lParam);
}

// The callers --------------------------------------------------------------------------------

BOOL RunWaveFileDialog(BOOL bOpen, CWnd* pParent, CTransport& transport, const CAppSettings& settings, CString& path)
{
    const CString filter = LoadText(IDS_FILE_FILTER);
    const CString defExt = LoadText(IDS_DEFAULT_EXTENSION);
    CWaveFileDialog explorer(bOpen, pParent, filter, defExt, transport, settings);
    CWaveFileDialogNT oldStyle(bOpen, pParent, filter, defExt, transport, settings);
    // The low byte of the low word is the major version, so 4 and above take the Explorer style.
    // Both objects are constructed, but only the chosen one is run.
    CFileDialog& dialog = LOBYTE(LOWORD(GetVersion())) >= 4 ? static_cast<CFileDialog&>(explorer) : oldStyle;
    if (dialog.DoModal() == IDOK) {
        // `path` is written only after OK; a cancelled dialog leaves the caller's value as it was.
        path = dialog.GetPathName();
        return TRUE;
    }
    // The reason of a cancelled or failed dialog is asked for and not shown.
    CommDlgExtendedError();
    return FALSE;
}
