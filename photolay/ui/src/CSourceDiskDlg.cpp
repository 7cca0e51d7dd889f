#include "ui/CSourceDiskDlg.h"

#include "ui/CLayoutApp.h"

#include <classlib/CTime.h>
#include <classlib/DataExchange.h>
// The resources' names come last: they stand for the same numbers as the class library's own.
#include "resource.h"

namespace {

constexpr UINT kSourceDiskText = 49; // "Source Disk:"
constexpr UINT kSerialNumberText = 54; // "Serial Number:"
constexpr UINT kUnknownDateText = 73; // "Unknown"

} // namespace

CSourceDiskDlg::CSourceDiskDlg(CWnd* pParent, BOOL bFiles, BOOL bNoLabel)
    : CDialog(IDD_SOURCE_DISK, pParent)
    , m_bFiles(bFiles)
    , m_bNoLabel(bNoLabel)
{
}

void CSourceDiskDlg::FillFrom(CSourceDiskDlg& dialog, CImageSource& source, const CString& imagePath,
    const CString& datePattern, const CString& timePattern)
{
    const CString label = source.m_strVolumeLabel;
    dialog.m_bFiles = source.m_nKind == kindPcdFiles;
    dialog.m_bNoLabel = label.IsEmpty();
    if (dialog.m_bFiles)
        dialog.m_strFormat = (!imagePath.IsEmpty() && imagePath[0] == '\\')
            ? imagePath
            : imagePath.Left(2) + " " + source.m_strNetName;
    else
        dialog.m_strFormat = source.m_strTypeName;
    dialog.m_nImages = source.GetImageCount();
    CString property;
    const long date = source.GetDiscProperty(propDate, property);
    dialog.m_strLabel = label;
    if (label.IsEmpty())
        source.GetDiscProperty(propName, dialog.m_strLabel);
    // A disc that records no date (loose files, an INFO.PCD with no creation time) answers 0; a
    // value before 1970 is no date either. Either would read as a plain wrong date.
    CString time;
    if (date > 0)
        time = CTime(std::time_t(date)).Format(datePattern + "   " + timePattern);
    if (time.IsEmpty())
        time.LoadString(kUnknownDateText);
    dialog.m_strTime = time;
}

void CSourceDiskDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DISK_TIME, m_strTime);
    DDX_Text(pDX, IDC_DISK_FORMAT, m_strFormat);
    DDX_Text(pDX, IDC_DISK_LABEL, m_strLabel);
    DDX_Text(pDX, IDC_DISK_IMAGES, m_nImages);
}

BOOL CSourceDiskDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const auto relabel = [&](int id, UINT text) {
        CString s;
        s.LoadString(text);
        if (CWnd* label = GetDlgItem(id))
            label->SetWindowText(s);
    };
    if (m_bFiles)
        relabel(IDC_DISK_FORMAT_LABEL, kSourceDiskText);
    if (m_bNoLabel)
        relabel(IDC_DISK_LABEL_LABEL, kSerialNumberText);
    PlaceOverParent(this);
    return TRUE;
}
