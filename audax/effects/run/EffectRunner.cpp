#include "effects/run/EffectRunner.h"

SampleFormat EffectFormatOf(const CAudioSequence& sequence)
{
    const CBlockFormat f = sequence.GetBlockFormat();
    return {f.rate, f.bytesPerSample, f.channels};
}

EffectRunResult RunEffect(CAudioSequence& sequence, EffectProcessor& effect, const EffectRange& range,
    IOperationProgress& progress, SoundFailure* failure)
{
    const SampleFormat format = EffectFormatOf(sequence);
    if (!sequence.IsEditable() || !IsEditableFormat(format))
        return EffectRunResult::NotEditable;
    const unsigned blockSize = sequence.m_nBlockSize, framesPerBlock = blockSize / format.FrameSize();
    const EffectRange clamped {range.start, std::min<uint64_t>(range.end, sequence.GetFrameCount())};
    effect.Reset(format);
    BlockWalk walk(framesPerBlock, clamped);
    const unsigned steps = framesPerBlock && clamped.end > clamped.start
        ? unsigned((clamped.end - 1) / framesPerBlock - clamped.start / framesPerBlock + 1)
        : 0;
    progress.Begin(steps);
    sequence.BeginUndo();
    EffectRunResult result = EffectRunResult::Done;
    CDataBlock block(0, CBlockFormat(), blockSize, nullptr);
    for (BlockPart part; walk.Next(&part);) {
        block.index = unsigned(part.index);
        if (!sequence.ReadBlock(&block))
            break;
        const unsigned end = std::min(part.end, block.GetFrameCount());
        effect.Process({block.buffer, format, part.index * framesPerBlock}, part.first, end);
        if (!CatchFileError([&] { sequence.WriteBlock(&block); }, failure)) {
            result = EffectRunResult::WriteFailed;
            break;
        }
        progress.Step();
        if (!progress.Pump())
            return EffectRunResult::Quit;
        if (!progress.ShouldContinue()) {
            result = EffectRunResult::Stopped;
            break;
        }
    }
    sequence.EndUndo();
    progress.End();
    return result;
}
