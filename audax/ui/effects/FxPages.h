#pragma once
// The pages of the ten effects. Each binds its controls to the settings of its effect, which it
// edits in place, and keeps its presets in its own file beside the program.
#include "FxPage.h"

#include "effects/Amplify.h"
#include "effects/DcOffset.h"
#include "effects/Echo.h"
#include "effects/Fade.h"
#include "effects/Flange.h"
#include "effects/FormatSettings.h"
#include "effects/GraphicEq.h"
#include "effects/Invert.h"
#include "effects/PitchShift.h"
#include "effects/PopRemoval.h"

class CFxEchoGenPage : public CFxPage {
public:
    explicit CFxEchoGenPage(EchoSettings& settings);
};

class CFxFlangeGenPage : public CFxPage {
public:
    explicit CFxFlangeGenPage(FlangeSettings& settings);
};

class CFxPitchGenPage : public CFxPage {
public:
    explicit CFxPitchGenPage(PitchSettings& settings);
};

// The pop width's slider follows the window: when the window slider moves, the width keeps its
// place in its range, re-fitted to 1 .. max(1, W / 2). Loading a preset re-fits nothing.
class CFxPopremovalGenPage : public CFxPage {
public:
    explicit CFxPopremovalGenPage(PopRemovalSettings& settings);
    BOOL OnInitDialog() override;

protected:
    void OnSliderMoved(const FxSlider& s) override;
    void ShowMore() override;

private:
    PopRemovalSettings& m_settings;
    int m_overlapped = 1; // the only kind of window there is
};

// Bands above half the sound's rate are disabled; they keep their gain.
class CFxGraphicEQGenPage : public CFxPage {
public:
    CFxGraphicEQGenPage(GraphicEqSettings& settings, uint32_t rate);
    BOOL OnInitDialog() override;

private:
    uint32_t m_rate;
};

class CFxFadeGenPage : public CFxPage {
public:
    CFxFadeGenPage(FadeSettings& settings, bool stereo);
    BOOL OnInitDialog() override;

private:
    bool m_bStereo;
};

// A mono sound shows "Invert Data" alone, a stereo sound the other three boxes.
class CFxInvertGenPage : public CFxPage {
public:
    CFxInvertGenPage(InvertSettings& settings, bool mono);
    BOOL OnInitDialog() override;

private:
    bool m_bMono;
};

// Typed shifts, taken on OK, Save and Preview; the up-downs step within the sample's range, and a
// value typed beyond it is taken and clamps the samples.
class CFxDCOffsetGenPage : public CFxPage {
public:
    CFxDCOffsetGenPage(DcOffsetSettings& settings, bool mono, bool eightBit);
    BOOL OnInitDialog() override;

private:
    bool m_bMono, m_bEightBit;
};

class CFxAmplifyGenPage : public CFxPage {
public:
    CFxAmplifyGenPage(AmplifySettings& settings, bool mono);
    BOOL OnInitDialog() override;

private:
    bool m_bMono;
};

// The new format of a conversion. The rate is typed or chosen from the list; it is read on OK, on
// Save and on Preview, and a rate below 1 is refused with the range message.
class CFxAudioFormatGenPage : public CFxPage {
public:
    CFxAudioFormatGenPage(FormatSettings& target, const SampleFormat& current);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void ShowMore() override;

private:
    FormatSettings& m_target;
    SampleFormat m_current;
};
