// The effect pages and sheet as a user meets them: the sheet with its panels and Preview button,
// sliders that follow the editor's rule, the preset box over its file, the pages' own rules (pop
// width, disabled bands, mono and stereo, typed numbers, the rate), and a preview that plays the
// page's values over the run's frames while OK and Cancel wait. Screenshots of every sheet land in
// tests/audax-ui-effects/ for a person to look at.
#include "../../../effects/tests/EffectFixtures.h"
#include "../../../effects/tests/HeldPlayer.h"
#include "../../../sound/tests/SequenceHelpers.h"
#include "../../../sound/tests/WaveFixtures.h"

#include "FxCommands.h"
#include "FxPages.h"
#include "FxSheet.h"
#include "effects/run/EffectRunner.h"
#include "effects/run/FxEffect.h"
#include "res/AudaxIds.h"

#include "testkit/WindowDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <commctrl.h>
#include <cstdio>
#include <thread>

using fixtures::Noise;
using fixtures::Pcm;

namespace {

constexpr unsigned kBlock = 32768;

// The condition is never true, so the wait lasts its full time, and the windows of this thread get
// their messages meanwhile.
void Pump(int ms = 100)
{
    testkit::WaitFor([] { return false; }, testkit::Millis(ms));
}

// The screenshot is taken on a second thread while this one, which owns the sheet, goes on waiting
// in WaitFor and can still answer messages. The result is -1 until the taker has finished, then 1
// for a saved picture and 0 for a failure. The join keeps the captured locals alive until the
// thread has ended, even when the wait runs out first.
bool Shot(const std::string& name)
{
    const std::string folder = testkit::TestFolder() + "\\audax-ui-effects";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::atomic<int> result {-1};
    std::thread taker([&] { result = testkit::Screenshot(folder + "\\" + name + ".png") ? 1 : 0; });
    testkit::WaitFor([&] { return result >= 0; }, testkit::Millis(30000));
    taker.join();
    return result == 1;
}

// The preset file of a page, beside the test program as beside the editor.
std::string PresetPath(const char* name)
{
    return CFxPage::ProgramFolder() + name;
}

// Deletes the preset file on both ends of a test, so that the page starts with no saved presets
// and leaves none to the next test. It has to be declared before the page: it is then destructed
// after it, when the page can no longer write the file. Deleting a file that is not there just
// fails, which is ignored.
struct PresetFileGone {
    std::string path;
    explicit PresetFileGone(const char* name)
        : path(PresetPath(name))
    {
        DeleteFileA(path.c_str());
    }
    ~PresetFileGone() { DeleteFileA(path.c_str()); }
};

// A sheet shown without its own modal loop, over one page, as the editor shows it.
struct ShownSheet {
    CFxSheet sheet;
    // The page and the processor are used by pointer and must outlive this object. Tests therefore
    // declare the page first, so that the window is destroyed while its page still exists.
    explicit ShownSheet(CPropertyPage& page, const FxSheetSource& source = {}, EffectProcessor* processor = nullptr)
        : sheet("Settings", source, processor)
    {
        sheet.AddPage(&page);
        EXPECT_TRUE(sheet.Create());
        sheet.ShowWindow(SW_SHOW);
        Pump();
    }
    ~ShownSheet()
    {
        // A test may have closed the sheet already, as the one that posts WM_CLOSE does.
        if (sheet.IsWindow())
            sheet.DestroyWindow();
    }
};

// Sends the page the message a slider sends its parent. The slider itself is not moved, so a thumb
// found at its new place afterwards was put there by the page. The position counts for the thumb
// codes; for the others the tests leave it 0.
void Scroll(CWnd& page, int sliderId, UINT code, int position = 0, UINT message = WM_VSCROLL)
{
    HWND slider = ::GetDlgItem(page.m_hWnd, sliderId);
    ::SendMessageA(page.m_hWnd, message, MAKEWPARAM(code, position), LPARAM(slider));
}

// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would bring
// is sent by hand. The name must match the whole entry, including the spaces that pad a saved
// preset to 30 characters. A name that is not found ends this function only, not the test that
// called it.
void ChoosePreset(CWnd& page, int boxId, const std::string& name)
{
    HWND box = ::GetDlgItem(page.m_hWnd, boxId);
    const LRESULT at = ::SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
    ASSERT_NE(at, CB_ERR) << name;
    ::SendMessageA(box, CB_SETCURSEL, WPARAM(at), 0);
    ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(boxId, CBN_SELCHANGE), LPARAM(box));
}

// The edit notification comes before the click, as it does when a user types a name and then
// presses Save. The click goes straight to the page, so it arrives even while the Save button is
// disabled, and the page itself has to turn down a name it does not accept.
void SavePreset(CWnd& page, int boxId, int saveId, const std::string& name)
{
    HWND box = ::GetDlgItem(page.m_hWnd, boxId);
    ::SetWindowTextA(box, name.c_str());
    ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(boxId, CBN_EDITCHANGE), LPARAM(box));
    ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(saveId, BN_CLICKED), LPARAM(::GetDlgItem(page.m_hWnd, saveId)));
}

// Returns the entries in the order of the list and with their padding; the buffer allows for 63
// characters an entry.
std::vector<std::string> PresetEntries(CWnd& page, int boxId)
{
    HWND box = ::GetDlgItem(page.m_hWnd, boxId);
    std::vector<std::string> entries;
    for (LRESULT i = 0; i < ::SendMessageA(box, CB_GETCOUNT, 0, 0); ++i) {
        char text[64] = {};
        ::SendMessageA(box, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        entries.push_back(text);
    }
    return entries;
}

// Only spaces at the end are padding. A leading one, as in " !early", belongs to the name.
std::string Trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// What a timer sees of a sheet while its preview runs, playing its buffers back meanwhile.
struct Look {
    HWND sheet;
    CFxSheet* object;
    HeldPlayer::Log* log;
    // The flags are sticky: once a tick has seen the state, they stay set after the preview has
    // put the buttons back, so the test can check them at the end.
    bool previewing = false, okDisabled = false, stopShown = false, done = false;
    size_t mostQueued = 0;
    int ticks = 0;
};
// A timer procedure gets no pointer of its own, so the test hands its Look over here. LookOn uses
// it unchecked, which is why the timer is killed before this is set back to null.
Look* look = nullptr;

void CALLBACK LookOn(HWND, UINT, UINT_PTR, DWORD)
{
    Look& l = *look;
    if (!l.object->IsPreviewing()) {
        // Before the preview starts, previewing is still false and so done stays false; on the
        // first idle tick after a preview was seen, it becomes true.
        l.done = l.previewing;
        return;
    }
    l.previewing = true;
    l.okDisabled = l.okDisabled || !::IsWindowEnabled(::GetDlgItem(l.sheet, IDOK));
    l.stopShown = l.stopShown || testkit::ControlText(l.sheet, IDC_FX_PREVIEW) == "&Stop";
    l.mostQueued = std::max(l.mostQueued, l.log->pending.size());
    // Only ticks that find a buffer waiting are counted, and every second one of them hands a
    // buffer back. With a timer of 20 ms that is one buffer in about 40 ms, which leaves the sheet
    // time to fill its queue, so that mostQueued can show its limit.
    if (!l.log->pending.empty() && ++l.ticks % 2 == 0) {
        WAVEHDR* header = l.log->pending.front();
        // The buffer leaves the log before its MM_WOM_DONE is posted, so that no later tick can
        // return the same one twice. The message carries the header in lParam, as a wave device
        // that reports to a window sends it.
        l.log->pending.pop_front();
        ::PostMessageA(l.sheet, MM_WOM_DONE, 0, LPARAM(header));
    }
}

// Set by the test just before DoModal and cleared by the callback once it has acted, so the drag
// and the OK happen once.
CFxPage* userPage = nullptr;

void CALLBACK DragLeftThenOk(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer may fire before DoModal has created the page's window; such ticks do nothing and
    // the next one tries again.
    if (!userPage || !userPage->m_hWnd)
        return;
    HWND slider = ::GetDlgItem(userPage->m_hWnd, IDC_AMP_LEFT);
    ::SendMessageA(userPage->m_hWnd, WM_VSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 150), LPARAM(slider));
    // OK is posted, not sent, so that the sheet's modal loop takes it after this callback has
    // returned.
    HWND sheet = ::GetParent(userPage->m_hWnd);
    ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(::GetDlgItem(sheet, IDOK)));
    KillTimer(nullptr, id);
    userPage = nullptr;
}

} // namespace

TEST(EffectSheet, EveryPageInItsSheetWithPanelsAndPreview)
{
    // The pages keep references to these settings, so the effects are declared first and outlive
    // every page of the loop below.
    CFxEcho echo;
    CFxFlange flange;
    CFxPitch pitch;
    CFxPopremoval pop;
    CFxGraphicEQ eq;
    CFxFade fade;
    CFxInvert invert;
    CFxDCOffset dc;
    CFxAmplify amplify;
    // The format conversion has no effect object, so its page writes into a plain settings struct.
    FormatSettings target {};
    struct Case {
        const char* name;
        // A factory, so that each page is made when its turn comes and is gone, with its sheet,
        // before the next one is made.
        std::function<std::unique_ptr<CFxPage>()> make;
    } cases[] = {
        {"echo", [&] { return std::make_unique<CFxEchoGenPage>(echo.GetSettings()); }},
        {"flange", [&] { return std::make_unique<CFxFlangeGenPage>(flange.GetSettings()); }},
        {"pitch", [&] { return std::make_unique<CFxPitchGenPage>(pitch.GetSettings()); }},
        {"popremoval", [&] { return std::make_unique<CFxPopremovalGenPage>(pop.GetSettings()); }},
        {"graphiceq-8000", [&] { return std::make_unique<CFxGraphicEQGenPage>(eq.GetSettings(), 8000); }},
        {"fade-stereo", [&] { return std::make_unique<CFxFadeGenPage>(fade.GetSettings(), true); }},
        {"invert-mono", [&] { return std::make_unique<CFxInvertGenPage>(invert.GetSettings(), true); }},
        {"invert-stereo", [&] { return std::make_unique<CFxInvertGenPage>(invert.GetSettings(), false); }},
        {"dcoffset-stereo", [&] { return std::make_unique<CFxDCOffsetGenPage>(dc.GetSettings(), false, false); }},
        {"amplify-mono", [&] { return std::make_unique<CFxAmplifyGenPage>(amplify.GetSettings(), true); }},
        {"amplify-stereo", [&] { return std::make_unique<CFxAmplifyGenPage>(amplify.GetSettings(), false); }},
        {"format",
            [&] {
                return std::make_unique<CFxAudioFormatGenPage>(target, SampleFormat {22050, 2, 2});
            }},
    };
    FxSheetSource source;
    source.channels = 2;
    // 400 columns with the left sample first: a sine of height 100 on the left and a constant -60
    // on the right, so the two halves of the panels look different in the screenshots.
    for (int i = 0; i < 400; ++i) {
        source.display.push_back(int8_t(100 * std::sin(i / 20.0)));
        source.display.push_back(int8_t(-60));
    }
    for (const Case& c : cases) {
        auto page = c.make();
        ShownSheet shown(*page, source);
        CRect frame;
        shown.sheet.GetWindowRect(frame);
        EXPECT_GE(frame.Height(), CFxSheet::kLeastHeight) << c.name;
        HWND panel1 = testkit::FindControl(shown.sheet.m_hWnd, CFxSheet::kPanel1);
        HWND panel2 = testkit::FindControl(shown.sheet.m_hWnd, CFxSheet::kPanel2);
        HWND preview = testkit::FindControl(shown.sheet.m_hWnd, IDC_FX_PREVIEW);
        ASSERT_TRUE(panel1 && panel2 && preview) << c.name;
        EXPECT_EQ(testkit::WindowText(preview), "&Preview");
        // GetDlgItem returns the first child with the id, so a panel that shared the id of OK
        // could be found here in its place.
        EXPECT_EQ(testkit::ClassName(::GetDlgItem(shown.sheet.m_hWnd, IDOK)), "Button") << "OK is a panel";
        // Preview is written as OK and Cancel are, not in the system's bold font.
        const LRESULT font = ::SendMessageA(preview, WM_GETFONT, 0, 0);
        EXPECT_TRUE(font && font == ::SendMessageA(::GetDlgItem(shown.sheet.m_hWnd, IDOK), WM_GETFONT, 0, 0)) << c.name;
        // Everything lies inside the sheet: the panels right of the page, the button below them.
        CRect client, r1, r2, rb;
        ::GetClientRect(shown.sheet.m_hWnd, client);
        ::GetWindowRect(panel1, r1);
        ::GetWindowRect(panel2, r2);
        ::GetWindowRect(preview, rb);
        shown.sheet.ScreenToClient(r1);
        shown.sheet.ScreenToClient(r2);
        shown.sheet.ScreenToClient(rb);
        EXPECT_TRUE(r1.right <= client.right && r2.bottom < rb.top && rb.bottom <= client.bottom) << c.name;
        CRect pageRect;
        page->GetWindowRect(pageRect);
        shown.sheet.ScreenToClient(pageRect);
        // The page's right edge may touch the first panel's left edge but not pass it.
        EXPECT_LE(pageRect.right, r1.left) << c.name << ": the panels cover the page";
        EXPECT_TRUE(Shot(c.name));
    }
}

TEST(EffectSheet, SlidersFollowTheRuleAndShowTheirValues)
{
    PresetFileGone file("fxecho.set");
    CFxEcho echo;
    CFxEchoGenPage page(echo.GetSettings());
    ShownSheet shown(page);
    EchoSettings& s = echo.GetSettings();
    EXPECT_EQ(testkit::ControlText(page.m_hWnd, IDC_ECHO_DELAY_VALUE), "1000ms");
    CSliderCtrl* slider = static_cast<CSliderCtrl*>(CWnd::FromHandle(::GetDlgItem(page.m_hWnd, IDC_ECHO_DELAY)));
    EXPECT_EQ(slider->GetPos(), 1000) << "upside down: 2000 - 1000";
    // Each step goes on from the value the one before it left: 1000 + 400 = 1400, then 1399; a
    // thumb at 300 means 2000 - 300 = 1700. At the top a further line up stays at 2000, at the
    // bottom a further page down stays at 0, and TB_ENDTRACK changes nothing.
    struct Step {
        UINT code;
        int position, expected;
    } steps[] = {{TB_PAGEUP, 0, 1400}, {TB_LINEDOWN, 0, 1399}, {TB_THUMBTRACK, 300, 1700}, {TB_TOP, 0, 2000},
        {TB_LINEUP, 0, 2000}, {TB_BOTTOM, 0, 0}, {TB_PAGEDOWN, 0, 0}, {TB_ENDTRACK, 0, 0}};
    for (const Step& step : steps) {
        Scroll(page, IDC_ECHO_DELAY, step.code, step.position);
        EXPECT_EQ(s.delayMs, step.expected) << step.code;
        EXPECT_EQ(testkit::ControlText(page.m_hWnd, IDC_ECHO_DELAY_VALUE), std::to_string(step.expected) + "ms");
        EXPECT_EQ(slider->GetPos(), 2000 - step.expected);
    }
    Scroll(page, IDC_ECHO_FEEDBACK, TB_PAGEUP);
    EXPECT_EQ(s.feedback, 80);
    EXPECT_EQ(testkit::ControlText(page.m_hWnd, IDC_ECHO_FEEDBACK_VALUE), "80%");
}

TEST(EffectSheet, ThePresetBoxKeepsNamesApartAndTheFileAsTheyAre)
{
    PresetFileGone file("fxecho.set");
    {
        // The page and its sheet are gone at the end of this block, so the bytes read after it are
        // what they left on disk.
        CFxEcho echo;
        CFxEchoGenPage page(echo.GetSettings());
        ShownSheet shown(page);
        EXPECT_EQ(PresetEntries(page, IDC_ECHO_PRESET), std::vector<std::string> {"(Default)"});
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_ECHO_SAVE)));
        // The settings are changed directly and the controls are not; a preset stores the settings
        // the page refers to.
        echo.GetSettings().delayMs = 100;
        SavePreset(page, IDC_ECHO_PRESET, IDC_ECHO_SAVE, "Hall big");
        echo.GetSettings().delayMs = 200;
        SavePreset(page, IDC_ECHO_PRESET, IDC_ECHO_SAVE, "Hall");
        // Names that sort before "(Default)" are presets all the same.
        echo.GetSettings().delayMs = 300;
        SavePreset(page, IDC_ECHO_PRESET, IDC_ECHO_SAVE, " !early");
        // Neither this name nor the empty one may become a preset. The checks below find no
        // further entry, and "(Default)" still loads 1000, not the 300 that is set at this moment.
        SavePreset(page, IDC_ECHO_PRESET, IDC_ECHO_SAVE, "(Default)");
        SavePreset(page, IDC_ECHO_PRESET, IDC_ECHO_SAVE, "");
        std::vector<std::string> names;
        for (const std::string& e : PresetEntries(page, IDC_ECHO_PRESET))
            names.push_back(Trimmed(e));
        // "(Default)" is not the first entry here, so its index cannot tell it from a saved
        // preset. "Hall" and "Hall big" show that a name which begins another one neither replaces
        // it nor is taken for it.
        EXPECT_EQ(names, (std::vector<std::string> {" !early", "(Default)", "Hall", "Hall big"}));
        // The entry is trimmed and padded again to show its exact form: 7 characters of name and
        // 23 spaces make 30.
        ChoosePreset(
            page, IDC_ECHO_PRESET, Trimmed(PresetEntries(page, IDC_ECHO_PRESET)[0]) + std::string(30 - 7, ' '));
        EXPECT_EQ(echo.GetSettings().delayMs, 300) << "the entry sorted first loaded the defaults";
        // 8 characters and 22 spaces, again 30 in all.
        ChoosePreset(page, IDC_ECHO_PRESET, "Hall big" + std::string(22, ' '));
        EXPECT_EQ(echo.GetSettings().delayMs, 100);
        ChoosePreset(page, IDC_ECHO_PRESET, "(Default)");
        EXPECT_EQ(echo.GetSettings().delayMs, 1000);
    }
    // One file of three records of 46 bytes: the header as the format says.
    const std::string bytes = testkit::ReadFile(file.path);
    // 11 + 138 = 149 bytes: "(Default)" has no record of its own. The size is asserted first so
    // that the header is compared only in a complete file.
    ASSERT_EQ(bytes.size(), 11u + 3 * 46);
    // The length is given because the header contains zero bytes, at the first of which a plain C
    // string would end.
    EXPECT_EQ(bytes.substr(0, 11), std::string("\xAC\x1E\x0F\x72\x2E\x00\x30\x31\x0A\x03\x00", 11));
    {
        CFxEcho echo;
        CFxEchoGenPage page(echo.GetSettings());
        ShownSheet shown(page);
        // The first two rounds delete "Hall big" and "Hall". In the third the last entry is
        // "(Default)", whose deletion must be refused, so " !early" is still there and is now the
        // first; the click after the loop removes it.
        for (int i = 0; i < 3; ++i) {
            ChoosePreset(page, IDC_ECHO_PRESET, PresetEntries(page, IDC_ECHO_PRESET).back());
            ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_ECHO_DELETE, BN_CLICKED),
                LPARAM(::GetDlgItem(page.m_hWnd, IDC_ECHO_DELETE)));
        }
        ChoosePreset(page, IDC_ECHO_PRESET, PresetEntries(page, IDC_ECHO_PRESET).front());
        ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_ECHO_DELETE, BN_CLICKED),
            LPARAM(::GetDlgItem(page.m_hWnd, IDC_ECHO_DELETE)));
        EXPECT_EQ(PresetEntries(page, IDC_ECHO_PRESET), std::vector<std::string> {"(Default)"});
    }
    EXPECT_EQ(testkit::ReadFile(file.path).size(), 11u) << "deleting every preset is saved too";
}

TEST(EffectSheet, PopWidthFollowsTheWindowButNotAPreset)
{
    PresetFileGone file("fxnopop.set");
    CFxPopremoval pop;
    CFxPopremovalGenPage page(pop.GetSettings());
    ShownSheet shown(page);
    PopRemovalSettings& s = pop.GetSettings();
    // The box is hidden, but the page still keeps it checked.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, IDC_POP_OVERLAPPED)));
    EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, IDC_POP_OVERLAPPED), UINT(BST_CHECKED));
    // This slider is horizontal and not upside down: position 10 is a window of 10.
    Scroll(page, IDC_POP_WINDOW, TB_THUMBTRACK, 10, WM_HSCROLL);
    EXPECT_EQ(s.window, 10);
    EXPECT_EQ(s.popWidth, 1) << "2 of 1..12 keeps its place in 1..5";
    CSliderCtrl* width = static_cast<CSliderCtrl*>(CWnd::FromHandle(::GetDlgItem(page.m_hWnd, IDC_POP_WIDTH)));
    // The widest pop is half the window in whole numbers: 5 for a window of 10, and 12 for the 25
    // of the defaults.
    EXPECT_EQ(width->GetRangeMax(), 5);
    // The preset brings back window and width together. The width of 2 is taken from the preset,
    // not worked out from the 1 that was set before, and the slider's range grows back to 12.
    ChoosePreset(page, IDC_POP_PRESET, "(Default)");
    EXPECT_EQ(s.window, 25);
    EXPECT_EQ(s.popWidth, 2) << "a preset is taken as it is";
    EXPECT_EQ(width->GetRangeMax(), 12);
    // Half of these windows is 0 and 1 in whole numbers, yet the width must not fall below 1. The
    // check follows the second step, so it also shows that the width came through the window of 1.
    for (int w : {1, 2})
        Scroll(page, IDC_POP_WINDOW, TB_THUMBTRACK, w, WM_HSCROLL);
    EXPECT_EQ(s.popWidth, 1);
    EXPECT_EQ(testkit::ControlText(page.m_hWnd, IDC_POP_WINDOW_VALUE), "2 Samples");
}

TEST(EffectSheet, PagesShowTheirSoundsChannelsAndRate)
{
    CFxGraphicEQ eq;
    // Band 9 is the 16K slider. The gain is set before a page exists, so both pages below start
    // from the same 6 dB.
    eq.GetSettings().gainDb[9] = 6;
    {
        // At 8000 Hz a sound holds nothing above 4000 Hz. The bands from 4K up are therefore
        // disabled, while 2K can still be moved.
        CFxGraphicEQGenPage page(eq.GetSettings(), 8000);
        ShownSheet shown(page);
        for (int id : {IDC_EQ_SLIDER_4K, IDC_EQ_SLIDER_8K, IDC_EQ_SLIDER_16K, IDC_EQ_LABEL_16K})
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id))) << id;
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_EQ_SLIDER_2K)));
        // The gain must survive the page for a slower sound, because the page for 44100 Hz below
        // shows it again from the same settings.
        EXPECT_EQ(eq.GetSettings().gainDb[9], 6) << "a disabled band keeps its gain";
        // ... but shows none: its thumb stands at 0 dB, its label is empty.
        EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_EQ_SLIDER_16K, TBM_GETPOS, 0, 0), 0);
        EXPECT_EQ(testkit::ControlText(page.m_hWnd, IDC_EQ_VALUE_16K), "");
    }
    {
        CFxGraphicEQGenPage page(eq.GetSettings(), 44100);
        ShownSheet shown(page);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_EQ_SLIDER_16K)));
        // These sliders are upside down about 0 dB, so a gain of 6 stands at -6.
        EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_EQ_SLIDER_16K, TBM_GETPOS, 0, 0), -6);
        EXPECT_EQ(testkit::ControlText(page.m_hWnd, IDC_EQ_VALUE_16K), "6");
    }
    CFxAmplify amplify;
    {
        // A mono sound has the one volume slider; the sliders for the separate channels are
        // hidden. A page down takes 20 off the 200 %.
        CFxAmplifyGenPage page(amplify.GetSettings(), true);
        ShownSheet shown(page);
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, IDC_AMP_VOLUME)));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, IDC_AMP_LEFT)));
        EXPECT_EQ(testkit::ControlText(page.m_hWnd, IDC_AMP_VOLUME_VALUE), "200%");
        Scroll(page, IDC_AMP_VOLUME, TB_PAGEDOWN);
        EXPECT_EQ(amplify.GetSettings().volume, 180);
    }
    CFxFade fade;
    fade.GetSettings().initialPan = -40;
    {
        // The settings hold a pan of -40 at this point, so a thumb at 0 shows that the page does
        // not display a pan for a mono sound.
        CFxFadeGenPage page(fade.GetSettings(), false);
        ShownSheet shown(page);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_FADE_INITIAL_PAN)));
        EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_FADE_INITIAL_PAN, TBM_GETPOS, 0, 0), 0)
            << "a mono sound shows no pan";
        EXPECT_EQ(testkit::ControlText(page.m_hWnd, IDC_FADE_FINAL_VALUE), "100%");
    }
}

TEST(EffectSheet, TypedNumbersAndTheRateAreReadAtOkAndRefusedBelowOne)
{
    PresetFileGone file("fxformat.set");
    // The target starts as zeros; the 22050 shown in the rate box comes from the sound's format
    // given to the page.
    FormatSettings target {};
    CFxAudioFormatGenPage page(target, SampleFormat {22050, 2, 2});
    ShownSheet shown(page);
    EXPECT_EQ(testkit::ControlText(page.m_hWnd, IDC_FORMAT_CURRENT), "22050 Hz, 16 Bit, Stereo");
    EXPECT_EQ(testkit::ControlText(page.m_hWnd, IDC_FORMAT_RATE), "22050");
    ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_FORMAT_MONO, BN_CLICKED), 0);
    EXPECT_EQ(target.channels, 1);
    EXPECT_EQ(testkit::ControlText(page.m_hWnd, IDC_FORMAT_NEW), "22050 Hz, 16 Bit, Mono");
    // A rate typed and never left is taken by OK; one below 1 is refused with the range message.
    testkit::MessageBoxAnswerer answerer(IDOK);
    ::SetDlgItemTextA(page.m_hWnd, IDC_FORMAT_RATE, "0");
    // UpdateData(TRUE) reads the controls and returns FALSE when a value is refused. The message
    // box it shows blocks until it is answered, so the answerer has to exist before this call.
    EXPECT_FALSE(page.UpdateData(TRUE));
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_NE(answerer.Seen()[0].text.find("1"), std::string::npos) << answerer.Seen()[0].text;
    ::SetDlgItemTextA(page.m_hWnd, IDC_FORMAT_RATE, "11025");
    EXPECT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(target.rate, 11025);
    // The default of this page is the sound's own format, so it undoes both the typed 11025 and
    // the change to mono.
    ChoosePreset(page, IDC_FORMAT_PRESET, "(Default)");
    EXPECT_EQ(target.rate, 22050);
    EXPECT_EQ(target.channels, 2);
}

TEST(EffectSheet, APreviewPlaysThePagesValuesOverTheRunsFramesAndStops)
{
    SequenceBench bench;
    // 4 bytes a frame, for 16 bits in stereo, at 22050 frames a second for 8 seconds.
    const std::string original = Noise(4 * 22050 * 8, 12);
    auto sequence = bench.Open(bench.dir.Write("p.wav", Pcm(2, 22050, 16, original)), kBlock, 2, true);
    ASSERT_TRUE(sequence);
    CFxDCOffset dc;
    CFxDCOffsetGenPage page(dc.GetSettings(), false, false);
    HeldPlayer::Log log;
    FxSheetSource source;
    source.sequence = sequence.get();
    source.selection = true;
    source.selStart = 1000;
    // The selection lasts almost 7 seconds, so it is previewSeconds and not the end of the
    // selection that stops the preview after 44100 frames.
    source.selEnd = 22050 * 7;
    source.previewSeconds = 2;
    // The log stands in for the sound card: it keeps the buffers queued and what was heard. It is
    // declared before the sheet because the player writes to it as long as the sheet lives.
    source.devices = Held(log);
    ShownSheet shown(page, source, &dc.Processor());
    // Typed but never confirmed: the preview reads the page first.
    ::SetDlgItemTextA(page.m_hWnd, IDC_DC_LEFT, "1000");
    // The preview's own loop runs inside the click; the test looks on from a timer, whose messages
    // that loop dispatches too, and plays the buffers back one at a time as a device does.
    Look seen {shown.sheet.m_hWnd, &shown.sheet, &log};
    look = &seen;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, LookOn);
    HWND sheet = shown.sheet.m_hWnd;
    ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDC_FX_PREVIEW, BN_CLICKED), 0);
    // The posted click is dispatched inside this wait, and so the whole preview runs inside it.
    // The flag is set by a tick after the preview has ended, so messages must still be dispatched
    // then.
    EXPECT_TRUE(testkit::WaitFor([&] { return seen.done; }, testkit::Millis(30000)));
    KillTimer(nullptr, timer);
    look = nullptr;
    EXPECT_TRUE(seen.okDisabled);
    EXPECT_TRUE(seen.stopShown);
    EXPECT_LE(seen.mostQueued, CEffectPreview::kQueued);
    EXPECT_EQ(testkit::ControlText(sheet, IDC_FX_PREVIEW), "&Preview");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(sheet, IDOK)));
    // The typed number also stays in the settings after the preview, since it was read as OK reads
    // it.
    EXPECT_EQ(dc.GetSettings().left, 1000);
    // Two seconds from the selection's start, the left channel shifted by the typed amount.
    ASSERT_EQ(log.heard.size(), size_t(2 * 22050) * 4);
    const fx::Bytes heard(log.heard.begin(), log.heard.end()), sound(original.begin(), original.end());
    const SampleFormat f {22050, 2, 2};
    // The first frame, one from the middle and the last, 44099. Frame 0 of the preview is frame
    // 1000 of the sound, so a start at the wrong place shows at once. The shift is held to 16
    // bits: 32000 + 1000 gives 32767. The right channel must come through unchanged.
    for (size_t frame : {size_t(0), size_t(22050), size_t(2 * 22050 - 1)}) {
        const int before = fx::SampleAt(sound, f, 1000 + frame, 0);
        EXPECT_EQ(fx::SampleAt(heard, f, frame, 0), std::clamp(before + 1000, -32768, 32767)) << frame;
        EXPECT_EQ(fx::SampleAt(heard, f, frame, 1), fx::SampleAt(sound, f, 1000 + frame, 1)) << frame;
    }
    EXPECT_EQ(ReadSound(*sequence), original) << "a preview changed the sound";
}

TEST(EffectSheet, EveryCommandShowsItsPageAndOkRunsWhatThePageLeft)
{
    const UINT commands[] = {ID_EFFECT_ECHO, ID_EFFECT_FLANGE, ID_EFFECT_PITCH, ID_EFFECT_POPREMOVAL,
        ID_EFFECT_GRAPHICEQ, ID_EFFECT_FADE, ID_EFFECT_INVERT, ID_EFFECT_DCOFFSET, ID_EFFECT_AMPLIFY, ID_EFFECT_FORMAT};
    for (UINT id : commands) {
        auto command = MakeFxCommand(id, SampleFormat {22050, 2, 2}, {0, 100});
        ASSERT_TRUE(command && command->page) << id;
        // The format conversion is the one command without an effect; its caller has to check
        // before asking for a processor.
        EXPECT_EQ(bool(command->effect), id != ID_EFFECT_FORMAT) << id;
        CString caption;
        EXPECT_TRUE(caption.LoadString(command->caption)) << id;
    }
    // An id that is no effect command gives an empty result.
    EXPECT_FALSE(MakeFxCommand(ID_FILE_NEW, SampleFormat {22050, 2, 2}, {}));

    // Amplify: the page's slider moved to 50 % for the left channel, then OK, then the run.
    SequenceBench bench;
    const std::string original = Noise(4 * 30000, 21);
    auto sequence = bench.Open(bench.dir.Write("a.wav", Pcm(2, 22050, 16, original)), kBlock, 2, true);
    ASSERT_TRUE(sequence);
    PresetFileGone file("fxamplif.set");
    // The command owns the page and the effect. It is declared before the sheet, which only points
    // to them, and so is destructed after it.
    auto command = MakeFxCommand(ID_EFFECT_AMPLIFY, EffectFormatOf(*sequence), {0, sequence->GetFrameCount()});
    FxSheetSource source;
    source.sequence = sequence.get();
    CFxSheet sheet(command->caption, source, &command->effect->Processor());
    sheet.AddPage(command->page.get());
    // Set last before DoModal: from here on the timer callback acts as soon as the page has a
    // window.
    userPage = command->page.get();
    // Inside the sheet's modal loop a timer does what the user would: drag, then press OK.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, DragLeftThenOk);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The callback has normally killed its timer already; this covers a sheet that ended before
    // the callback could act.
    KillTimer(nullptr, timer);
    auto& amplify = static_cast<CFxAmplify&>(*command->effect);
    // The thumb was dragged to 150 on an upside-down slider, so the volume is 200 - 150 = 50.
    EXPECT_EQ(amplify.GetSettings().left, 50);
    CQuietProgress progress;
    ASSERT_EQ(RunEffect(*sequence, command->effect->Processor(), {0, sequence->GetFrameCount()}, progress, nullptr),
        EffectRunResult::Done);
    const std::string after = ReadSound(*sequence);
    const fx::Bytes a(after.begin(), after.end()), b(original.begin(), original.end());
    const SampleFormat f {22050, 2, 2};
    for (size_t frame : {size_t(0), size_t(12345), size_t(29999)}) {
        // The division cuts towards zero, so a sample of -3 becomes -1. The right slider was not
        // touched and stays at its 200 %: samples are doubled and held to 16 bits, 20000 becoming
        // 32767.
        EXPECT_EQ(fx::SampleAt(a, f, frame, 0), fx::SampleAt(b, f, frame, 0) * 50 / 100) << frame;
        EXPECT_EQ(fx::SampleAt(a, f, frame, 1), std::clamp(fx::SampleAt(b, f, frame, 1) * 2, -32768, 32767)) << frame;
    }
}

namespace {

HWND closingSheet = nullptr;
CFxSheet* closingObject = nullptr;
bool closePosted = false;

void CALLBACK CloseWhilePreviewing(HWND, UINT, UINT_PTR, DWORD)
{
    // The timer goes on ticking while the sheet closes; closePosted makes sure that it is told to
    // close just once. The message is posted so that the preview's own loop receives it, as it
    // would a user's click on the close box.
    if (closingObject && closingObject->IsPreviewing() && !closePosted) {
        ::PostMessageA(closingSheet, WM_CLOSE, 0, 0);
        closePosted = true;
    }
}

} // namespace

TEST(EffectSheet, ClosingTheSheetStopsItsPreviewFirst)
{
    SequenceBench bench;
    auto sequence = bench.Open(bench.dir.Write("c.wav", Pcm(2, 22050, 16, Noise(4 * 22050 * 6, 13))), kBlock, 2, true);
    ASSERT_TRUE(sequence);
    CFxEcho echo;
    CFxEchoGenPage page(echo.GetSettings());
    HeldPlayer::Log log;
    FxSheetSource source;
    source.sequence = sequence.get();
    source.devices = Held(log);
    ShownSheet shown(page, source, &echo.Processor());
    closingSheet = shown.sheet.m_hWnd;
    closingObject = &shown.sheet;
    closePosted = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 30, CloseWhilePreviewing);
    ::PostMessageA(closingSheet, WM_COMMAND, MAKEWPARAM(IDC_FX_PREVIEW, BN_CLICKED), 0);
    // The buffers never come back by themselves: only the close can end this preview.
    EXPECT_TRUE(testkit::WaitFor([&] { return closePosted && !shown.sheet.IsPreviewing(); }, testkit::Millis(20000)));
    KillTimer(nullptr, timer);
    closingObject = nullptr;
    // Stopping must close the player and also take back the buffers that were still queued, or the
    // player would keep pointers to memory the preview gives up.
    EXPECT_FALSE(log.open) << "the player was left open";
    EXPECT_TRUE(log.pending.empty());
}

namespace {

CFxSheet* quittingSheet = nullptr;
bool quitPosted = false;

// First starts the preview, then, once it plays, posts the quit message the way a closing program
// does.
void CALLBACK PreviewThenQuit(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!quittingSheet || !quittingSheet->IsWindow())
        return;
    // Ticks before the preview runs ask for it, possibly more than once. After the quit is posted
    // there are no more clicks, so the ending sheet does not start a second preview.
    if (!quittingSheet->IsPreviewing()) {
        if (!quitPosted)
            ::PostMessageA(quittingSheet->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_FX_PREVIEW, BN_CLICKED), 0);
        return;
    }
    if (!quitPosted) {
        // The exit code 7 is an arbitrary value that the test looks for again at the end.
        PostQuitMessage(7);
        quitPosted = true;
        KillTimer(nullptr, id);
    }
}

} // namespace

TEST(EffectSheet, AQuitMessageDuringAPreviewStopsItAndEndsTheSheetForTheProgramsLoop)
{
    SequenceBench bench;
    const std::string original = Noise(4 * 22050 * 6, 14);
    auto sequence = bench.Open(bench.dir.Write("q.wav", Pcm(2, 22050, 16, original)), kBlock, 2, true);
    ASSERT_TRUE(sequence);
    CFxEcho echo;
    CFxEchoGenPage page(echo.GetSettings());
    HeldPlayer::Log log;
    FxSheetSource source;
    source.sequence = sequence.get();
    source.devices = Held(log);
    // This test uses DoModal because the quit has to pass through two loops: the preview's, which
    // runs inside the click, and the sheet's modal loop around it.
    CFxSheet sheet("Echo", source, &echo.Processor());
    sheet.AddPage(&page);
    quittingSheet = &sheet;
    quitPosted = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, PreviewThenQuit);
    // The buffers never come back by themselves: only the quit can end this preview and the sheet.
    const INT_PTR result = sheet.DoModal();
    KillTimer(nullptr, timer);
    quittingSheet = nullptr;
    EXPECT_TRUE(quitPosted) << "the preview never started";
    // IDOK would tell the caller to run the effect on the sound although the program is closing.
    EXPECT_NE(result, IDOK);
    EXPECT_FALSE(sheet.IsWindow());
    EXPECT_FALSE(log.open) << "the player was left open";
    EXPECT_TRUE(log.pending.empty());
    // Shows that buffers had really reached the player before the quit, so the empty queue above
    // comes from the stop.
    EXPECT_GT(log.queued, 0u);
    // The quit message is left for the program's own loop, with its exit code.
    MSG message {};
    // Retrieving WM_QUIT takes it from the queue, so a loop that ends because of it has to post it
    // again for the loop outside. Removing it here also keeps it from ending a message loop of a
    // later test.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(ReadSound(*sequence), original) << "a preview changed the sound";
}

namespace {

// Keys as the user presses them, one a timer tick, each to the window that has the focus; the
// controls the focus visits are noted. A user types only into the window in front: while another
// program's window is there, the sheet is brought forward again, as a click on it would, and the
// key waits for a tick at which the sheet is active with the focus inside it.
struct Keys {
    const CWnd* sheet;
    std::vector<WPARAM> pending;
    std::vector<int> focused;
    int idleTicks = 0;
    bool closed = false; // the keys did not end the sheet: it was closed for them
};
Keys* keys = nullptr;

// The key goes through the thread's own filter and dispatch, as the modal loop hands it a key, but
// at once: a posted key could be taken after another window had come forward, when the sheet has
// no focus for it to move.
void Press(HWND focus, WPARAM key)
{
    // The last values are the lParam of real key messages: a repeat count of 1 and, for the key
    // going up, the two top bits that say it was down and is being released.
    MSG down {focus, WM_KEYDOWN, key, 1, ::GetTickCount(), {}};
    MSG up {focus, WM_KEYUP, key, LPARAM(0xC0000001), ::GetTickCount(), {}};
    for (MSG* message : {&down, &up}) {
        // The key going down can destroy the window, as Escape does, so the window is checked
        // again before the key goes up. A message the filter has handled, such as a Tab that moved
        // the focus, must not be dispatched as well.
        if (!::IsWindow(message->hwnd) || AfxPreTranslateMessage(message))
            continue;
        ::TranslateMessage(message);
        ::DispatchMessageA(message);
    }
}

void CALLBACK PressNextKey(HWND, UINT, UINT_PTR, DWORD)
{
    if (!keys || !keys->sheet->m_hWnd || !::IsWindowVisible(keys->sheet->m_hWnd))
        return;
    const HWND sheet = keys->sheet->m_hWnd;
    if (::GetForegroundWindow() != sheet) {
        ::SetForegroundWindow(sheet);
        return;
    }
    const HWND focus = ::GetFocus();
    if (!focus || (focus != sheet && !::IsChild(sheet, focus)))
        return;
    if (keys->pending.empty()) {
        // After about a second without a key left to press, the sheet is closed so that DoModal
        // returns and the test fails with a message, not by hanging. The comparison with exactly
        // 20 posts the close only once.
        if (++keys->idleTicks == 20) {
            keys->closed = true;
            ::PostMessageA(sheet, WM_CLOSE, 0, 0);
        }
        return;
    }
    // The edit inside a combo box stands for the box.
    const HWND parent = ::GetParent(focus);
    const bool inCombo = parent && testkit::ClassName(parent) == "ComboBox";
    // The control is noted before the key acts on it, so the list begins with the control that had
    // the focus at first, and the place the last Tab reached is noted together with the Escape.
    keys->focused.push_back(::GetDlgCtrlID(inCombo ? parent : focus));
    const WPARAM key = keys->pending.front();
    // The key is taken off before it is pressed, because pressing it may end the sheet; the test
    // then expects an empty list.
    keys->pending.erase(keys->pending.begin());
    Press(focus, key);
}

} // namespace

TEST(EffectSheet, TabReachesTheSheetsButtonsAndEnterAndEscapeEndIt)
{
    CFxAmplify amplify;
    PresetFileGone file("fxamplif.set");
    struct Case {
        const char* name;
        std::vector<WPARAM> keys;
        INT_PTR result;
    } cases[] = {
        {"Escape in the preset box", {VK_ESCAPE}, IDCANCEL},
        {"Enter in the preset box", {VK_RETURN}, IDOK},
        {"Tab round the sheet, then Escape", std::vector<WPARAM>(12, VK_TAB), IDCANCEL},
    };
    // The constructor above fills the list with 12 Tabs only. With the Escape there are 13 keys,
    // and so 13 places where the focus is noted.
    cases[2].keys.push_back(VK_ESCAPE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFxAmplifyGenPage page(amplify.GetSettings(), false);
        CFxSheet sheet("Amplification Settings", FxSheetSource {}, nullptr);
        sheet.AddPage(&page);
        Keys pressed {&sheet, c.keys, {}};
        keys = &pressed;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, PressNextKey);
        EXPECT_EQ(sheet.DoModal(), c.result);
        KillTimer(nullptr, timer);
        keys = nullptr;
        EXPECT_TRUE(pressed.pending.empty()) << "the sheet ended before every key was pressed";
        EXPECT_FALSE(pressed.closed) << "the keys did not end the sheet";
        // Only the Tab case has more than one key; the other two end the sheet from where the
        // focus starts.
        if (c.keys.size() > 1) {
            std::string visited;
            for (int id : pressed.focused)
                visited += " " + std::to_string(id);
            SCOPED_TRACE("the focus visited" + visited);
            for (int id : {IDOK, IDCANCEL, int(IDC_FX_PREVIEW), IDC_AMP_PRESET}) {
                EXPECT_NE(std::find(pressed.focused.begin(), pressed.focused.end(), id), pressed.focused.end())
                    << "Tab never reaches control " << id;
            }
        }
    }
}
