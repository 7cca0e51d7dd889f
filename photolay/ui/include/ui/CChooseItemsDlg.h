#pragma once
// Choose Items (dialog 151): a folder's sub-folders and PCD files in an owner-drawn list, folders
// first; a double click on a folder (or the entry that goes up) lists that folder, Browse picks a
// folder, and View hands the chosen files to the source pane as loose PCD files.
#include <classlib/CDialog.h>
#include <classlib/CListBox.h>
#include <classlib/Gdi.h>

#include <ctime>
#include <memory>
#include <vector>

class CCDView;

class CFileEntry {
public:
    CString m_strName;
    std::time_t m_tTime = 0; // creation time; the present time for the parent entry
    DWORD m_dwSize = 0;
    int m_bFolder = 0;
    int m_bParent = 0; // the entry that goes up one level
};

// Folders before files, each group by name in any case; the parent entry, with no name, first.
int CompareFileEntries(const CFileEntry& a, const CFileEntry& b);

// The local time of `time` as the user's short date, the separator and the time; empty when the
// time cannot be converted.
CString FormatDateTime(std::time_t time, LPCSTR separator);

class CFileListBox : public CListBox {
public:
    CFileListBox();
    ~CFileListBox() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
    void LoadIcons();

    HBITMAP m_hIcons = nullptr; // folder, file, (unused), parent: 16 x 15 each
    CString m_strBadDate;
    int m_nDateWidth = 0;
};

class CChooseItemsDlg : public CDialog {
public:
    CChooseItemsDlg(CWnd* pParent, CCDView* pSourcePane);
    ~CChooseItemsDlg() override;

    CFileListBox m_list;
    CString m_strFolder;
    CString m_strListed;
    std::vector<std::unique_ptr<CFileEntry>> m_entries;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnListDoubleClick();
    void OnBrowse();
    void OnHelp();
    void OnDestroy();
    LRESULT OnSysColorChange(WPARAM, LPARAM);

    // Lists the folder typed in the edit; a folder that cannot be entered beeps and keeps the list.
    void FillList();

protected:
    CCDView* m_pSourcePane;
    DECLARE_MESSAGE_MAP()
};
