/*
 * Shows the subfolders and .pcd files of one folder in an owner-drawn list and, on OK, passes the
 * selected names to the source pane. m_strFolder mirrors the edit box, while m_strListed is the
 * folder whose entries are on show; FillList turns the first into the second. Double click and
 * Browse change m_strFolder, write it to the edit and call FillList, which begins by reading the
 * edit again. The list's items are bare pointers to entries owned by m_entries, so the list must
 * be emptied before that vector is.
 */
#include "ui/CChooseItemsDlg.h"

#include "sources/DiscUtilities.h"
#include "ui/CCDView.h"
#include "ui/CDiscInfoBar.h"
#include "ui/CFolderDialog.h"
#include "ui/CLayoutApp.h"

#include <classlib/CWinApp.h>
#include <classlib/DataExchange.h>
#include <classlib/MessageBox.h>
#include <common/PathRoot.h>

#include <algorithm>
#include <direct.h>
#include <io.h>
#include <sys/stat.h>
#include <utility>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
constexpr UINT kBadDate = 43, kBrowseTitle = 44, kNotFoundRetry = 46, kNotFound = 47;
constexpr int kIconWidth = 16, kIconHeight = 15;
constexpr int kFolderIcon = 0, kFileIcon = 1, kParentIcon = 3;
// Help topics of dialogs are numbered from here on by their resource id, as the framework does.
constexpr DWORD kHelpResourceBase = 0x20000;

BOOL IsSlash(char c)
{
    return c == '\\' || c == '/';
}

BOOL IsUnc(const CString& folder)
{
    return folder.GetLength() >= 2 && IsSlash(folder[0]) && IsSlash(folder[1]);
}

// A drive root ("C:\"), or for a network path its share's root: a folder with no parent entry.
BOOL IsTopFolder(const CString& folder)
{
    if (folder.GetLength() == 3 && folder[1] == ':' && IsSlash(folder[2]))
        return TRUE;
    if (!IsUnc(folder))
        return FALSE;
    CString withSlash = folder;
    if (!IsSlash(withSlash[withSlash.GetLength() - 1]))
        withSlash += "\\";
    withSlash.Replace('/', '\\');
    return CString(PathRootOf(std::string(LPCSTR(withSlash))).c_str()).CompareNoCase(withSlash) == 0;
}

// folder + "\" + name, without a second backslash after a drive root.
CString JoinPath(const CString& folder, const CString& name)
{
    // A length of 3 is taken as a drive root: "C:\" and "A.PCD" give "C:\A.PCD", while "C:\PICS"
    // gives "C:\PICS\A.PCD".
    return folder.GetLength() == 3 ? folder + name : folder + "\\" + name;
}

BOOL HasPcdEnding(const CString& name)
{
    return name.GetLength() >= 4 && name.Right(4).CompareNoCase(".pcd") == 0;
}
} // namespace

// Puts folders before files, then goes by name without regard to case in the user's locale. The
// parent entry has an empty name, which places it ahead of the named folders.
int CompareFileEntries(const CFileEntry& a, const CFileEntry& b)
{
    if (a.m_bFolder != b.m_bFolder)
        return a.m_bFolder ? -1 : 1;
    // CompareStringA answers 1, 2 or 3 for less, equal and greater; taking away CSTR_EQUAL, which
    // is 2, leaves a signed order.
    const int order = ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.m_strName, a.m_strName.GetLength(),
                          b.m_strName, b.m_strName.GetLength())
        - CSTR_EQUAL;
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Gives the short date, the separator and the time in the user's format, or an empty string when
// the time can't be converted or formatted. DrawItem relies on the empty result to show its
// bad-date text.
CString FormatDateTime(std::time_t time, LPCSTR separator)
{
    if (time == std::time_t(-1))
        return CString();
    const std::tm* local = std::localtime(&time);
    if (!local)
        return CString();
    SYSTEMTIME st {};
    // A tm counts years from 1900 and months from 0, so tm_year 99 with tm_mon 11 becomes 1999 and
    // 12.
    st.wYear = WORD(local->tm_year + 1900);
    st.wMonth = WORD(local->tm_mon + 1);
    st.wDayOfWeek = WORD(local->tm_wday);
    st.wDay = WORD(local->tm_mday);
    st.wHour = WORD(local->tm_hour);
    st.wMinute = WORD(local->tm_min);
    st.wSecond = WORD(local->tm_sec);
    char date[80] = {}, clock[80] = {};
    if (!::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, sizeof date)
        || !::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, clock, sizeof clock))
        return CString();
    return CString(date) + separator + clock;
}

// ----- list box

CFileListBox::CFileListBox()
{
    m_strBadDate.LoadString(kBadDate);
}

CFileListBox::~CFileListBox()
{
    if (m_hIcons)
        ::DeleteObject(m_hIcons);
}

// The window colour is baked into the bitmap when it is loaded, so this runs again after a change
// of system colours. The earlier bitmap is freed first.
void CFileListBox::LoadIcons()
{
    if (m_hIcons)
        ::DeleteObject(m_hIcons);
    // The pictures' blue background becomes the list's own colour.
    const std::pair<DWORD, COLORREF> map[] = {{0x0000FF, ::GetSysColor(COLOR_WINDOW)}};
    m_hIcons = LoadMappedBitmap(IDB_FILE_ICONS, map, 1, nullptr);
}

// Called by Windows while a sorted owner-drawn list places an item; itemData1 and itemData2 are
// the pointers given to AddString. A null item sorts before a real one, and two nulls are equal.
int CFileListBox::CompareItem(LPCOMPAREITEMSTRUCT cis)
{
    const auto* a = reinterpret_cast<const CFileEntry*>(cis->itemData1);
    const auto* b = reinterpret_cast<const CFileEntry*>(cis->itemData2);
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    return CompareFileEntries(*a, *b);
}

// Paints one row: the icon in the first 24 pixels on the plain window colour, then the text part,
// which alone takes the selection colours. Files also get a size and a date, folders just their
// name.
void CFileListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    HDC dc = dis->hDC;
    const RECT item = dis->rcItem;
    RECT text = item;
    text.left += 24;
    const auto* entry = reinterpret_cast<const CFileEntry*>(dis->itemData);
    // Windows sends item number -1 for an empty list that has the focus; the focus rectangle is
    // then all there is to draw.
    if (int(dis->itemID) < 0 || !entry) {
        if (dis->itemState & ODS_FOCUS)
            ::DrawFocusRect(dc, &text);
        return;
    }
    RECT iconPart = {item.left, item.top, text.left, item.bottom};
    ::FillRect(dc, &iconPart, ::GetSysColorBrush(COLOR_WINDOW));
    if (m_hIcons) {
        // The parent flag is tested first because a parent entry has the folder flag set as well.
        // The value picks a 16-pixel cell of the strip, so kParentIcon, 3, is copied from x = 48.
        const int picture = entry->m_bParent ? kParentIcon : entry->m_bFolder ? kFolderIcon : kFileIcon;
        HDC memory = ::CreateCompatibleDC(dc);
        // The old bitmap must go back before the DC is deleted: GDI won't delete a bitmap that is
        // still selected, and LoadIcons has to be able to free this one.
        HGDIOBJ old = ::SelectObject(memory, m_hIcons);
        ::BitBlt(dc, item.left + 4, item.top + (item.bottom - item.top - kIconHeight) / 2, kIconWidth, kIconHeight,
            memory, picture * kIconWidth, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
    const COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const COLORREF oldBack = ::SetBkColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    TEXTMETRICA tm {};
    ::GetTextMetricsA(dc, &tm);
    // ETO_OPAQUE makes the name's output fill the whole text rectangle, so no separate background
    // fill is needed.
    const int y = item.top + (item.bottom - item.top - tm.tmHeight) / 2;
    ::ExtTextOutA(dc, item.left + 26, y, ETO_OPAQUE | ETO_CLIPPED, &text, entry->m_strName,
        UINT(entry->m_strName.GetLength()), nullptr);
    if (!entry->m_bFolder) {
        // Zero means not yet measured. The first file row drawn measures the present date and time
        // in the list's font, adds 10 pixels and keeps the width for later rows.
        if (m_nDateWidth == 0) {
            const CString sample = FormatDateTime(std::time(nullptr), "  ");
            SIZE size {};
            ::GetTextExtentPoint32A(dc, sample, sample.GetLength(), &size);
            m_nDateWidth = size.cx + 10;
        }
        // The columns are set from the right edge. With item.right 300 and a date width of 110,
        // dateLeft is 190, the size ends at 180 and the date starts at 195.
        const int dateLeft = item.right - m_nDateWidth;
        CString date = FormatDateTime(entry->m_tTime, "  ");
        if (date.IsEmpty())
            date = m_strBadDate;
        char size[16];
        wsprintfA(size, "%ld", long(entry->m_dwSize));
        // The row's background is already painted, so the size and date are drawn over it without
        // one of their own.
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        RECT sizeRect = {text.left, item.top, dateLeft - 10, item.bottom};
        ::DrawTextA(dc, size, -1, &sizeRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        RECT dateRect = {dateLeft + 5, item.top, item.right, item.bottom};
        ::DrawTextA(dc, date, date.GetLength(), &dateRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::SetBkMode(dc, oldMode);
    }
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    // DrawFocusRect works by XOR on what is there, so it has to follow the painting of the row.
    if (dis->itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &text);
}

// ----- dialog

BEGIN_MESSAGE_MAP(CChooseItemsDlg, CDialog)
ON_LBN_DBLCLK(IDC_CHOOSE_LIST, OnListDoubleClick)
ON_BN_CLICKED(IDC_CHOOSE_BROWSE, OnBrowse)
ON_BN_CLICKED(ID_HELP, OnHelp)
ON_WM_DESTROY()
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
END_MESSAGE_MAP()

CChooseItemsDlg::CChooseItemsDlg(CWnd* pParent, CCDView* pSourcePane)
    : CDialog(IDD_CHOOSE_ITEMS, pParent)
    , m_pSourcePane(pSourcePane)
{
    // Without a pane the folder starts empty; FillList then beeps and leaves the list empty.
    m_strFolder = pSourcePane ? pSourcePane->ImagePath() : CString();
    // A drive letter and colon stand for the drive's root.
    if (m_strFolder.GetLength() == 2)
        m_strFolder += "\\";
}

CChooseItemsDlg::~CChooseItemsDlg() = default;

void CChooseItemsDlg::OnHelp()
{
    // The dialog's own topic, as the framework asks for a dialog's help; the help engine tells the
    // user when the program's help file is not there.
    AfxGetApp()->WinHelp(kHelpResourceBase + IDD_CHOOSE_ITEMS, HELP_CONTEXT);
}

void CChooseItemsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CHOOSE_FOLDER, m_strFolder);
}

BOOL CChooseItemsDlg::OnInitDialog()
{
    // The base class writes m_strFolder into the edit, from which FillList reads it back below.
    CDialog::OnInitDialog();
    // The font comes first: the rows are measured in it.
    PlaceOverParent(this);
    m_list.SubclassDlgItem(IDC_CHOOSE_LIST, this);
    m_list.LoadIcons();
    // Each row holds a 15-pixel picture beside a line of text.
    HDC dc = ::GetDC(m_list.m_hWnd);
    // A DC fresh from GetDC holds the system font, so the list's own font is selected for
    // measuring and taken out again before the release.
    HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(m_list.SendMessage(WM_GETFONT)));
    TEXTMETRICA tm {};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_list.m_hWnd, dc);
    // The taller of icon and text sets the row: a text height of 13 gives 17 from the icon, a
    // height of 20 gives 22.
    m_list.SetItemHeight(0, UINT(std::max<int>(kIconHeight + 2, tm.tmHeight + 2)));
    FillList();
    return TRUE;
}

// Makes the folder the process's current directory for the time of the search, so that _findfirst
// and _stat can use bare names, and then goes back. If the folder can't be entered, the edit
// returns to m_strListed and the list stays as it was.
void CChooseItemsDlg::FillList()
{
    // The edit is the source here: a caller that has changed m_strFolder must write it out with
    // UpdateData(FALSE) first, or the change is lost.
    UpdateData(TRUE);
    char savedFolder[MAX_PATH] = {};
    // _getcwd fails for a path longer than the buffer; the flag keeps the last steps from going
    // back to an empty name.
    const BOOL saved = _getcwd(savedFolder, MAX_PATH) != nullptr;
    const int savedDrive = _getdrive();
    if (m_strFolder.IsEmpty() || _chdir(m_strFolder) != 0) {
        m_strFolder = m_strListed;
        UpdateData(FALSE);
        ::MessageBeep(MB_ICONERROR);
        return;
    }
    // Setting bit 0x20 makes the letter lower case, so both "C" and "c" give drive number 3.
    if (!IsUnc(m_strFolder) && m_strFolder.GetLength() >= 2 && m_strFolder[1] == ':')
        _chdrive((m_strFolder[0] | 0x20) - 'a' + 1);
    // Redrawing is off while the rows are added, and there is no return between here and the line
    // that turns it on again.
    m_list.SendMessage(WM_SETREDRAW, FALSE, 0);
    BeginWaitCursor();
    // The list goes first, since its items point at the entries freed on the next line.
    m_list.ResetContent();
    m_entries.clear();
    const BOOL top = IsTopFolder(m_strFolder);
    _finddata_t data {};
    const intptr_t search = _findfirst("*.*", &data);
    for (int more = search != -1; more; more = _findnext(search, &data) == 0) {
        const CString name = data.name;
        auto entry = std::make_unique<CFileEntry>();
        if (name == "..") {
            if (top)
                continue;
            // The parent entry keeps an empty name; the other methods know it by m_bParent.
            entry->m_bFolder = entry->m_bParent = 1;
            entry->m_tTime = std::time(nullptr);
        } else if (name == ".") {
            continue;
        } else {
            struct _stat info { };
            // An item whose details can't be read is left out of the list.
            if (_stat(name, &info) != 0)
                continue;
            // The folder test comes before the one on the ending, so a folder called "TRIP.PCD" is
            // listed as a folder.
            const BOOL folder = (info.st_mode & _S_IFDIR) != 0;
            if (!folder && !HasPcdEnding(name))
                continue;
            entry->m_strName = name;
            entry->m_bFolder = folder;
            entry->m_dwSize = DWORD(info.st_size);
            entry->m_tTime = info.st_ctime;
        }
        // A list that doesn't hold strings stores the pointer itself as item data. The entry must
        // be filled by now, because a sorted list compares it during this call; moving the
        // unique_ptr afterwards doesn't change the object's address.
        m_list.AddString(reinterpret_cast<LPCSTR>(entry.get()));
        m_entries.push_back(std::move(entry));
    }
    if (search != -1)
        _findclose(search);
    if (saved) {
        _chdrive(savedDrive);
        _chdir(savedFolder);
    }
    // Set just after a full pass, so m_strListed keeps naming the folder that the rows came from.
    m_strListed = m_strFolder;
    EndWaitCursor();
    m_list.SendMessage(WM_SETREDRAW, TRUE, 0);
    m_list.Invalidate();
}

// Opens the folder under the caret; a double click on a file does nothing. The path starts from
// m_strListed, as the edit may hold text typed since.
void CChooseItemsDlg::OnListDoubleClick()
{
    const int index = m_list.GetCaretIndex();
    const auto* entry = index >= 0 ? reinterpret_cast<const CFileEntry*>(m_list.GetItemData(index)) : nullptr;
    if (!entry || !entry->m_bFolder)
        return;
    if (entry->m_bParent) {
        // ReverseFind gives -1 when nothing is found, so the larger result is the last slash of
        // either kind. "C:\PICS\OLD" is cut to "C:\PICS", and "C:\PICS" to "C:", which then gets
        // its backslash back.
        const int slash = std::max(m_strListed.ReverseFind('\\'), m_strListed.ReverseFind('/'));
        m_strFolder = slash >= 0 ? m_strListed.Left(slash) : m_strListed;
        if (m_strFolder.GetLength() == 2)
            m_strFolder += "\\";
    } else {
        m_strFolder = JoinPath(m_strListed, entry->m_strName);
    }
    // From here on entry must not be used: FillList destroys the entries.
    UpdateData(FALSE);
    FillList();
}

void CChooseItemsDlg::OnBrowse()
{
    UpdateData(TRUE);
    CFolderDialog dialog(this);
    CString title;
    title.LoadString(kBrowseTitle);
    // The dialog's structure just points at the title and the folder, so both strings must outlive
    // DoModal.
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = m_strFolder;
    if (dialog.DoModal() == IDOK) {
        m_strFolder = dialog.GetFolder();
        // For a drive given as "C:", ImagePath is stored as "C:" and DataPath as "C:\"; the first
        // write therefore stands before the slash is added.
        AfxGetApp()->WriteProfileString("Paths", "ImagePath", m_strFolder);
        if (m_strFolder.GetLength() == 2 && m_strFolder[1] == ':')
            m_strFolder += "\\";
        AfxGetApp()->WriteProfileString("Settings", "DataPath", m_strFolder);
    }
    // This runs after a cancel too, and then lists whatever folder the edit held.
    UpdateData(FALSE);
    FillList();
}

// Checks that each selected item can still be reached, then loads the names into the source pane
// and closes the dialog. Selected folders are passed on like files; just the parent entry is
// skipped.
void CChooseItemsDlg::OnOK()
{
    // Enter in the folder edit also arrives as OK; there it lists the typed folder and keeps the
    // dialog open. After a failed FillList, the folder stored is the one last listed.
    if (::GetFocus() == ::GetDlgItem(m_hWnd, IDC_CHOOSE_FOLDER)) {
        FillList();
        AfxGetApp()->WriteProfileString("Paths", "ImagePath", m_strFolder);
        return;
    }
    // The entries shown belong to the folder last listed, whatever the edit now holds.
    const CString folder = m_strListed;
    std::vector<CString> names;
    const int selected = m_list.GetSelCount();
    // A single-selection list answers LB_ERR, -1, to GetSelCount; the clamp keeps that from
    // becoming a huge size.
    std::vector<int> indexes(std::size_t(std::max(0, selected)));
    if (selected > 0)
        m_list.GetSelItems(selected, indexes.data());
    BOOL stop = FALSE;
    for (int index : indexes) {
        const auto* entry = reinterpret_cast<const CFileEntry*>(m_list.GetItemData(index));
        if (!entry || entry->m_bParent)
            continue;
        const CString path = JoinPath(folder, entry->m_strName);
        struct _stat info { };
        // On a removable or CD drive the user may put the disc in and try again for as long as
        // wanted; on other drives one message ends the search.
        while (_stat(path, &info) != 0) {
            CString prompt;
            if (!IsRemovableOrCdrom(path)) {
                AfxFormatString1(prompt, kNotFound, path);
                AfxMessageBox(prompt, MB_OK | MB_ICONEXCLAMATION);
                stop = TRUE;
                break;
            }
            AfxFormatString1(prompt, kNotFoundRetry, path);
            if (AfxMessageBox(prompt, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) {
                stop = TRUE;
                break;
            }
        }
        // The break above left just the retry loop. Names collected before the stop are still
        // loaded below.
        if (stop)
            break;
        names.push_back(entry->m_strName);
        m_list.SetSel(index, FALSE);
    }
    if (!names.empty() && m_pSourcePane) {
        BeginWaitCursor();
        // "C:\" goes to the pane as "C:", the reverse of the step in the constructor. The names
        // carry no folder, so the path is set before the load.
        m_pSourcePane->SetImagePath(folder.GetLength() == 3 ? folder.Left(2) : folder);
        AfxGetApp()->WriteProfileString("Paths", "ImagePath", folder);
        m_pSourcePane->LoadSource(CCDView::loadFiles, &names);
        EndWaitCursor();
    } else if (selected <= 0) {
        ::MessageBeep(MB_OK);
    }
    EndDialog(IDOK);
}

void CChooseItemsDlg::OnDestroy()
{
    // The list's items point into the entries: the list lets go of them first.
    if (m_list.m_hWnd)
        m_list.ResetContent();
    m_entries.clear();
}

// The icons still show the old window colour as their background, so they are loaded anew before
// the repaint.
LRESULT CChooseItemsDlg::OnSysColorChange(WPARAM, LPARAM)
{
    if (m_list.m_hWnd) {
        m_list.LoadIcons();
        m_list.Invalidate();
    }
    return 0;
}
