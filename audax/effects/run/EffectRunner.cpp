/*
 * Applies an effect to a sound in place: each block the pass has processed is written back before
 * the next is read, with the undo step opened ahead of the first write.
 */
#include "effects/run/EffectRunner.h"

EffectRunResult RunEffect(CAudioSequence& sequence, EffectProcessor& effect, const EffectRange& range,
    IOperationProgress& progress, SoundFailure* failure)
{
    if (!sequence.IsEditable() || !IsEditableFormat(EffectFormatOf(sequence)))
        return EffectRunResult::NotEditable;
    CEffectPass pass(sequence, &effect, range);
    progress.Begin(pass.GetBlockCount());
    sequence.BeginUndo();
    EffectRunResult result = EffectRunResult::Done;
    CDataBlock block(0, CBlockFormat(), sequence.m_nBlockSize, nullptr);
    for (BlockPart part; pass.Next(block, &part);) {
        // A failed write still goes on to EndUndo and End; earlier blocks are already written.
        if (!CatchFileError([&] { sequence.WriteBlock(&block); }, failure)) {
            result = EffectRunResult::WriteFailed;
            break;
        }
        progress.Step();
        if (!progress.Pump())
            return EffectRunResult::Quit;
        // Asked only after a whole block is written, so a stop leaves the blocks so far changed.
        if (!progress.ShouldContinue()) {
            result = EffectRunResult::Stopped;
            break;
        }
    }
    sequence.EndUndo();
    progress.End();
    return result;
}
