/*
 * Binds the controls of ten effect pages to their settings and fits each dialog to the sound being
 * edited. A constructor fills m_values, and where the page has them m_sliders, m_checks or
 * m_numbers, with references and pointers into the settings object, so that object must outlive
 * the page. CFxPage then works from these tables, and the pages add only what the tables cannot
 * say. OnInitDialog overrides disable or hide controls the sound has no use for, while
 * OnSliderMoved and ShowMore keep dependent controls in step. The format page has no tables and
 * handles its controls itself.
 */
#include "FxPages.h"

#include "res/AudaxIds.h"

#include <classlib/CSpinButtonCtrl.h>
#include <classlib/DataExchange.h>

#include <algorithm>

namespace {

// Makes the preset functions for settings whose values are listed by SettingsValues. The lambdas
// hold a reference, and loading or resetting assigns into the same object, so the int pointers
// held by sliders, check boxes and number boxes stay valid and see the new values.
template<class S> FxPresetValues ValuesOf(S& s)
{
    return {[&s] { return SettingsValues(s); },
        [&s](const int32_t* values, size_t count) { s = SettingsFromValues<S>(values, count); },
        [&s] { s = DefaultSettings<S>(); }};
}

// A slider over one setting, with the range its settings declare; the page step is a fifth of it.
template<class S>
FxSlider Slider(
    S& s, int S::*member, int id, int valueId, int tick, bool vertical, const char* format, const char* unit = nullptr)
{
    // The list is searched by member pointer, so the slider takes its range from the settings and
    // none is repeated here. A range of 0 to 100 gives a page step of 20; the division rounds
    // down.
    for (const auto& p : SettingsParams<S>::list)
        if (p.member == member)
            return {id, valueId, &(s.*member), p.min, p.max, tick, (p.max - p.min) / 5, vertical, format, unit};
    // A member that the list lacks gets the empty range 0 to 0.
    return {id, valueId, &(s.*member), 0, 0, tick, 1, vertical, format, unit};
}

// Returns a pointer into a static string, because FxSlider::unit stores only the pointer. The text
// is loaded only while it is empty: loading it again could move the buffer under labels that
// already point at it.
const char* Unit(UINT id)
{
    // Loaded once: the labels keep pointing at them.
    static CString ms, hz, samples;
    // Any id other than milliseconds or hertz shares the samples string, so a further unit needs a
    // string of its own here.
    CString& text = id == IDS_UNIT_MS ? ms : id == IDS_UNIT_HZ ? hz : samples;
    if (text.IsEmpty())
        text.LoadString(id);
    return text;
}

// Changes visibility only. A hidden control still exists and GetDlgItem still finds it; an id that
// the dialog lacks is passed over.
void Show(CWnd* page, int id, bool show)
{
    if (CWnd* control = page->GetDlgItem(id))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd* page, int id, bool enable)
{
    if (CWnd* control = page->GetDlgItem(id))
        control->EnableWindow(enable);
}

} // namespace

// The doubled percent sign in the formats prints one: a value of 50 is shown as "50%".
CFxEchoGenPage::CFxEchoGenPage(EchoSettings& s)
    : CFxPage(IDD_FX_ECHO, "fxecho.set", 4, IDC_ECHO_PRESET, IDC_ECHO_SAVE, IDC_ECHO_DELETE)
{
    m_values = ValuesOf(s);
    m_sliders = {
        Slider(s, &EchoSettings::dry, IDC_ECHO_DRY, IDC_ECHO_DRY_VALUE, 20, true, "%i%%"),
        Slider(s, &EchoSettings::mix, IDC_ECHO_MIX, IDC_ECHO_MIX_VALUE, 20, true, "%i%%"),
        Slider(s, &EchoSettings::delayMs, IDC_ECHO_DELAY, IDC_ECHO_DELAY_VALUE, 200, true, "%ims"),
        Slider(s, &EchoSettings::feedback, IDC_ECHO_FEEDBACK, IDC_ECHO_FEEDBACK_VALUE, 20, true, "%i%%"),
    };
}

// The unit texts come from string resources while the page is constructed, so these must be
// loadable before any dialog window exists.
CFxFlangeGenPage::CFxFlangeGenPage(FlangeSettings& s)
    : CFxPage(IDD_FX_FLANGE, "fxflange.set", 6, IDC_FLANGE_PRESET, IDC_FLANGE_SAVE, IDC_FLANGE_DELETE)
{
    m_values = ValuesOf(s);
    m_sliders = {
        Slider(s, &FlangeSettings::dry, IDC_FLANGE_DRY, IDC_FLANGE_DRY_VALUE, 20, true, "%i%%"),
        Slider(s, &FlangeSettings::wet, IDC_FLANGE_WET, IDC_FLANGE_WET_VALUE, 20, true, "%i%%"),
        Slider(s, &FlangeSettings::delayMs, IDC_FLANGE_AMOUNT, IDC_FLANGE_AMOUNT_VALUE, 1, true, "%i%s",
            Unit(IDS_UNIT_MS)),
        Slider(s, &FlangeSettings::feedback, IDC_FLANGE_FEEDBACK, IDC_FLANGE_FEEDBACK_VALUE, 20, true, "%i%%"),
        Slider(
            s, &FlangeSettings::sweepRate, IDC_FLANGE_RATE, IDC_FLANGE_RATE_VALUE, 1, true, "%i%s", Unit(IDS_UNIT_HZ)),
        Slider(s, &FlangeSettings::sweepDepthMs, IDC_FLANGE_DEPTH, IDC_FLANGE_DEPTH_VALUE, 1, true, "%i%s",
            Unit(IDS_UNIT_HZ)),
    };
}

CFxPitchGenPage::CFxPitchGenPage(PitchSettings& s)
    : CFxPage(IDD_FX_PITCH, "fxpitch.set", 3, IDC_PITCH_PRESET, IDC_PITCH_SAVE, IDC_PITCH_DELETE)
{
    m_values = ValuesOf(s);
    m_sliders = {
        Slider(s, &PitchSettings::dry, IDC_PITCH_DRY, IDC_PITCH_DRY_VALUE, 20, true, "%i%%"),
        Slider(s, &PitchSettings::wet, IDC_PITCH_WET, IDC_PITCH_WET_VALUE, 20, true, "%i%%"),
        Slider(s, &PitchSettings::semitones, IDC_PITCH_PITCH, IDC_PITCH_PITCH_VALUE, 1, true, "%i"),
    };
    // Replaces the fifth of the range that Slider worked out. The index relies on the semitones
    // being third in the list above.
    m_sliders[2].pageStep = 4;
}

// The width slider must stay second in m_sliders, since the methods below reach it as
// m_sliders[1]. The check box is bound to a member of the page and not to the settings, so presets
// do not carry it.
CFxPopremovalGenPage::CFxPopremovalGenPage(PopRemovalSettings& s)
    : CFxPage(IDD_FX_POPREMOVAL, "fxnopop.set", 2, IDC_POP_PRESET, IDC_POP_SAVE, IDC_POP_DELETE)
    , m_settings(s)
{
    m_values = ValuesOf(s);
    m_sliders = {
        Slider(s, &PopRemovalSettings::window, IDC_POP_WINDOW, IDC_POP_WINDOW_VALUE, 4, false, "%i %s",
            Unit(IDS_UNIT_SAMPLES)),
        Slider(s, &PopRemovalSettings::popWidth, IDC_POP_WIDTH, IDC_POP_WIDTH_VALUE, 1, false, "%i %s",
            Unit(IDS_UNIT_SAMPLES)),
    };
    // The range declared for the width is only a starting point; the real upper end depends on the
    // window.
    m_sliders[1].max = MaxPopWidth(s.window);
    m_checks = {{IDC_POP_OVERLAPPED, &m_overlapped}};
}

// Works the width's range out again, because the settings may have changed since the constructor
// ran, and gives it the tick distance that the constructor left at 1. This comes before the base
// class sets up the dialog.
BOOL CFxPopremovalGenPage::OnInitDialog()
{
    FxSlider& width = m_sliders[1];
    width.max = MaxPopWidth(m_settings.window);
    // Divides the range into about five parts, but never less than 1 apart: a maximum of 32 gives
    // 31 / 5 = 6, and a maximum of 2 gives 1 / 3 = 0, raised to 1.
    width.tick = std::max((width.max - 1) / std::min(width.max + 1, 5), 1);
    return CFxPage::OnInitDialog();
}

// Scales the pop width when the window slider changes the width's upper end. With a range of 1 to
// 32 shrinking to 1 to 16, a width of 16 becomes int(15 / 32 * 16 + 0.5) + 1 = 9. A width of 32
// comes out as 17, which is why the result is clamped to 16. The setting is changed before
// FitSlider runs and before the base class shows the values.
void CFxPopremovalGenPage::OnSliderMoved(const FxSlider& s)
{
    if (s.id != IDC_POP_WINDOW)
        return;
    FxSlider& width = m_sliders[1];
    const int lo = width.min, hi = width.max, b = MaxPopWidth(m_settings.window);
    if (b == hi)
        return;
    // The width keeps its place in the range: its first value stays the first, its last the last.
    const int p = int((m_settings.popWidth - lo) / double(hi - lo + 1) * b + 0.5) + 1;
    width.max = b;
    width.tick = std::max((b - 1) / std::min(b + 1, 5), 1);
    m_settings.popWidth = std::clamp(p, 1, b);
    FitSlider(width);
}

// Fits the width slider when the window changed without its slider being moved. After a slider
// move OnSliderMoved has already set the maximum, so the test below finds nothing to do.
void CFxPopremovalGenPage::ShowMore()
{
    // A preset may hold a window whose width range the slider does not have yet.
    FxSlider& width = m_sliders[1];
    const int b = MaxPopWidth(m_settings.window);
    if (width.max != b) {
        width.max = b;
        width.tick = std::max((b - 1) / std::min(b + 1, 5), 1);
        FitSlider(width);
        // The position follows the new range, because a trackbar clips a position to the range it
        // has at that moment. Only the thumb is clamped here; the setting keeps its value.
        if (CSliderCtrl* control = SliderControl(width.id))
            control->SetPos(std::clamp(m_settings.popWidth, 1, b));
    }
}

// Builds one slider for each band in band order, so that an index into m_sliders is also the band
// number, which OnInitDialog relies on.
CFxGraphicEQGenPage::CFxGraphicEQGenPage(GraphicEqSettings& s, uint32_t rate)
    : CFxPage(IDD_FX_GRAPHICEQ, "fxeq.set", 10, IDC_EQ_PRESET, IDC_EQ_SAVE, IDC_EQ_DELETE)
    , m_rate(rate)
{
    m_values = {[&s] { return SettingsValues(s); },
        [&s](const int32_t* values, size_t count) { s = SettingsFromValues<GraphicEqSettings>(values, count); },
        [&s] { s = DefaultSettings<GraphicEqSettings>(); }};
    const int sliders[kEqBands] = {IDC_EQ_SLIDER_31, IDC_EQ_SLIDER_62, IDC_EQ_SLIDER_125, IDC_EQ_SLIDER_250,
        IDC_EQ_SLIDER_500, IDC_EQ_SLIDER_1K, IDC_EQ_SLIDER_2K, IDC_EQ_SLIDER_4K, IDC_EQ_SLIDER_8K, IDC_EQ_SLIDER_16K};
    constexpr int lo = SettingsParams<GraphicEqSettings>::kMin, hi = SettingsParams<GraphicEqSettings>::kMax;
    // The label ids are counted up from the first one, so IDC_EQ_VALUE_31 and those after it must
    // stay consecutive and in band order. The slider ids are listed one by one and need no such
    // order.
    for (int b = 0; b < kEqBands; ++b)
        m_sliders.push_back(
            {sliders[b], IDC_EQ_VALUE_31 + b, &s.gainDb[b], lo, hi, 4, (hi - lo) / 7, true, "%i", nullptr});
}

BOOL CFxGraphicEQGenPage::OnInitDialog()
{
    // A band the rate cannot carry acts not at all; its slider and labels are disabled before the
    // values are first shown, so that they show none.
    struct Band {
        int index, label;
    } const top[] = {{7, IDC_EQ_LABEL_4K}, {8, IDC_EQ_LABEL_8K}, {9, IDC_EQ_LABEL_16K}};
    // Only the top three bands are tested; the lower ones stay enabled at any rate. The answer is
    // the return value of the processor's own function, so the page keeps no frequency limit
    // itself, and the coefficients are thrown away.
    for (const Band& band : top) {
        EqBandCoefficients unused;
        const bool enabled = GraphicEqProcessor::BandCoefficients(band.index, m_rate, &unused);
        Enable(this, m_sliders[size_t(band.index)].id, enabled);
        Enable(this, m_sliders[size_t(band.index)].valueId, enabled);
        Enable(this, band.label, enabled);
    }
    return CFxPage::OnInitDialog();
}

// The pan sliders have 0 as their label id: no number is shown beside them, and their format is
// empty.
CFxFadeGenPage::CFxFadeGenPage(FadeSettings& s, bool stereo)
    : CFxPage(IDD_FX_FADE, "fxfade.set", 4, IDC_FADE_PRESET, IDC_FADE_SAVE, IDC_FADE_DELETE)
    , m_bStereo(stereo)
{
    m_values = ValuesOf(s);
    m_sliders = {
        Slider(s, &FadeSettings::initialLevel, IDC_FADE_INITIAL_LEVEL, IDC_FADE_INITIAL_VALUE, 20, true, "%i%%"),
        Slider(s, &FadeSettings::finalLevel, IDC_FADE_FINAL_LEVEL, IDC_FADE_FINAL_VALUE, 20, true, "%i%%"),
        Slider(s, &FadeSettings::initialPan, IDC_FADE_INITIAL_PAN, 0, 40, false, ""),
        Slider(s, &FadeSettings::finalPan, IDC_FADE_FINAL_PAN, 0, 40, false, ""),
    };
}

BOOL CFxFadeGenPage::OnInitDialog()
{
    // A mono sound has no balance to move: its pan sliders are disabled before the values show.
    Enable(this, IDC_FADE_INITIAL_PAN, m_bStereo);
    Enable(this, IDC_FADE_FINAL_PAN, m_bStereo);
    return CFxPage::OnInitDialog();
}

CFxInvertGenPage::CFxInvertGenPage(InvertSettings& s, bool mono)
    : CFxPage(IDD_FX_INVERT, "fxinvert.set", 4, IDC_INVERT_PRESET, IDC_INVERT_SAVE, IDC_INVERT_DELETE)
    , m_bMono(mono)
{
    m_values = ValuesOf(s);
    m_checks = {{IDC_INVERT_DATA, &s.invertData}, {IDC_INVERT_LEFT, &s.invertLeft}, {IDC_INVERT_RIGHT, &s.invertRight},
        {IDC_INVERT_SWAP, &s.swap}};
}

// All four boxes stay bound whether they are visible or not, so a preset holds the same four
// values for mono and stereo sounds.
BOOL CFxInvertGenPage::OnInitDialog()
{
    const BOOL result = CFxPage::OnInitDialog();
    Show(this, IDC_INVERT_DATA, m_bMono);
    for (int id : {IDC_INVERT_LEFT, IDC_INVERT_RIGHT, IDC_INVERT_SWAP})
        Show(this, id, !m_bMono);
    return result;
}

CFxDCOffsetGenPage::CFxDCOffsetGenPage(DcOffsetSettings& s, bool mono, bool eightBit)
    : CFxPage(IDD_FX_DCOFFSET, "fxdcoffs.set", 3, IDC_DC_PRESET, IDC_DC_SAVE, IDC_DC_DELETE)
    , m_bMono(mono)
    , m_bEightBit(eightBit)
{
    m_values = ValuesOf(s);
    m_numbers = {{IDC_DC_AMOUNT, &s.amount}, {IDC_DC_LEFT, &s.left}, {IDC_DC_RIGHT, &s.right}};
}

BOOL CFxDCOffsetGenPage::OnInitDialog()
{
    for (int spin : {IDC_DC_AMOUNT_SPIN, IDC_DC_LEFT_SPIN, IDC_DC_RIGHT_SPIN}) {
        // Up-downs hold 32-bit ranges and show no thousands separators (their styles say so).
        CWnd* control = GetDlgItem(spin);
        if (!control)
            continue;
        control->SendMessage(UDM_SETBASE, 10);
        // The older UDM_SETRANGE reaches down only to -32767, so the lowest 16-bit sample value,
        // -32768, needs the 32-bit message.
        control->SendMessage(UDM_SETRANGE32, WPARAM(m_bEightBit ? -128 : -32768), m_bEightBit ? 127 : 32767);
    }
    const BOOL result = CFxPage::OnInitDialog();
    for (int id : {IDC_DC_AMOUNT_LABEL, IDC_DC_AMOUNT, IDC_DC_AMOUNT_SPIN})
        Show(this, id, m_bMono);
    for (int id :
        {IDC_DC_LEFT_LABEL, IDC_DC_LEFT, IDC_DC_LEFT_SPIN, IDC_DC_RIGHT_LABEL, IDC_DC_RIGHT, IDC_DC_RIGHT_SPIN})
        Show(this, id, !m_bMono);
    return result;
}

// All three sliders are built for any sound. OnInitDialog then shows either the single volume or
// the left and right pair, and the preset record keeps all three values.
CFxAmplifyGenPage::CFxAmplifyGenPage(AmplifySettings& s, bool mono)
    : CFxPage(IDD_FX_AMPLIFY, "fxamplif.set", 3, IDC_AMP_PRESET, IDC_AMP_SAVE, IDC_AMP_DELETE)
    , m_bMono(mono)
{
    m_values = ValuesOf(s);
    m_sliders = {
        Slider(s, &AmplifySettings::left, IDC_AMP_LEFT, IDC_AMP_LEFT_VALUE, 20, true, "%i%%"),
        Slider(s, &AmplifySettings::right, IDC_AMP_RIGHT, IDC_AMP_RIGHT_VALUE, 20, true, "%i%%"),
        Slider(s, &AmplifySettings::volume, IDC_AMP_VOLUME, IDC_AMP_VOLUME_VALUE, 20, true, "%i%%"),
    };
    // A page step is 20 %, a tenth of the range, as the tick marks.
    for (FxSlider& slider : m_sliders)
        slider.pageStep = 20;
}

BOOL CFxAmplifyGenPage::OnInitDialog()
{
    const BOOL result = CFxPage::OnInitDialog();
    for (int id :
        {IDC_AMP_LEFT_VALUE, IDC_AMP_LEFT_LABEL, IDC_AMP_LEFT, IDC_AMP_RIGHT_VALUE, IDC_AMP_RIGHT_LABEL, IDC_AMP_RIGHT})
        Show(this, id, !m_bMono);
    for (int id : {IDC_AMP_VOLUME_VALUE, IDC_AMP_VOLUME_LABEL, IDC_AMP_VOLUME})
        Show(this, id, m_bMono);
    return result;
}

// Overwrites whatever the caller had in the target with the sound's present format, so the page
// opens with no change chosen. The lambdas capture the page itself, so it must stay at its
// address. Resetting to the defaults also means going back to the present format.
CFxAudioFormatGenPage::CFxAudioFormatGenPage(FormatSettings& target, const SampleFormat& current)
    : CFxPage(IDD_FX_FORMAT, "fxformat.set", 3, IDC_FORMAT_PRESET, IDC_FORMAT_SAVE, IDC_FORMAT_DELETE)
    , m_target(target)
    , m_current(current)
{
    m_target = FormatSettings::Of(current);
    m_values = {[this] { return m_target.Values(); },
        [this](
            const int32_t* values, size_t count) { m_target = FormatSettings::FromValues(values, count, m_current); },
        [this] { m_target = FormatSettings::Of(m_current); }};
}

BOOL CFxAudioFormatGenPage::OnInitDialog()
{
    // The list is filled before the base class runs, because ShowMore looks the rate up in it when
    // the values are shown.
    if (CWnd* list = GetDlgItem(IDC_FORMAT_RATE_LIST))
        for (const char* rate : {"8000", "11025", "22050", "44100"})
            list->SendMessage(CB_ADDSTRING, 0, LPARAM(rate));
    return CFxPage::OnInitDialog();
}

namespace {

// Gives a line such as "44100 Hz, 16 bit, stereo", with the words taken from the resources. Any
// channel count but 1 reads as stereo. The strings are cast because Format takes variable
// arguments and %s needs a plain character pointer.
CString FormatText(int rate, int bits, int channels)
{
    CString hz, bit, mode, text;
    hz.LoadString(IDS_UNIT_HZ);
    bit.LoadString(IDS_BIT);
    mode.LoadString(channels == 1 ? IDS_MONO : IDS_STEREO);
    text.Format("%i %s, %i %s, %s", rate, LPCSTR(hz), bits, LPCSTR(bit), LPCSTR(mode));
    return text;
}

} // namespace

void CFxAudioFormatGenPage::ShowMore()
{
    const FormatSettings now = FormatSettings::Of(m_current);
    SetDlgItemText(IDC_FORMAT_CURRENT, FormatText(now.rate, now.bits, now.channels));
    SetDlgItemText(IDC_FORMAT_NEW, FormatText(m_target.rate, m_target.bits, m_target.channels));
    CheckDlgButton(IDC_FORMAT_MONO, m_target.channels == 1);
    CheckDlgButton(IDC_FORMAT_STEREO, m_target.channels == 2);
    CheckDlgButton(IDC_FORMAT_8BIT, m_target.bits == 8);
    CheckDlgButton(IDC_FORMAT_16BIT, m_target.bits == 16);
    // The rate is written as a signed number, so a negative one typed by the user comes back as
    // typed and not as a huge positive value.
    SetDlgItemInt(IDC_FORMAT_RATE, UINT(m_target.rate), TRUE);
    char text[16];
    std::snprintf(text, sizeof text, "%i", m_target.rate);
    if (CWnd* list = GetDlgItem(IDC_FORMAT_RATE_LIST)) {
        const LRESULT found = list->SendMessage(CB_FINDSTRING, WPARAM(-1), LPARAM(text));
        list->SendMessage(CB_SETCURSEL, WPARAM(found == CB_ERR ? -1 : found));
    }
}

// Only reading needs work here; ShowMore fills the rate box in the other direction. The typed
// number goes into a local and is stored after the range check, so a check that throws leaves
// m_target.rate as it was.
void CFxAudioFormatGenPage::DoDataExchange(CDataExchange* pDX)
{
    CFxPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    // The typed rate counts at OK and Save too, not only on leaving the box.
    int rate = m_target.rate;
    DDX_Text(pDX, IDC_FORMAT_RATE, rate);
    DDV_MinMaxInt(pDX, rate, 1, 0x7FFFFFFF);
    m_target.rate = rate;
}

// Handles the format controls directly, since they are in none of the base class's tables: each
// change goes into m_target and ShowValues then redraws everything from there. Notifications that
// arrive during an exchange, such as the rate box losing the focus, go to the base class, so they
// cannot change the target halfway through.
BOOL CFxAudioFormatGenPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (!IsUpdatingData()) {
        if (code == BN_CLICKED
            && (id == IDC_FORMAT_MONO || id == IDC_FORMAT_STEREO || id == IDC_FORMAT_8BIT || id == IDC_FORMAT_16BIT)) {
            if (id == IDC_FORMAT_MONO || id == IDC_FORMAT_STEREO)
                m_target.channels = id == IDC_FORMAT_MONO ? 1 : 2;
            else
                m_target.bits = id == IDC_FORMAT_8BIT ? 8 : 16;
            ShowValues();
            return TRUE;
        }
        if (id == IDC_FORMAT_RATE_LIST && code == CBN_SELCHANGE) {
            CWnd* list = GetDlgItem(IDC_FORMAT_RATE_LIST);
            const LRESULT sel = list->SendMessage(CB_GETCURSEL);
            char text[16] = {};
            // CB_GETLBTEXT copies without knowing the size of the buffer, so the length is tested
            // first. It does not count the closing null, so at most 15 characters pass.
            if (sel != CB_ERR && list->SendMessage(CB_GETLBTEXTLEN, WPARAM(sel)) < LRESULT(sizeof text)) {
                list->SendMessage(CB_GETLBTEXT, WPARAM(sel), LPARAM(text));
                m_target.rate = std::atoi(text);
                ShowValues();
            }
            return TRUE;
        }
        if (id == IDC_FORMAT_RATE && code == EN_KILLFOCUS) {
            // Leading digits only; text without them reads 0, which OK then refuses.
            const CString text = GetDlgItemText(IDC_FORMAT_RATE);
            m_target.rate = std::atoi(text);
            // Writes the number back into the box: "22050x" turns into 22050 as the focus leaves.
            ShowValues();
            return TRUE;
        }
    }
    return CFxPage::OnCommand(wParam, lParam);
}
