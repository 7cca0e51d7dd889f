#pragma once
// The effect objects of the editor's commands: each holds its processor, whose settings its page
// edits in place, and the id of the string that names it. One object serves every preview and the
// final run of one command; each of them begins by clearing the processor's state (CEffectPass), so
// nothing a preview left in a delay line reaches the document.
#include "effects/Amplify.h"
#include "effects/DcOffset.h"
#include "effects/Echo.h"
#include "effects/EffectRange.h"
#include "effects/Fade.h"
#include "effects/Flange.h"
#include "effects/GraphicEq.h"
#include "effects/Invert.h"
#include "effects/PitchShift.h"
#include "effects/PopRemoval.h"

class CFxEffect {
public:
    explicit CFxEffect(unsigned nameId)
        : m_nameId(nameId)
    {
    }
    virtual ~CFxEffect() = default;
    CFxEffect(const CFxEffect&) = delete;
    CFxEffect& operator=(const CFxEffect&) = delete;

    // The string that names the effect: the command's prompt text ("Echo...\nEcho").
    unsigned GetNameId() const { return m_nameId; }
    // The processor with the settings as the page holds them now.
    virtual EffectProcessor& Processor() = 0;

private:
    unsigned m_nameId;
};

template<class P> class CFxEffectOf : public CFxEffect {
public:
    using Settings = decltype(P::settings);
    using CFxEffect::CFxEffect;

    EffectProcessor& Processor() override { return m_processor; }
    // What the page edits; the next preview or run takes it as it stands.
    Settings& GetSettings() { return m_processor.settings; }
    P& GetProcessor() { return m_processor; }

private:
    P m_processor;
};

// The names' string ids. Amplify names itself with DC Offset's string, as it always has; no window
// shows the name.
namespace fxnames {
inline constexpr unsigned kEcho = 57638, kFlange = 57645, kPitch = 57646, kPopRemoval = 57647, kGraphicEq = 57654,
                          kFormat = 57655, kFade = 57656, kChannels = 57657, kSampleSize = 57658, kSampleRate = 57659,
                          kInvert = 57660, kDcOffset = 57661, kAmplify = 57661;
}

class CFxEcho : public CFxEffectOf<EchoProcessor> {
public:
    CFxEcho()
        : CFxEffectOf(fxnames::kEcho)
    {
    }
};

class CFxFlange : public CFxEffectOf<FlangeProcessor> {
public:
    CFxFlange()
        : CFxEffectOf(fxnames::kFlange)
    {
    }
};

class CFxPitch : public CFxEffectOf<PitchProcessor> {
public:
    CFxPitch()
        : CFxEffectOf(fxnames::kPitch)
    {
    }
};

class CFxPopremoval : public CFxEffectOf<PopRemovalProcessor> {
public:
    CFxPopremoval()
        : CFxEffectOf(fxnames::kPopRemoval)
    {
    }
};

class CFxGraphicEQ : public CFxEffectOf<GraphicEqProcessor> {
public:
    CFxGraphicEQ()
        : CFxEffectOf(fxnames::kGraphicEq)
    {
    }
};

class CFxInvert : public CFxEffectOf<InvertProcessor> {
public:
    CFxInvert()
        : CFxEffectOf(fxnames::kInvert)
    {
    }
};

class CFxDCOffset : public CFxEffectOf<DcOffsetProcessor> {
public:
    CFxDCOffset()
        : CFxEffectOf(fxnames::kDcOffset)
    {
    }
};

class CFxAmplify : public CFxEffectOf<AmplifyProcessor> {
public:
    CFxAmplify()
        : CFxEffectOf(fxnames::kAmplify)
    {
    }
};

// The fade runs along its own range (the selection, else the whole sound), whatever part of it a
// preview plays: the first seconds previewed sound as the run will make them.
class CFxFade : public CFxEffectOf<FadeProcessor> {
public:
    CFxFade()
        : CFxEffectOf(fxnames::kFade)
    {
    }
    void SetRange(const EffectRange& range)
    {
        GetProcessor().start = range.start;
        GetProcessor().end = range.end;
    }
    EffectRange GetRange() { return {GetProcessor().start, GetProcessor().end}; }
};
