/*
 * Edits the block, undo, preview and zoom settings, and holds the runtime class data of the shared
 * page base and the constructor of the toolbar page. The block size and the zoom limit move in
 * powers of two: their up-downs step by 1, and the edit notifications lead to StepPowerOfTwo,
 * which replaces an odd position by the next power. m_bStepping keeps the page's own changes from
 * being taken for the user's.
 */
#include "PreferencePages.h"
#include "res/AudaxIds.h"

#include <classlib/DataExchange.h>

IMPLEMENT_DYNAMIC(CSettingsPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CMemPage, CSettingsPage)
IMPLEMENT_DYNAMIC(CToolbarPage, CSettingsPage)

CToolbarPage::CToolbarPage(CAppSettings& settings)
    : CSettingsPage(IDD_PREF_TOOLBARS, settings)
{
}

BEGIN_MESSAGE_MAP(CMemPage, CSettingsPage)
ON_EN_UPDATE(IDC_MEM_BLOCK_SIZE, OnUpdateBlockSize)
ON_EN_CHANGE(IDC_MEM_MAX_ZOOM, OnChangeMaxZoom)
END_MESSAGE_MAP()

CMemPage::CMemPage(CAppSettings& settings)
    : CSettingsPage(IDD_PREF_MEMORY, settings)
{
}

void CMemPage::DoDataExchange(CDataExchange* pDX)
{
    CSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MEM_SPIN_PREVIEW_LENGTH, m_spinPreviewLength);
    DDX_Control(pDX, IDC_MEM_SPIN_MAX_ZOOM, m_spinMaxZoom);
    DDX_Control(pDX, IDC_MEM_SPIN_BLOCK_COUNT, m_spinBlockCount);
    DDX_Control(pDX, IDC_MEM_SPIN_BLOCK_SIZE, m_spinBlockSize);
    DDX_Text(pDX, IDC_MEM_BLOCK_SIZE, m_nBlockSizeKB);
    DDX_Text(pDX, IDC_MEM_BLOCK_COUNT, m_nBlockCount);
    DDX_Check(pDX, IDC_MEM_UNDO, m_bEnableUndo);
    DDX_Check(pDX, IDC_MEM_WORK_COPY, m_bUseWorkCopy);
    DDX_Check(pDX, IDC_MEM_BACKGROUND, m_bBackgroundProcessing);
    DDX_Text(pDX, IDC_MEM_MAX_ZOOM, m_nMaxZoom);
    DDX_Text(pDX, IDC_MEM_PREVIEW_LENGTH, m_nPreviewLength);
}

BOOL CMemPage::OnInitDialog()
{
    m_nBlockCount = int(m_settings.m_nNumberOfBlocks);
    // The settings hold bytes and the page shows kilobytes: 65536 appears as 64, and OnOK
    // multiplies it back.
    m_nBlockSizeKB = int(m_settings.m_nBlockSize / 1024);
    m_bEnableUndo = m_settings.m_bEnableUndo;
    m_bUseWorkCopy = m_settings.m_bEnableWorkCopy;
    m_bBackgroundProcessing = m_settings.m_bBackgroundProcessing;
    m_nPreviewLength = m_settings.m_nPreviewLength;
    m_nMaxZoom = long(m_settings.m_nMaxZoomOnOpen);
    CSettingsPage::OnInitDialog();

    // One step of 1 however long an arrow is held: a larger step would skip the odd position
    // that the power-of-two stepping turns into the next power.
    UDACCEL single {0, 1};
    // Ranges and positions set below can rewrite the edit fields; with the flag up, their
    // notifications are ignored.
    m_bStepping = true;
    // The first step is judged against this value, so it must match what the field shows.
    m_nPrevBlockSizeKB = m_nBlockSizeKB;
    // The limits pass through a 16-bit short, so the largest size in kilobytes has to fit in one.
    m_spinBlockSize.SetRange(short(SettingRanges::kMinBlockSize / 1024), short(SettingRanges::kMaxBlockSize / 1024));
    m_spinBlockSize.SetPos(m_nBlockSizeKB);
    m_spinBlockSize.SetBase(10);
    m_spinBlockSize.SetAccel(1, &single);
    m_spinBlockCount.SetRange(short(SettingRanges::kMinBlocks), short(SettingRanges::kMaxBlocks));
    m_spinBlockCount.SetBase(10);
    m_spinBlockCount.SetPos(m_nBlockCount);
    m_spinPreviewLength.SetRange(short(SettingRanges::kMinPreview), short(SettingRanges::kMaxPreview));
    m_spinPreviewLength.SetBase(10);
    m_spinPreviewLength.SetPos(int(m_nPreviewLength));
    m_nPrevMaxZoom = int(m_nMaxZoom);
    m_spinMaxZoom.SetRange(short(SettingRanges::kMinZoom), short(SettingRanges::kMaxZoom));
    m_spinMaxZoom.SetPos(int(m_nMaxZoom));
    m_spinMaxZoom.SetBase(10);
    m_spinMaxZoom.SetAccel(1, &single);
    // Setting the positions rewrote the buddies; the values shown are the stored ones.
    SetDlgItemInt(IDC_MEM_BLOCK_SIZE, UINT(m_nBlockSizeKB), FALSE);
    SetDlgItemInt(IDC_MEM_MAX_ZOOM, UINT(m_nMaxZoom), FALSE);
    m_bStepping = false;
    return TRUE;
}

// Tells the direction of a step by comparing the new position with `previous`. Up from 64 arrives
// as 65 and becomes 2 * 65 - 2 = 128; down from 64 arrives as 63 and becomes (63 + 1) / 2 = 32.
// Even positions are kept as they are, and so is 1, the only odd power of two.
void CMemPage::StepPowerOfTwo(CSpinButtonCtrl& spin, int& previous)
{
    // Setting the position rewrites the buddy, whose change notification comes back here.
    if (m_bStepping || !spin.m_hWnd)
        return;
    m_bStepping = true;
    int p = LOWORD(spin.GetPos());
    if (p % 2 == 1 && p != 1) {
        p = previous < p ? 2 * p - 2 : (p + 1) / 2;
        spin.SetPos(p);
        // Read back because the control limits a position to its range; `previous` has to hold the
        // position really reached.
        p = LOWORD(spin.GetPos());
    }
    previous = p;
    m_bStepping = false;
}

void CMemPage::OnUpdateBlockSize()
{
    StepPowerOfTwo(m_spinBlockSize, m_nPrevBlockSizeKB);
}

void CMemPage::OnChangeMaxZoom()
{
    StepPowerOfTwo(m_spinMaxZoom, m_nPrevMaxZoom);
}

void CMemPage::OnOK()
{
    // Copies the members as the last data exchange left them; no exchange is made here.
    m_settings.m_bEnableWorkCopy = m_bUseWorkCopy;
    m_settings.m_bEnableUndo = m_bEnableUndo;
    m_settings.m_nBlockSize = uint32_t(m_nBlockSizeKB) * 1024;
    m_settings.m_nNumberOfBlocks = uint32_t(m_nBlockCount);
    m_settings.m_bBackgroundProcessing = m_bBackgroundProcessing;
    m_settings.m_nPreviewLength = uint16_t(m_nPreviewLength);
    m_settings.m_nMaxZoomOnOpen = uint32_t(m_nMaxZoom);
}
