#include "CDiscPropSheet.h"

#include "../res/Ids.h"

#include <classlib/DataExchange.h>

#include <commctrl.h>

#include <new>

CCDGenPage::CCDGenPage()
    : CPropertyPage(IDD_CD_GENERAL)
{
}

void CCDGenPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DISC_NAME, m_strName);
    DDX_Text(pDX, IDC_SESSION_COUNT, m_strSessions);
    DDX_Text(pDX, IDC_TRACK_COUNT, m_strTracks);
}

CCDTracksPage::CCDTracksPage()
    : CPropertyPage(IDD_CD_TRACKS)
{
}

BOOL CCDTracksPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_TRACK_LIST);
    CString name, type;
    name.LoadString(IDS_COLUMN_NAME);
    type.LoadString(IDS_COLUMN_TYPE);
    RECT client {};
    ::GetClientRect(list, &client);
    LVCOLUMNA column {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = 140;
    column.pszText = name.GetBuffer(0);
    ListView_InsertColumn(list, 0, &column);
    column.cx = client.right - 140;
    column.pszText = type.GetBuffer(0);
    ListView_InsertColumn(list, 1, &column);
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        LVITEMA item {};
        item.mask = LVIF_TEXT;
        item.iItem = int(i);
        item.pszText = m_tracks[i].name.GetBuffer(0);
        const int at = ListView_InsertItem(list, &item);
        ListView_SetItemText(list, at, 1, m_tracks[i].type.GetBuffer(0));
    }
    return TRUE;
}

BEGIN_MESSAGE_MAP(CDiscPropSheet, CPropertySheet)
ON_WM_CREATE()
END_MESSAGE_MAP()

CDiscPropSheet::CDiscPropSheet()
    : CPropertySheet(IDS_DISC_PROPERTIES, nullptr, 0)
{
    AddPage(&m_general);
    AddPage(&m_tracks);
}

int CDiscPropSheet::OnCreate(LPCREATESTRUCT create)
{
    if (CPropertySheet::OnCreate(create) == -1)
        return -1;
    // Nothing here is changed or explained: only OK and Cancel stay.
    for (int id : {int(kHelpId), int(kApplyNowId)}) {
        if (HWND button = ::GetDlgItem(m_hWnd, id)) {
            ::EnableWindow(button, FALSE);
            ::ShowWindow(button, SW_HIDE);
        }
    }
    // The row is laid out again for the two that remain, so that they close up at the right.
    LayoutSheet();
    return 0;
}

UINT CDiscPropSheet::TypeTextId(cdrom_cl* drive, uint8_t track)
{
    cdSectorInfo info {};
    if (!drive || drive->GetTrackType(track, &info) != 0)
        return IDS_TYPE_UNKNOWN;
    switch (info.type) {
    case kTypeMode1:
        return IDS_TYPE_MODE1;
    case kTypeMode2:
        return (info.form & kForm2) ? IDS_TYPE_MODE2_FORM2 : IDS_TYPE_MODE2_FORM1;
    case kTypeAudio:
        return IDS_TYPE_AUDIO;
    default:
        return IDS_TYPE_UNKNOWN;
    }
}

BOOL CDiscPropSheet::Fill(const CString& discName, CDPlayer& player)
{
    CTrackList& list = player.GetTrackList();
    cdrom_cl* drive = player.GetDrive();
    m_general.m_strName = discName;
    m_general.m_strTracks.Format("%d", list.GetSize());
    cdSessionInfo session {};
    if (drive && drive->CanReadMultiSession() && drive->GetSessionInfo(1, &session) == 0)
        m_general.m_strSessions.Format("%d", session.lastSession - session.firstSession + 1);
    else
        m_general.m_strSessions.LoadString(IDS_NOT_AVAILABLE);
    try {
        for (int i = 0; i < list.GetSize(); ++i) {
            TrackItem item;
            item.number = list.GetEntry(i)->GetTrack();
            item.length = list.GetTrackLength(i);
            item.name = list.GetTrackTitle(i);
            item.type.LoadString(TypeTextId(drive, item.number));
            m_tracks.m_tracks.push_back(item);
        }
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}
