/*
 * Shows the drives and folders as a tree that is filled from the disk one level at a time and
 * hands the selected folder to the settings as the working directory. Expanding an item inserts
 * its subfolders and collapsing it deletes them again, so an open branch reflects the disk at the
 * time it was opened. Items carry only their names; GetItemPath rebuilds a path by climbing to
 * m_hRoot, which InsertRoot must therefore set before any other item is added.
 */
#include "PreferencePages.h"
#include "ResourceText.h"
#include "WavePreview.h"
#include "res/AudaxIds.h"

#include <classlib/DataExchange.h>

#include <cstring>

IMPLEMENT_DYNAMIC(CDirectoriesPage, CSettingsPage)

namespace {

// The tree view's focus mark, under its old name.
constexpr UINT kFocused = 0x0001;

// Every folder but a drive's root lists "." and ".." as directories; counting them would give each
// folder children and make the tree endless.
bool IsSubfolder(const WIN32_FIND_DATAA& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::strcmp(entry.cFileName, ".") != 0
        && std::strcmp(entry.cFileName, "..") != 0;
}

// Calls `each` for every subfolder of the pattern's folder until it answers false.
template<class Each> void ForEachSubfolder(const CString& pattern, Each each)
{
    WIN32_FIND_DATAA entry {};
    const HANDLE find = FindFirstFileA(pattern, &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // FindFirstFileA has already delivered the first entry, so it is tested before the next one is
    // fetched. Leaving by break still reaches FindClose.
    do {
        if (IsSubfolder(entry) && !each(entry.cFileName))
            break;
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}

} // namespace

BEGIN_MESSAGE_MAP(CDirectoriesPage, CSettingsPage)
ON_NOTIFY(TVN_ITEMEXPANDINGA, IDC_DIR_TREE, OnItemExpanding)
ON_NOTIFY(TVN_ITEMEXPANDEDA, IDC_DIR_TREE, OnItemExpanded)
ON_BN_CLICKED(IDC_DIR_COLLAPSE_ALL, OnCollapseAll)
END_MESSAGE_MAP()

CDirectoriesPage::CDirectoriesPage(CAppSettings& settings)
    : CSettingsPage(IDD_PREF_DIRECTORIES, settings)
{
}

void CDirectoriesPage::DoDataExchange(CDataExchange* pDX)
{
    CSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DIR_TREE, m_tree);
}

HTREEITEM CDirectoriesPage::InsertFolderItem(HTREEITEM parent, LPCSTR text)
{
    TVINSERTSTRUCTA insert {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_SORT;
    insert.item.mask = TVIF_TEXT | TVIF_STATE;
    insert.item.pszText = const_cast<LPSTR>(text);
    // Marked as expanded once: an expansion the page asks for itself sends no notification.
    insert.item.state = TVIS_EXPANDEDONCE;
    insert.item.stateMask = TVIS_EXPANDEDONCE | TVIS_EXPANDED | TVIS_SELECTED | kFocused;
    return m_tree.InsertItem(&insert);
}

// Builds the search pattern for an item, from the leaf upwards. Drive items already end in a
// backslash and folder items do not, so "Audio" under "C:\" gives "C:\Audio\*.*". The root's own
// text is never part of the path.
CString CDirectoriesPage::GetItemPath(HTREEITEM item) const
{
    CString path;
    for (HTREEITEM at = item; at && at != m_hRoot; at = m_tree.GetParentItem(at)) {
        CString part = m_tree.GetItemText(at);
        if (part.Right(1) != "\\")
            part += "\\";
        path = part + path;
    }
    if (path.Right(1) != "\\")
        path += "\\";
    return path + "*.*";
}

// Gives the item its expand button without inserting anything. One subfolder is proof enough, so
// the search stops at the first; the root is taken to have children without a look at the disk.
void CDirectoriesPage::SetHasChildren(HTREEITEM item)
{
    bool hasChildren = item == m_hRoot;
    if (!hasChildren)
        ForEachSubfolder(GetItemPath(item), [&](const char*) {
            hasChildren = true;
            return false;
        });
    if (!hasChildren)
        return;
    TVITEMA tv {};
    tv.mask = TVIF_CHILDREN | TVIF_HANDLE;
    tv.hItem = item;
    tv.cChildren = 1;
    m_tree.SetItem(&tv);
}

void CDirectoriesPage::AddDrives()
{
    char drives[600] = {};
    const DWORD length = GetLogicalDriveStringsA(sizeof drives - 1, drives);
    // Zero means failure, and a length beyond the buffer is the size that would have been needed;
    // the list is unusable in both cases.
    if (length == 0 || length >= sizeof drives)
        return;
    // The drive strings lie one after another, each with its own terminator, and an empty string
    // closes the list.
    for (const char* drive = drives; *drive; drive += std::strlen(drive) + 1) {
        const UINT type = GetDriveTypeA(drive);
        // Removable and CD-ROM drives cannot hold a working copy for long.
        if (type != DRIVE_FIXED && type != DRIVE_REMOTE && type != DRIVE_RAMDISK)
            continue;
        if (const HTREEITEM item = InsertFolderItem(m_hRoot, drive))
            SetHasChildren(item);
    }
}

void CDirectoriesPage::AddSubfolders(HTREEITEM item)
{
    ForEachSubfolder(GetItemPath(item), [&](const char* name) {
        if (const HTREEITEM child = InsertFolderItem(item, name))
            SetHasChildren(child);
        return true;
    });
}

// Looks among the direct children only and compares case-sensitively; null when no name matches.
HTREEITEM CDirectoriesPage::FindChildItem(HTREEITEM parent, LPCSTR text) const
{
    for (HTREEITEM child = m_tree.GetChildItem(parent); child; child = m_tree.GetNextSiblingItem(child)) {
        char name[498] = {};
        TVITEMA tv {};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = child;
        tv.pszText = name;
        tv.cchTextMax = sizeof name;
        if (m_tree.GetItem(&tv) && std::strcmp(name, text) == 0)
            return child;
    }
    return nullptr;
}

// Fills a folder just before the user's expansion opens it. Expansions made by the page itself do
// not come here, so InsertRoot and OnInitDialog add the children before they call Expand.
void CDirectoriesPage::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* notice = reinterpret_cast<const NMTREEVIEWA*>(pNMHDR);
    if (notice->action & TVE_EXPAND) {
        if (notice->itemNew.hItem == m_hRoot)
            AddDrives();
        else
            AddSubfolders(notice->itemNew.hItem);
    }
    *pResult = 0;
}

void CDirectoriesPage::OnItemExpanded(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* notice = reinterpret_cast<const NMTREEVIEWA*>(pNMHDR);
    if (notice->action & TVE_COLLAPSE) {
        // A folder is read anew at every expansion.
        const HTREEITEM item = notice->itemNew.hItem;
        // The children must go, or the next expansion would insert every folder a second time. The
        // next sibling is fetched first because a deleted item's handle is no longer valid.
        for (HTREEITEM child = m_tree.GetChildItem(item); child;) {
            const HTREEITEM next = m_tree.GetNextSiblingItem(child);
            m_tree.DeleteItem(child);
            child = next;
        }
        SetHasChildren(item);
    }
    *pResult = 0;
}

void CDirectoriesPage::InsertRoot()
{
    m_hRoot = InsertFolderItem(TVI_ROOT, LoadText(IDS_MY_COMPUTER, "My Computer"));
    AddDrives();
    m_tree.Expand(m_hRoot, TVE_EXPAND);
}

// Rebuilds the tree instead of closing its branches, which also reads the drives anew. All earlier
// item handles, m_hRoot included, are invalid after the deletion.
void CDirectoriesPage::OnCollapseAll()
{
    m_tree.DeleteAllItems();
    InsertRoot();
}

// Opens the tree along the stored directory, one component per round. "C:\Audio\Takes" first gets
// a closing backslash, then splits into the drive "C:\" and the rest "Audio\Takes\"; the rounds
// find "Audio" and then "Takes", which is selected because nothing is left. A path without a colon
// leaves only the drives showing.
BOOL CDirectoriesPage::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    InsertRoot();
    CString rest = m_settings.m_strWorkingDirectory;
    if (rest.IsEmpty())
        return TRUE;
    if (rest.Right(1) != "\\")
        rest += "\\";
    const int colon = rest.Find(':');
    if (colon < 0)
        return TRUE;
    // The drive keeps its colon and backslash, since that is how AddDrives names its items.
    CString component = rest.Left(colon + 2);
    rest = rest.Mid(colon + 2);
    // Folder names must match exactly; the tree opens as far as they do.
    for (HTREEITEM item = FindChildItem(m_hRoot, component); item;) {
        AddSubfolders(item);
        m_tree.Expand(item, TVE_EXPAND);
        if (rest.IsEmpty()) {
            m_tree.SelectItem(item);
            m_tree.EnsureVisible(item);
            break;
        }
        const int slash = rest.Find('\\');
        component = slash < 0 ? rest : rest.Left(slash);
        rest = slash < 0 ? CString() : rest.Mid(slash + 1);
        item = FindChildItem(item, component);
    }
    return TRUE;
}

void CDirectoriesPage::OnOK()
{
    // The tree has no window if the page was never created. Without a selection, or with the root
    // selected, the stored directory stays.
    const HTREEITEM item = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
    if (!item || item == m_hRoot)
        return;
    const CString pattern = GetItemPath(item);
    // Cuts the three characters of "*.*", so the directory is stored with its closing backslash.
    m_settings.m_strWorkingDirectory = pattern.Left(pattern.GetLength() - 3);
}
