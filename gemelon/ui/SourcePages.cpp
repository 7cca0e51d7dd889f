/*
 * Runs the wizard's picture pages, on which the user chooses a disc or an image file as the
 * source. Every page shares the picture set-up of CPicturePage; DoDataExchange moves fields to and
 * from the controls, and OnWizardNext picks the page that follows. An OnWizardNext that returns
 * TRUE has set the index itself, while FALSE leaves it as it was. The chosen image path is handed
 * to the CGemelon wizard through Wizard(), both on selection and on leaving the image page.
 */
#include "../res/Ids.h"
#include "CGemelon.h"
#include "Pages.h"
#include "WizardMessages.h"
#include "common/FileVersionInfo.h"
#include "logic/CDiscImageFile.h"

#include <classlib/DataExchange.h>

#include <commdlg.h>

IMPLEMENT_DYNAMIC(CPicturePage, CWizardPage)

CPicturePage::CPicturePage(UINT nIDTemplate, UINT pictureId)
    : CWizardPage(nIDTemplate)
    , m_nPictureId(pictureId)
{
}

BOOL CPicturePage::OnInitDialog()
{
    m_picture.SubclassDlgItem(IDC_GRAPHIC, this);
    m_picture.LoadPicture(m_nPictureId);
    m_picture.SetEdge(BDR_SUNKENOUTER, BF_RECT);
    return CWizardPage::OnInitDialog();
}

CGemelon* CPicturePage::Wizard() const
{
    // The cast is unchecked, so the page must belong to a CGemelon wizard.
    return static_cast<CGemelon*>(m_pWizard);
}

CFirstPage::CFirstPage()
    : CPicturePage(IDD_FIRST, IDB_PAGE_SOURCE)
{
    // One byte more than the API is told about, so the path ends in a zero even when it is cut
    // off.
    char self[MAX_PATH + 1] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    CFileVersionInfo version;
    if (version.Open(self))
        m_strVersion = FormatMessageText(IDS_VERSION_FORMAT, version.GetString("FileVersion"));
}

void CFirstPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_VERSION, m_strVersion);
}

CSelectSourcePage::CSelectSourcePage()
    : CPicturePage(IDD_SELECT_SOURCE, IDB_PAGE_SOURCE)
{
}

void CSelectSourcePage::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate && !Wizard()->GetPlayer())
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_CD_RADIO), FALSE);
    DDX_Radio(pDX, IDC_IMAGE_RADIO, m_nSource);
}

BOOL CSelectSourcePage::OnWizardNext(CMarnyWizard*, int* index)
{
    // DDX_Radio counts the group from 0 at IDC_IMAGE_RADIO, so 1 is the second button.
    if (m_nSource != 1)
        return FALSE;
    *index = CGemelon::kPageDisc;
    return TRUE;
}

BEGIN_MESSAGE_MAP(CImageFilePage, CPicturePage)
ON_BN_CLICKED(IDC_SELECT_IMAGE, OnSelect)
END_MESSAGE_MAP()

CImageFilePage::CImageFilePage()
    : CPicturePage(IDD_IMAGE_FILE, IDB_PAGE_SOURCE)
{
}

void CImageFilePage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_IMAGE_PATH, m_strImagePath);
}

BOOL CImageFilePage::ValidateImageFile(CString& path)
{
    return ::ValidateImageFile(path, TheMessages());
}

void CImageFilePage::OnSelect()
{
    CString filter;
    filter.LoadString(IDS_IMAGE_FILTER);
    // "Name | pattern||": the dialog wants each part ended by a zero.
    std::string parts = filter.Str();
    for (char& c : parts) {
        if (c == '|')
            c = '\0';
    }
    // Keeps the double zero at the end even if the resource text lacks its closing bars.
    parts += '\0';
    // Zeroed because the dialog takes the buffer's content as the initial file name.
    char file[MAX_PATH + 1] = {};
    OPENFILENAMEA open {};
    open.lStructSize = sizeof open;
    open.hwndOwner = Wizard()->m_hWnd;
    open.lpstrFilter = parts.c_str();
    open.lpstrFile = file;
    open.nMaxFile = MAX_PATH;
    // The extension alone: a name typed without one gets ".CIF".
    open.lpstrDefExt = "CIF";
    open.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!::GetOpenFileNameA(&open))
        return;
    CString path = file;
    if (!ValidateImageFile(path))
        return;
    // ValidateImageFile takes the path by reference, so what is kept is the path as the check left
    // it.
    m_strImagePath = path;
    Wizard()->SetSourceMode(0);
    Wizard()->SetImagePath(path);
    UpdateData(FALSE);
}

BOOL CImageFilePage::OnWizardNext(CMarnyWizard*, int* index)
{
    if (m_strImagePath.IsEmpty()) {
        *index = CGemelon::kPageImage;
        return TRUE;
    }
    Wizard()->GetRecorderPage().SetBackPage(CGemelon::kPageImage);
    Wizard()->SetSourceMode(0);
    Wizard()->SetImagePath(m_strImagePath);
    *index = CGemelon::kPageRecorder;
    return TRUE;
}

CDiscRedbookPage::CDiscRedbookPage()
    : CPicturePage(IDD_DISC_REDBOOK, IDB_PAGE_SOURCE)
{
}

CFinalPage::CFinalPage()
    : CPicturePage(IDD_FINAL, IDB_PAGE_RECORD)
{
}
