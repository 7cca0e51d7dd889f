#include "ui/COptionPages.h"

#include "pictures/CDib.h"
#include "ui/CCDView.h"
#include "ui/CDiderDoc.h"
#include "ui/CDiderView.h"
#include "ui/CLayoutApp.h"
#include "ui/CMainFrame.h"

#include <classlib/CDC.h>
#include <classlib/DataExchange.h>

#include <algorithm>
#include <cstdlib>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {
constexpr UINT kSourceImagesCaption = 59, kLayoutCaption = 60, kDetailViewCaption = 61;
constexpr int kPreviewSide = 141;
constexpr int kMinSize = 20, kMaxSize = 140;
constexpr int kModeOther = 3;
constexpr int kTextSwitches[] = {IDC_SHOW_NEW_NAME, IDC_SHOW_BRIEF, IDC_SHOW_DATE, IDC_SHOW_SIZE, IDC_SHOW_SOURCE_TYPE};
} // namespace

// ----- preview

BEGIN_MESSAGE_MAP(CThumbPreview, CWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

void CThumbPreview::SetPicture(const CDib* pPicture)
{
    m_pPicture = pPicture && !pPicture->IsEmpty() ? pPicture : nullptr;
    m_nPicWidth = m_pPicture ? m_pPicture->Width() : 0;
    m_nPicHeight = m_pPicture ? m_pPicture->Height() : 0;
}

void CThumbPreview::SetSize(int size, BOOL bEnable)
{
    if (!m_bEnabled && !bEnable)
        return;
    m_bEnabled = TRUE;
    if (size == m_nSize)
        return;
    m_nSize = size;
    if (m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

void CThumbPreview::OnPaint()
{
    CPaintDC dc(this);
    // The picture's place is left out of the fill, so that a step of the spin does not flicker.
    const int size = std::min(m_nSize, kPreviewSide);
    RECT picture {2, 2, 2, 2};
    const int side = std::max(m_nPicWidth, m_nPicHeight);
    const BOOL drawPicture = m_pPicture && size >= 1 && side > 0 && size > 2;
    if (drawPicture) {
        picture.right = 2 + m_nPicWidth * (size - 2) / side;
        picture.bottom = 2 + m_nPicHeight * (size - 2) / side;
    }
    HRGN fill = ::CreateRectRgn(0, 0, kPreviewSide, kPreviewSide);
    if (drawPicture) {
        HRGN hole = ::CreateRectRgn(picture.left, picture.top, picture.right, picture.bottom);
        ::CombineRgn(fill, fill, hole, RGN_DIFF);
        ::DeleteObject(hole);
    }
    ::FillRgn(dc.m_hDC, fill, ::GetSysColorBrush(COLOR_WINDOW));
    ::DeleteObject(fill);
    RECT whole {0, 0, kPreviewSide, kPreviewSide};
    ::FrameRect(dc.m_hDC, &whole, ::GetSysColorBrush(COLOR_WINDOWFRAME));
    if (m_nSize <= 0)
        return;
    if (drawPicture)
        m_pPicture->Draw(&dc, picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top);
    RECT outline {1, 1, size + 1, size + 1};
    ::FrameRect(dc.m_hDC, &outline, ::GetSysColorBrush(COLOR_ACTIVEBORDER));
}

// ----- Source Images

BEGIN_MESSAGE_MAP(COptCDView, CPropertyPage)
ON_BN_CLICKED(IDC_THUMB_ORIGINAL, OnModeClicked)
ON_BN_CLICKED(IDC_THUMB_MARNY, OnModeClicked)
ON_BN_CLICKED(IDC_THUMB_KODAK, OnModeClicked)
ON_BN_CLICKED(IDC_THUMB_OTHER, OnModeClicked)
ON_EN_SETFOCUS(IDC_THUMB_SIZE, OnSizeFocus)
ON_EN_CHANGE(IDC_THUMB_SIZE, OnSizeChanged)
END_MESSAGE_MAP()

COptCDView::COptCDView(UINT nIDCaption, CMainFrame* pFrame)
    : CPropertyPage(IDD_OPT_SOURCE, nIDCaption)
    , m_pFrame(pFrame)
{
    m_nMode = int(pFrame->m_dwThumbSetting >> 16);
    m_nSize = pFrame->m_dwThumbSetting & 0xFFFF;
    CImgList* source = pFrame->m_pSourcePane;
    if (m_nMode != kModeOther)
        m_nSize = source ? UINT(std::max(0, source->Cell() - 3)) : 124;
    // The picture of the first selected image, from the source pane (which makes a new one), else
    // from the layout pane (whose picture stays the layout's).
    CDib* picture = nullptr;
    if (source) {
        int first = 0, last = 0;
        source->GetSelection(first, last);
        picture = source->GetItem(first ? first : 1);
        if (picture && picture->IsEmpty()) {
            delete picture;
            picture = nullptr;
        }
        m_pOwnedPicture = picture;
    }
    if (!picture && pFrame->m_pLayoutPane) {
        int first = 0, last = 0;
        pFrame->m_pLayoutPane->GetSelection(first, last);
        picture = pFrame->m_pLayoutPane->GetItem(first ? first : 1);
    }
    m_preview.SetPicture(picture);
}

COptCDView::~COptCDView()
{
    delete m_pOwnedPicture;
}

void COptCDView::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_THUMB_SPIN, m_spin);
    DDX_Radio(pDX, IDC_THUMB_ORIGINAL, m_nMode);
    DDX_Text(pDX, IDC_THUMB_SIZE, m_nSize);
    DDV_MinMaxUInt(pDX, m_nSize, kMinSize, kMaxSize);
}

BOOL COptCDView::OnInitDialog()
{
    ApplyProgramDialogFont(this);
    m_spin.SubclassDlgItem(IDC_THUMB_SPIN, this);
    m_spin.SetRange(kMinSize, kMaxSize);
    m_spin.SetBase(10);
    m_spin.SetPos(int(m_nSize));
    m_preview.SubclassDlgItem(IDC_THUMB_PREVIEW, this);
    // The preview is drawn at its real size in pixels, whatever the dialog units come to.
    m_preview.SetWindowPos(nullptr, 0, 0, kPreviewSide + 1, kPreviewSide + 1, SWP_NOMOVE | SWP_NOZORDER);
    CPropertyPage::OnInitDialog();
    m_preview.SetSize(int(m_nSize), TRUE);
    return TRUE;
}

int COptCDView::CheckedMode() const
{
    for (int mode = 0; mode <= kModeOther; ++mode)
        if (IsDlgButtonChecked(IDC_THUMB_ORIGINAL + mode))
            return mode;
    return -1;
}

int COptCDView::SizeForMode(int mode) const
{
    if (CCDView* source = m_pFrame->m_pSourcePane)
        return source->CellSizeForMode(mode);
    return mode == 2 ? 96 : 124;
}

void COptCDView::OnModeClicked()
{
    const int mode = CheckedMode();
    if (mode < 0)
        return;
    m_nMode = mode;
    if (mode != kModeOther) {
        m_nSize = UINT(SizeForMode(mode));
        SetDlgItemInt(IDC_THUMB_SIZE, m_nSize, FALSE);
    }
    m_preview.SetSize(int(m_nSize), FALSE);
}

void COptCDView::OnSizeFocus()
{
    const int mode = CheckedMode();
    if (mode >= 0 && mode != kModeOther) {
        CheckDlgButton(IDC_THUMB_ORIGINAL + mode, BST_UNCHECKED);
        CheckDlgButton(IDC_THUMB_OTHER, BST_CHECKED);
        m_nMode = kModeOther;
    }
    m_preview.SetSize(int(m_nSize), FALSE);
}

void COptCDView::OnSizeChanged()
{
    if (IsUpdatingData())
        return;
    const CString text = GetDlgItemText(IDC_THUMB_SIZE);
    const long size = std::atol(text);
    if (size >= 0 && size <= 0xFFFF)
        m_nSize = UINT(size);
    m_preview.SetSize(int(size), FALSE);
}

// ----- Detail View

BEGIN_MESSAGE_MAP(CViewOpt, CPropertyPage)
ON_BN_CLICKED(IDC_SLIDE_AUTOMATIC, OnAutomaticClicked)
END_MESSAGE_MAP()

CViewOpt::CViewOpt(UINT nIDCaption, CMainFrame* pFrame)
    : CPropertyPage(IDD_OPT_DETAIL, nIDCaption)
    , m_nDelay(UINT(pFrame->m_nSlideDelay))
    , m_bAutomatic(pFrame->m_bSlideAuto)
    , m_nViewSize(pFrame->m_nViewSize)
{
}

void CViewOpt::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_VIEW_256, m_nViewSize);
    DDX_Check(pDX, IDC_SLIDE_AUTOMATIC, m_bAutomatic);
    DDX_Text(pDX, IDC_SLIDE_DELAY, m_nDelay);
    DDV_MinMaxUInt(pDX, m_nDelay, 1, 100);
}

BOOL CViewOpt::OnInitDialog()
{
    ApplyProgramDialogFont(this);
    CPropertyPage::OnInitDialog();
    // The delay means something in automatic mode only, from the start.
    EnableDelay(m_bAutomatic);
    return TRUE;
}

void CViewOpt::EnableDelay(BOOL bEnable)
{
    for (int id : {IDC_SLIDE_DELAY, IDC_DELAY_LABEL, IDC_DELAY_UNIT})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(bEnable);
}

void CViewOpt::OnAutomaticClicked()
{
    // Only the check box is read: a half-typed delay is checked at OK, not at this click.
    m_bAutomatic = IsDlgButtonChecked(IDC_SLIDE_AUTOMATIC) == BST_CHECKED;
    EnableDelay(m_bAutomatic);
}

// ----- PCD Layout

BEGIN_MESSAGE_MAP(COptionsMisc, CPropertyPage)
ON_BN_CLICKED(IDC_LAYOUT_CATALOG, OnViewModeClicked)
ON_BN_CLICKED(IDC_LAYOUT_LIST, OnViewModeClicked)
END_MESSAGE_MAP()

COptionsMisc::COptionsMisc(UINT nIDCaption, CMainFrame* pFrame)
    : CPropertyPage(IDD_OPT_LAYOUT, nIDCaption)
    , m_bLongNames(pFrame->m_bLongNames)
    , m_bShowNewName(pFrame->m_bShowNewName)
    , m_bShowBrief(pFrame->m_bShowBrief)
    , m_bShowDate(pFrame->m_bShowDate)
    , m_bShowSize(pFrame->m_bShowSize)
    , m_bShowSourceType(pFrame->m_bShowSourceType)
    , m_nViewMode(pFrame->m_bListView)
{
}

void COptionsMisc::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_LONG_NAMES, m_bLongNames);
    DDX_Check(pDX, IDC_SHOW_NEW_NAME, m_bShowNewName);
    DDX_Check(pDX, IDC_SHOW_BRIEF, m_bShowBrief);
    DDX_Check(pDX, IDC_SHOW_DATE, m_bShowDate);
    DDX_Check(pDX, IDC_SHOW_SIZE, m_bShowSize);
    DDX_Check(pDX, IDC_SHOW_SOURCE_TYPE, m_bShowSourceType);
    DDX_Radio(pDX, IDC_LAYOUT_CATALOG, m_nViewMode);
}

BOOL COptionsMisc::OnInitDialog()
{
    ApplyProgramDialogFont(this);
    CPropertyPage::OnInitDialog();
    OnViewModeClicked();
    return TRUE;
}

void COptionsMisc::OnViewModeClicked()
{
    m_nViewMode = IsDlgButtonChecked(IDC_LAYOUT_LIST) == BST_CHECKED ? 1 : 0;
    for (int id : kTextSwitches)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(m_nViewMode == 1);
}

// ----- the sheet

BOOL ThumbSettingChanged(DWORD stored, int mode, int size)
{
    if (int(stored >> 16) != mode)
        return TRUE;
    return mode == kModeOther && int(stored & 0xFFFF) != size;
}

void RunOptionsSheet(CMainFrame* pFrame)
{
    CPropertySheet sheet(AFX_IDS_PROPSHT_CAPTION, pFrame);
    COptCDView source(kSourceImagesCaption, pFrame);
    CViewOpt detail(kDetailViewCaption, pFrame);
    COptionsMisc layout(kLayoutCaption, pFrame);
    sheet.AddPage(&source);
    sheet.AddPage(&detail);
    sheet.AddPage(&layout);
    if (sheet.DoModal() != IDOK)
        return;

    // The source pane hears of a new thumbnail size even while it shows nothing, so that its next
    // source is shown at that size.
    if (ThumbSettingChanged(pFrame->m_dwThumbSetting, source.m_nMode, int(source.m_nSize))) {
        pFrame->m_dwThumbSetting = (DWORD(source.m_nMode) << 16) | (source.m_nSize & 0xFFFF);
        if (CCDView* pane = pFrame->m_pSourceView)
            if (pane->m_hWnd)
                pane->SendMessage(UM_SETTHUMBSIZE, WPARAM(source.m_nMode), LPARAM(source.m_nSize));
    }
    pFrame->m_nViewSize = detail.m_nViewSize;
    pFrame->m_bSlideAuto = detail.m_bAutomatic;
    pFrame->m_nSlideDelay = int(detail.m_nDelay);
    if (layout.m_nViewMode != pFrame->m_bListView) {
        pFrame->m_bListView = BYTE(layout.m_nViewMode);
        if (pFrame->m_pLayoutPane)
            pFrame->m_pLayoutPane->SendMessage(UM_REBUILD, 0, 0);
    }
    BOOL textChanged = FALSE;
    int* const frameSwitches[] = {&pFrame->m_bShowNewName, &pFrame->m_bShowBrief, &pFrame->m_bShowDate,
        &pFrame->m_bShowSize, &pFrame->m_bShowSourceType};
    const int pageSwitches[] = {
        layout.m_bShowNewName, layout.m_bShowBrief, layout.m_bShowDate, layout.m_bShowSize, layout.m_bShowSourceType};
    for (int i = 0; i < 5; ++i) {
        if (*frameSwitches[i] != pageSwitches[i]) {
            *frameSwitches[i] = pageSwitches[i];
            textChanged = TRUE;
        }
    }
    if (layout.m_bLongNames != pFrame->m_bLongNames) {
        pFrame->m_bLongNames = layout.m_bLongNames;
        CDocument* doc = pFrame->GetActiveDocument();
        if (doc && doc->IsKindOf(RUNTIME_CLASS(CDiderDoc))) {
            auto* layoutDoc = static_cast<CDiderDoc*>(doc);
            layoutDoc->m_bLongNames = layout.m_bLongNames;
            layoutDoc->Layout().RebuildBurnwellLayout();
            textChanged = TRUE;
        }
    }
    if (textChanged && pFrame->m_pLayoutPane)
        pFrame->m_pLayoutPane->SendMessage(UM_TEXTOPTIONS, 0, 0);
}
