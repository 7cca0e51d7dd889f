#pragma once
// The pages of the Preferences sheet. Each copies the settings it edits into its members when it
// is first shown and writes them back into the settings record at the sheet's OK; none touches
// the registry (the record is written at exit). A page never shown leaves its settings as they were.
#include "sound/AppSettings.h"

#include <classlib/CComboBox.h>
#include <classlib/CPropertySheet.h>
#include <classlib/CSpinButtonCtrl.h>
#include <classlib/CStatic.h>
#include <classlib/CTreeCtrl.h>

#include <commctrl.h>

// A page bound to the settings record it edits.
class CSettingsPage : public CPropertyPage {
    DECLARE_DYNAMIC(CSettingsPage)
public:
    CSettingsPage(UINT nIDTemplate, CAppSettings& settings)
        : CPropertyPage(nIDTemplate)
        , m_settings(settings)
    {
    }
    // Keys are the sheet's: its dialog navigation spans the page and the sheet's own buttons, so Tab
    // reaches OK and Cancel, Enter presses OK and Escape presses Cancel.
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }

protected:
    CAppSettings& m_settings;
};

// "Resource Usage": cache blocks, work copy, undo, zoom on opening, effect preview length.
class CMemPage : public CSettingsPage {
    DECLARE_DYNAMIC(CMemPage)
public:
    explicit CMemPage(CAppSettings& settings);

    int m_nPrevBlockSizeKB = -1;
    int m_nPrevMaxZoom = -1;
    CSpinButtonCtrl m_spinPreviewLength;
    CSpinButtonCtrl m_spinMaxZoom;
    CSpinButtonCtrl m_spinBlockCount;
    CSpinButtonCtrl m_spinBlockSize;
    int m_nBlockSizeKB = 0;
    int m_nBlockCount = 0;
    BOOL m_bEnableUndo = FALSE;
    BOOL m_bUseWorkCopy = FALSE;
    BOOL m_bBackgroundProcessing = FALSE;
    long m_nMaxZoom = 0;
    long m_nPreviewLength = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnUpdateBlockSize();
    void OnChangeMaxZoom();

    DECLARE_MESSAGE_MAP()

private:
    // Moves an up-down that left a power of two by one step on to the next power of two.
    void StepPowerOfTwo(CSpinButtonCtrl& spin, int& previous);
    bool m_bStepping = false;
};

// "Directories": the folder for working copies and undo files, chosen in a tree of the drives.
class CDirectoriesPage : public CSettingsPage {
    DECLARE_DYNAMIC(CDirectoriesPage)
public:
    explicit CDirectoriesPage(CAppSettings& settings);

    CTreeCtrl m_tree;
    HTREEITEM m_hRoot = nullptr;

    HTREEITEM InsertFolderItem(HTREEITEM parent, LPCSTR text);
    void AddDrives();
    void SetHasChildren(HTREEITEM item);
    void AddSubfolders(HTREEITEM item);
    CString GetItemPath(HTREEITEM item) const;
    HTREEITEM FindChildItem(HTREEITEM parent, LPCSTR text) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    void OnItemExpanded(NMHDR* pNMHDR, LRESULT* pResult);
    void OnCollapseAll();

    DECLARE_MESSAGE_MAP()

private:
    void InsertRoot();
};

// "Display": which bars the main window shows.
class CDisplayPage : public CSettingsPage {
    DECLARE_DYNAMIC(CDisplayPage)
public:
    explicit CDisplayPage(CAppSettings& settings);

    BOOL m_bMainToolbar = FALSE;
    BOOL m_bTransportToolbar = FALSE;
    BOOL m_bLevelMeter = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

// "Defaults": the format of new sounds, each choice tested against the first recording device.
class CGeneralPage : public CSettingsPage {
    DECLARE_DYNAMIC(CGeneralPage)
public:
    explicit CGeneralPage(CAppSettings& settings);

    CSpinButtonCtrl m_spinRate;
    CComboBox m_comboRate;
    CStatic m_staticNewFormat;
    CString m_strCurrentFormat;
    int m_nChannelIndex = -1;
    int m_nSampleSizeIndex = -1;
    UINT m_nSampleRate = 0;

    // TRUE when recording device 0 takes the page's format. Rates the settings cannot hold
    // (above 65535) are refused like a format the device refuses.
    BOOL QueryFormat() const;
    CString FormatDescription() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void On8Bit() { ChooseIndex(m_nSampleSizeIndex, 0); }
    void On16Bit() { ChooseIndex(m_nSampleSizeIndex, 1); }
    void OnMono() { ChooseIndex(m_nChannelIndex, 0); }
    void OnStereo() { ChooseIndex(m_nChannelIndex, 1); }
    void OnSelEndOkRate();
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);

    DECLARE_MESSAGE_MAP()

private:
    void ChooseIndex(int& index, int value);
    void SelectRateItem();
};

// The page that exists but is not offered.
class CToolbarPage : public CSettingsPage {
    DECLARE_DYNAMIC(CToolbarPage)
public:
    explicit CToolbarPage(CAppSettings& settings);
};

// "%u Hz, %u Bit, Mono|Stereo".
CString DescribeFormat(unsigned rate, unsigned bits, bool stereo);

// The Preferences command: the sheet with its four pages; IDOK when OK stored the visited pages.
INT_PTR RunPreferences(CAppSettings& settings, CWnd* pParent);
