/*
 * Lets the user pick the default rate, sample size and channel count, and accepts a change only if
 * the recording device supports the result. Each handler follows the same path: it remembers the
 * old value, puts the new one into the member, calls QueryFormat, and then either refreshes the
 * description or restores the old value. OnOK asks once more before it writes the settings.
 */
#include "PreferencePages.h"
#include "ResourceText.h"
#include "WavePreview.h"
#include "res/AudaxIds.h"

#include <classlib/DataExchange.h>

#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CGeneralPage, CSettingsPage)

namespace {

constexpr const char* kRateItems[] = {"8000", "11025", "22050", "44100"};
// The rate up-down's position after a step names the change: 1, 10 or 100 Hz either way.
constexpr int kRateSteps[] = {-100, -10, -1, 0, 1, 10, 100};
constexpr int kRateStepRange = 3;
// The settings hold the rate in 16 bits.
constexpr UINT kMaxStoredRate = 0xFFFF;

} // namespace

// With the fallback texts, 44100, 16 and true give "44100 Hz, 16 Bit, Stereo".
CString DescribeFormat(unsigned rate, unsigned bits, bool stereo)
{
    char head[48];
    std::snprintf(head, sizeof head, "%u Hz, %u ", rate, bits);
    return CString(head) + LoadText(IDS_BIT, "Bit") + ", "
        + (stereo ? LoadText(IDS_STEREO, "Stereo") : LoadText(IDS_MONO, "Mono"));
}

BEGIN_MESSAGE_MAP(CGeneralPage, CSettingsPage)
ON_BN_CLICKED(IDC_GEN_8BIT, On8Bit)
ON_BN_CLICKED(IDC_GEN_16BIT, On16Bit)
ON_BN_CLICKED(IDC_GEN_MONO, OnMono)
ON_BN_CLICKED(IDC_GEN_STEREO, OnStereo)
ON_CONTROL(CBN_SELENDOK, IDC_GEN_RATE_LIST, OnSelEndOkRate)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

CGeneralPage::CGeneralPage(CAppSettings& settings)
    : CSettingsPage(IDD_PREF_DEFAULTS, settings)
{
}

void CGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GEN_SPIN_RATE, m_spinRate);
    DDX_Control(pDX, IDC_GEN_RATE_LIST, m_comboRate);
    DDX_Control(pDX, IDC_GEN_NEW_FORMAT, m_staticNewFormat);
    DDX_Text(pDX, IDC_GEN_CURRENT_FORMAT, m_strCurrentFormat);
    DDX_Radio(pDX, IDC_GEN_MONO, m_nChannelIndex);
    DDX_Radio(pDX, IDC_GEN_8BIT, m_nSampleSizeIndex);
    DDX_Text(pDX, IDC_GEN_RATE, m_nSampleRate);
}

CString CGeneralPage::FormatDescription() const
{
    // The size index 0 or 1 becomes 8 or 16 bits.
    return DescribeFormat(m_nSampleRate, unsigned(m_nSampleSizeIndex * 8 + 8), m_nChannelIndex != 0);
}

// Tests the members as they stand, so callers must change them first. Rates outside 1 to 65535 and
// indices other than 0 and 1, such as the -1 of an unmarked radio group, are refused without
// asking the device.
BOOL CGeneralPage::QueryFormat() const
{
    if (m_nSampleRate == 0 || m_nSampleRate > kMaxStoredRate || m_nChannelIndex < 0 || m_nChannelIndex > 1
        || m_nSampleSizeIndex < 0 || m_nSampleSizeIndex > 1)
        return FALSE;
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(m_nChannelIndex + 1);
    format.nSamplesPerSec = m_nSampleRate;
    const WORD bytes = WORD(m_nSampleSizeIndex + 1);
    // For 44100 Hz, 16 bits and stereo, a block is 2 * 2 = 4 bytes and a second 176400 bytes.
    format.nBlockAlign = WORD(format.nChannels * bytes);
    format.nAvgBytesPerSec = m_nSampleRate * format.nBlockAlign;
    format.wBitsPerSample = WORD(8 * bytes);
    format.cbSize = 0;
    // The first recording device itself, not the mapper, which would convert anything.
    return waveInOpen(nullptr, 0, &format, 0, 0, WAVE_FORMAT_QUERY) == MMSYSERR_NOERROR;
}

void CGeneralPage::SelectRateItem()
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", m_nSampleRate);
    // The first item that begins with the rate's text, or none.
    const LRESULT found = m_comboRate.SendMessage(CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text));
    // An index of -1 clears the selection, as for a rate of 12000, which no item begins with.
    m_comboRate.SendMessage(CB_SETCURSEL, WPARAM(found == CB_ERR ? -1 : found));
}

BOOL CGeneralPage::OnInitDialog()
{
    // The settings count channels and bytes from 1, the radio groups from 0; OnOK adds the 1
    // again.
    m_nChannelIndex = int(m_settings.m_nNumberOfChannels) - 1;
    m_nSampleSizeIndex = int(m_settings.m_nBytesPerSample) - 1;
    m_nSampleRate = m_settings.m_nSamplingRate;
    // Taken from the settings, not the members, so this line keeps naming the stored format while
    // the user tries others.
    m_strCurrentFormat = DescribeFormat(
        m_settings.m_nSamplingRate, unsigned(m_settings.m_nBytesPerSample) * 8, m_settings.m_nNumberOfChannels != 1);
    CSettingsPage::OnInitDialog();
    m_staticNewFormat.SetWindowText(FormatDescription());
    m_comboRate.SendMessage(CB_RESETCONTENT);
    for (const char* item : kRateItems)
        m_comboRate.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SelectRateItem();
    m_spinRate.SetBase(10);
    m_spinRate.SetRange(short(-kRateStepRange), short(kRateStepRange));
    m_spinRate.SetPos(0);
    // A held arrow steps by 1 at first, by 2 after three seconds and by 3 after six. As each step
    // starts from 0, these positions select 1, 10 and 100 Hz in kRateSteps.
    UDACCEL accelerations[] = {{0, 1}, {3, 2}, {6, 3}};
    m_spinRate.SetAccel(3, accelerations);
    return TRUE;
}

// `index` refers to one of the page's own index members; that is why QueryFormat sees the new
// value at once.
void CGeneralPage::ChooseIndex(int& index, int value)
{
    const int previous = index;
    index = value;
    if (QueryFormat()) {
        m_staticNewFormat.SetWindowText(FormatDescription());
        return;
    }
    // Refused: the button that was marked before is marked again.
    index = previous;
    UpdateData(FALSE);
}

void CGeneralPage::OnSelEndOkRate()
{
    const UINT previous = m_nSampleRate;
    const LRESULT selected = m_comboRate.SendMessage(CB_GETCURSEL);
    if (selected != CB_ERR) {
        char text[32] = {};
        // The strict comparison leaves room for the terminator. A longer item leaves the text
        // empty, which reads as rate 0 and is refused by QueryFormat.
        if (m_comboRate.SendMessage(CB_GETLBTEXTLEN, WPARAM(selected)) < LRESULT(sizeof text))
            m_comboRate.SendMessage(CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(text));
        m_nSampleRate = UINT(std::strtoul(text, nullptr, 10));
    }
    if (QueryFormat()) {
        m_staticNewFormat.SetWindowText(FormatDescription());
        UpdateData(FALSE);
        return;
    }
    m_nSampleRate = previous;
    SelectRateItem();
}

// Turns one step of the up-down into a change of rate. From 44100, position -2 looks up index 1,
// which is -10, and gives 44090.
void CGeneralPage::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    if (!pScrollBar || pScrollBar->m_hWnd != m_spinRate.m_hWnd || nSBCode != SB_THUMBPOSITION)
        return;
    const int position = static_cast<int>(nPos);
    if (position < -kRateStepRange || position > kRateStepRange || position == 0)
        return;
    const UINT previous = m_nSampleRate;
    const long long changed = static_cast<long long>(m_nSampleRate) + kRateSteps[position + kRateStepRange];
    // A step below zero, such as 5 - 10, becomes 0 instead of wrapping to a huge unsigned rate;
    // QueryFormat then refuses it and 5 stays.
    m_nSampleRate = changed > 0 ? UINT(changed) : 0;
    // Back to the middle whether or not the rate is accepted, so that the next position again
    // names a single step.
    m_spinRate.SetPos(0);
    if (QueryFormat()) {
        m_staticNewFormat.SetWindowText(FormatDescription());
        UpdateData(FALSE);
        return;
    }
    m_nSampleRate = previous;
}

void CGeneralPage::OnOK()
{
    // The whole page is dropped when the device no longer takes its format.
    if (!QueryFormat())
        return;
    // The cast loses nothing, because QueryFormat has just refused rates above 65535.
    m_settings.m_nSamplingRate = uint16_t(m_nSampleRate);
    m_settings.m_nNumberOfChannels = uint16_t(m_nChannelIndex + 1);
    m_settings.m_nBytesPerSample = uint16_t(m_nSampleSizeIndex + 1);
}
