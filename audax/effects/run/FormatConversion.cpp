#include "effects/run/FormatConversion.h"

#include "effects/BlockConverter.h"
#include "effects/RateConversionRun.h"
#include "effects/run/EffectPass.h"

#include <algorithm>
#include <cstring>

namespace {

// The rate step's view of the sound's blocks.
class SequenceBlocks : public SoundBlocks {
public:
    SequenceBlocks(CAudioSequence& sequence, const CBlockFormat& format)
        : m_sequence(sequence)
        , m_block(0, format, sequence.m_nBlockSize, nullptr)
    {
    }
    size_t Read(uint64_t index, uint8_t* into) override
    {
        m_block.index = unsigned(index);
        m_block.length = m_block.capacity;
        m_sequence.ReadBlock(&m_block);
        std::memcpy(into, m_block.buffer, m_block.length);
        return m_block.length;
    }
    void Write(uint64_t index, const uint8_t* data, size_t length) override
    {
        m_block.index = unsigned(index);
        m_block.length = unsigned(length);
        std::memcpy(m_block.buffer, data, length);
        m_sequence.WriteBlock(&m_block);
    }

private:
    CAudioSequence& m_sequence;
    CDataBlock m_block;
};

// The sound's length in bytes of the file that now holds it.
uint64_t DataBytes(const CAudioSequence& sequence)
{
    return sequence.GetDataLength();
}

// Sets the frame size the sound's transfers use, in the sequence and in both its files. During a
// step the frames are those of the smaller of the two formats, so that the byte lengths of the
// blocks read (old format) and written (new format) are both whole frames.
void SetTransferFrameSize(CAudioSequence& sequence, uint16_t align)
{
    sequence.SetBlockAlign(align);
    sequence.m_pOriginal->SetTransferAlign(align);
}

// Stores the format after a step in the sequence and the file that holds the sound.
void StoreFormat(CAudioSequence& sequence, const SampleFormat& f)
{
    const uint16_t align = uint16_t(f.FrameSize());
    sequence.SetBitsPerSample(uint16_t(8 * f.bytesPerSample));
    sequence.SetChannels(f.channels);
    sequence.SetBlockAlign(align);
    sequence.m_pFormat->wf.nSamplesPerSec = f.rate;
    sequence.GetTargetFile()->SetSampleRate(f.rate);
    sequence.SetAvgBytesPerSec(f.rate * align);
}

// The file that holds the sound gets its new header and length and is cut after its last chunk.
void FinishTarget(CAudioSequence& sequence, uint64_t lastBlock, uint64_t lastLength)
{
    sequence.SetLength(unsigned(lastBlock), unsigned(lastLength));
    CWaveFile* target = sequence.GetTargetFile();
    target->FinishAndTruncate(target->GetDataLength());
    target->m_bNoGaps = 0;
    sequence.UpdateCachedFormats();
}

void ConvertBlocks(
    CAudioSequence& sequence, ConversionStep step, const SampleFormat& from, IOperationProgress& progress)
{
    const uint64_t bytes = DataBytes(sequence);
    const size_t blockSize = sequence.m_nBlockSize;
    const uint64_t last = bytes ? (bytes - 1) / blockSize : 0;
    BlockConverter converter(step, from, blockSize, last);
    const SampleFormat to = converter.Target();
    SetTransferFrameSize(sequence, uint16_t(std::min(from.FrameSize(), to.FrameSize())));
    CDataBlock in(0, CBlockFormat(from.rate, from.bytesPerSample, from.channels), unsigned(blockSize), nullptr);
    CDataBlock out(0, CBlockFormat(to.rate, to.bytesPerSample, to.channels), unsigned(blockSize), nullptr);
    const OutputBlockSink sink = [&](uint64_t index, const uint8_t* data, size_t length) {
        out.index = unsigned(index);
        out.length = unsigned(length);
        std::memcpy(out.buffer, data, length);
        sequence.WriteBlock(&out);
    };
    progress.Begin(unsigned(last));
    for (uint64_t k = 0; bytes && k <= last; ++k) {
        // A growing step walks from the last block, so that no output lands on input still unread.
        in.index = unsigned(converter.Grows() ? last - k : k);
        in.length = in.capacity;
        sequence.ReadBlock(&in);
        converter.Convert(in.index, in.buffer, in.length, sink);
        progress.Step();
        progress.Pump();
    }
    progress.End();
    StoreFormat(sequence, to);
    FinishTarget(sequence, bytes ? converter.LastBlock() : 0, bytes ? converter.LastLength() : 0);
}

void ConvertRate(CAudioSequence& sequence, const SampleFormat& from, uint32_t rate, RateConversionBuffers& buffers,
    IOperationProgress& progress)
{
    SequenceBlocks blocks(sequence, CBlockFormat(from.rate, from.bytesPerSample, from.channels));
    progress.Begin(1);
    const RateConversionResult result
        = ConvertSampleRate(blocks, from, rate, DataBytes(sequence), sequence.m_nBlockSize, &buffers);
    progress.Step();
    progress.Pump();
    progress.End();
    SampleFormat to = from;
    to.rate = rate;
    StoreFormat(sequence, to);
    FinishTarget(sequence, result.lastBlock, result.lastLength);
}

// Puts the sequence's format back to what the file that holds the sound says, after a failure.
void ReadFormatBack(CAudioSequence& sequence)
{
    CWaveFile* file = sequence.m_pOriginal.get();
    if (!file->IsOpen())
        file->OpenFile();
    file->ReadFormat();
    file->FindData();
    if (sequence.m_pFormat != file->GetFormat())
        *sequence.m_pFormat = *file->GetFormat();
    sequence.SetBlockAlign(file->GetFormat()->wf.nBlockAlign);
    sequence.EmptyCache();
}

} // namespace

ConversionResult ConvertFormat(
    CAudioSequence& sequence, const FormatSettings& target, IOperationProgress& progress, ConversionReport* report)
{
    ConversionReport ignored;
    report = report ? report : &ignored;
    const SampleFormat from = EffectFormatOf(sequence);
    const SampleFormat to = target.Format();
    if (to.rate == from.rate && to.bytesPerSample == from.bytesPerSample && to.channels == from.channels)
        return ConversionResult::Unchanged;
    if (!sequence.IsEditable()) {
        report->reason = "the sound cannot be changed";
        return ConversionResult::Refused;
    }
    if (target.rate < 1 || (target.bits != 8 && target.bits != 16) || (target.channels != 1 && target.channels != 2)) {
        report->reason = "the editor makes no sound of that format";
        return ConversionResult::Refused;
    }
    if (!ConversionAllowed(from, DataBytes(sequence), to, sequence.m_nBlockSize, &report->reason))
        return ConversionResult::Refused;
    // The rate step's chunks are of the format after the other steps.
    SampleFormat beforeRate = to;
    beforeRate.rate = from.rate;
    RateConversionBuffers buffers;
    if (to.rate != from.rate && !buffers.Allocate(beforeRate, to.rate, sequence.m_nBlockSize)) {
        report->reason = "there is not enough memory for the conversion";
        return ConversionResult::Refused;
    }

    sequence.CloseAuxFile(kUndoFile);
    CWaveFile* workCopy = sequence.m_pWorkCopy.get();
    const uint16_t savedAlign = sequence.m_pOriginal->GetBlockAlign();
    if (workCopy) {
        // The working copy takes the whole sound, written in any block order.
        workCopy->m_bWholeCopy = 1;
        workCopy->m_bNoGaps = 0;
        if (!sequence.IsFileCommitted(workCopy))
            workCopy->SetDataLength(sequence.m_pOriginal->GetDataLength());
    } else {
        sequence.m_pOriginal->m_bNoGaps = 0;
    }
    SampleFormat now = from;
    auto channels = [&] {
        if (now.channels == to.channels)
            return;
        ConvertBlocks(sequence,
            to.channels > now.channels ? ConversionStep::MonoToStereo : ConversionStep::StereoToMono, now, progress);
        now.channels = to.channels;
    };
    auto sampleSize = [&] {
        if (now.bytesPerSample == to.bytesPerSample)
            return;
        ConvertBlocks(sequence,
            to.bytesPerSample > now.bytesPerSample ? ConversionStep::EightToSixteen : ConversionStep::SixteenToEight,
            now, progress);
        now.bytesPerSample = to.bytesPerSample;
    };
    const bool done = CatchFileError(
        [&] {
            if (to.channels > from.channels) {
                sampleSize();
                channels();
            } else {
                channels();
                sampleSize();
            }
            if (now.rate != to.rate)
                ConvertRate(sequence, now, to.rate, buffers, progress);
        },
        &report->failure);

    CWaveFile* holder = sequence.m_pWorkCopy ? sequence.m_pWorkCopy.get() : sequence.m_pOriginal.get();
    holder->m_bNoGaps = 1;
    if (!done) {
        // Back to the file as last saved (a failed block write into the working copy already went
        // there); without a working copy, to what the user's file now says.
        sequence.CloseAuxFile(kWorkCopy);
        ReadFormatBack(sequence);
        return ConversionResult::WriteFailed;
    }
    // With a working copy the user's file keeps its old frames until Save writes the new ones.
    if (sequence.m_pWorkCopy)
        sequence.m_pOriginal->SetTransferAlign(savedAlign);
    return ConversionResult::Done;
}
