#include "ui/CSourceDiskDlg.h"

#include <classlib/CTime.h>
#include <classlib/DataExchange.h>

namespace {

constexpr int kSourceDiskDialog = 103;
constexpr int kFormatLabel = 1002;
constexpr int kLabelLabel = 1003;
constexpr int kImages = 1009;
constexpr int kTime = 1010;
constexpr int kLabel = 1011;
constexpr int kFormat = 1012;
constexpr UINT kSourceDiskText = 49; // "Source Disk:"
constexpr UINT kSerialNumberText = 54; // "Serial Number:"

} // namespace

CSourceDiskDlg::CSourceDiskDlg(CWnd* pParent, BOOL bFiles, BOOL bNoLabel)
    : CDialog(kSourceDiskDialog, pParent)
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
    dialog.m_strTime = CTime(std::time_t(date)).Format(datePattern + "   " + timePattern);
}

void CSourceDiskDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTime, m_strTime);
    DDX_Text(pDX, kFormat, m_strFormat);
    DDX_Text(pDX, kLabel, m_strLabel);
    DDX_Text(pDX, kImages, m_nImages);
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
        relabel(kFormatLabel, kSourceDiskText);
    if (m_bNoLabel)
        relabel(kLabelLabel, kSerialNumberText);
    CenterWindow();
    return TRUE;
}
