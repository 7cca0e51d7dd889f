/*
 * Carries three visibility flags between the settings and their check boxes, by way of members
 * that the data exchange fills and reads. Nothing reaches the settings before OnOK.
 */
#include "PreferencePages.h"
#include "res/AudaxIds.h"

#include <classlib/DataExchange.h>

IMPLEMENT_DYNAMIC(CDisplayPage, CSettingsPage)

CDisplayPage::CDisplayPage(CAppSettings& settings)
    : CSettingsPage(IDD_PREF_DISPLAY, settings)
{
}

void CDisplayPage::DoDataExchange(CDataExchange* pDX)
{
    CSettingsPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_DISP_MAIN_TOOLBAR, m_bMainToolbar);
    DDX_Check(pDX, IDC_DISP_TRANSPORT_TOOLBAR, m_bTransportToolbar);
    DDX_Check(pDX, IDC_DISP_LEVEL_METER, m_bLevelMeter);
}

BOOL CDisplayPage::OnInitDialog()
{
    // The members are loaded before the base call, whose data exchange sets the boxes from them.
    m_bMainToolbar = m_settings.m_bShowMainToolbar;
    m_bTransportToolbar = m_settings.m_bShowTransportToolbar;
    m_bLevelMeter = m_settings.m_bShowLevelMeter;
    return CSettingsPage::OnInitDialog();
}

void CDisplayPage::OnOK()
{
    m_settings.m_bShowMainToolbar = m_bMainToolbar;
    m_settings.m_bShowTransportToolbar = m_bTransportToolbar;
    m_settings.m_bShowLevelMeter = m_bLevelMeter;
}
