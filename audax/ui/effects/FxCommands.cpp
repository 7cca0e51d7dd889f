#include "FxCommands.h"

#include "res/AudaxIds.h"

namespace {

template<class Effect, class Page, class... Args> void Make(FxCommand& command, UINT caption, Args... args)
{
    auto effect = std::make_unique<Effect>();
    command.page = std::make_unique<Page>(effect->GetSettings(), args...);
    command.effect = std::move(effect);
    command.caption = caption;
}

} // namespace

std::unique_ptr<FxCommand> MakeFxCommand(UINT commandId, const SampleFormat& format, const EffectRange& range)
{
    auto command = std::make_unique<FxCommand>();
    const bool mono = format.channels == 1;
    switch (commandId) {
    case ID_EFFECT_ECHO:
        Make<CFxEcho, CFxEchoGenPage>(*command, IDS_SHEET_ECHO);
        break;
    case ID_EFFECT_FLANGE:
        Make<CFxFlange, CFxFlangeGenPage>(*command, IDS_SHEET_FLANGE);
        break;
    case ID_EFFECT_PITCH:
        Make<CFxPitch, CFxPitchGenPage>(*command, IDS_SHEET_PITCH);
        break;
    case ID_EFFECT_POPREMOVAL:
        Make<CFxPopremoval, CFxPopremovalGenPage>(*command, IDS_SHEET_POPREMOVAL);
        break;
    case ID_EFFECT_GRAPHICEQ:
        Make<CFxGraphicEQ, CFxGraphicEQGenPage>(*command, IDS_SHEET_GRAPHICEQ, format.rate);
        break;
    case ID_EFFECT_FADE:
        Make<CFxFade, CFxFadeGenPage>(*command, IDS_SHEET_FADE, format.channels == 2);
        static_cast<CFxFade&>(*command->effect).SetRange(range);
        break;
    case ID_EFFECT_INVERT:
        Make<CFxInvert, CFxInvertGenPage>(*command, IDS_SHEET_INVERT, mono);
        break;
    case ID_EFFECT_DCOFFSET:
        Make<CFxDCOffset, CFxDCOffsetGenPage>(*command, IDS_SHEET_DCOFFSET, mono, format.bytesPerSample == 1);
        break;
    case ID_EFFECT_AMPLIFY:
        Make<CFxAmplify, CFxAmplifyGenPage>(*command, IDS_SHEET_AMPLIFY, mono);
        break;
    case ID_EFFECT_FORMAT:
        command->page = std::make_unique<CFxAudioFormatGenPage>(command->target, format);
        command->caption = IDS_SHEET_FORMAT;
        break;
    default:
        return nullptr;
    }
    return command;
}
