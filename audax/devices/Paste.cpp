#include "devices/Paste.h"

#include <algorithm>
#include <memory>

void MixSamples(uint8_t* destination, const uint8_t* source, unsigned count, unsigned bytesPerSample)
{
    if (bytesPerSample == 1) {
        for (unsigned i = 0; i < count; ++i) {
            const int sum = (int(source[i]) - 128) + (int(destination[i]) - 128);
            destination[i] = uint8_t(std::clamp(sum, -128, 127) + 128);
        }
        return;
    }
    for (unsigned i = 0; i + 1 < count; i += 2) {
        const int a = int16_t(uint16_t(source[i] | source[i + 1] << 8));
        const int b = int16_t(uint16_t(destination[i] | destination[i + 1] << 8));
        const auto sum = uint16_t(int16_t(std::clamp(a + b, -32768, 32767)));
        destination[i] = uint8_t(sum & 0xFF);
        destination[i + 1] = uint8_t(sum >> 8);
    }
}

namespace {

// One block of a sound, read once when the walk first needs it and kept while the walk stays in it.
class BlockCursor {
public:
    explicit BlockCursor(CAudioSequence& sequence)
        : m_sequence(sequence)
        , m_block(0, sequence.GetBlockFormat(), sequence.m_nBlockSize, nullptr)
    {
    }
    // The block that holds byte `at`; *offset receives the byte's place in it.
    CDataBlock& At(uint64_t at, unsigned* offset, bool* entered)
    {
        const auto index = uint32_t(at / m_sequence.m_nBlockSize);
        *entered = !m_bRead || m_block.index != index;
        if (*entered) {
            m_block.index = index;
            m_block.length = m_block.capacity;
            m_sequence.ReadBlock(&m_block);
            m_bRead = true;
        }
        *offset = unsigned(at - uint64_t(index) * m_sequence.m_nBlockSize);
        return m_block;
    }
    unsigned BlockSize() const { return m_sequence.m_nBlockSize; }

private:
    CAudioSequence& m_sequence;
    CDataBlock m_block;
    bool m_bRead = false;
};

struct Walk {
    uint64_t sourceStart; // bytes
    uint64_t destinationStart;
    uint64_t length;
    bool backward;
};

void MovePieces(const Walk& walk, BlockCursor& from, BlockCursor& to, CAudioSequence& destination, PasteMode mode,
    unsigned bytesPerSample, IOperationProgress& progress)
{
    // Each piece lies within one source block and one destination block. Walking backward, a
    // piece ends where the one before it began.
    for (uint64_t done = 0; done < walk.length;) {
        const uint64_t left = walk.length - done;
        unsigned so = 0, dof = 0;
        bool enteredSource = false, enteredDestination = false;
        uint64_t n = 0;
        CDataBlock* src = nullptr;
        CDataBlock* dst = nullptr;
        if (!walk.backward) {
            src = &from.At(walk.sourceStart + done, &so, &enteredSource);
            dst = &to.At(walk.destinationStart + done, &dof, &enteredDestination);
            n = std::min<uint64_t>({left, from.BlockSize() - so, to.BlockSize() - dof});
        } else {
            // The last byte still to move decides the blocks.
            src = &from.At(walk.sourceStart + left - 1, &so, &enteredSource);
            dst = &to.At(walk.destinationStart + left - 1, &dof, &enteredDestination);
            n = std::min<uint64_t>({left, uint64_t(so) + 1, uint64_t(dof) + 1});
            so = unsigned(so + 1 - n);
            dof = unsigned(dof + 1 - n);
        }
        if (enteredSource)
            progress.Step();
        if (mode == PasteMode::Over)
            std::copy_n(src->buffer + so, size_t(n), dst->buffer + dof);
        else
            MixSamples(dst->buffer + dof, src->buffer + so, unsigned(n), bytesPerSample);
        dst->length = std::max<uint32_t>(dst->length, uint32_t(dof + n));
        destination.WriteBlock(dst);
        done += n;
    }
}

} // namespace

bool PasteFrames(CAudioSequence& source, PasteRange range, CAudioSequence& destination, uint32_t cursor, PasteMode mode,
    IOperationProgress& progress, SoundFailure* failure)
{
    const uint32_t sourceFrames = source.GetFrameCount();
    // The range as it is now: the source may have become shorter since the copy.
    range.lastFrame = std::min(range.lastFrame, sourceFrames ? sourceFrames - 1 : 0);
    if (sourceFrames == 0 || range.firstFrame > range.lastFrame)
        return true;
    cursor = std::min(cursor, destination.GetFrameCount());
    const uint64_t sourceAlign = source.GetBlockAlign();
    const uint64_t destinationAlign = destination.GetBlockAlign();
    Walk walk;
    walk.sourceStart = range.firstFrame * sourceAlign;
    walk.length = (uint64_t(range.lastFrame) - range.firstFrame + 1) * sourceAlign;
    walk.destinationStart = cursor * destinationAlign;
    // Within one sound, a destination that starts inside the range would overwrite bytes before
    // they are read: then the walk goes from the end.
    walk.backward = &source == &destination && walk.destinationStart > walk.sourceStart
        && walk.destinationStart < walk.sourceStart + walk.length;

    const unsigned blockSize = destination.m_nBlockSize;
    // Undo saves the blocks that the moved bytes reach, and no others.
    destination.BeginUndo();
    destination.m_bLimitUndo = 1;
    destination.m_nLimitFirst = unsigned(walk.destinationStart / blockSize);
    destination.m_nLimitLast = unsigned((walk.destinationStart + walk.length - 1) / blockSize);

    const unsigned sourceBlocks = unsigned(
        (walk.sourceStart + walk.length - 1) / source.m_nBlockSize - walk.sourceStart / source.m_nBlockSize + 1);
    progress.Begin(sourceBlocks);
    SoundFailure local;
    bool done = false;
    try {
        BlockCursor from(source);
        BlockCursor to(destination);
        const unsigned bytesPerSample
            = destination.GetChannels() ? unsigned(destinationAlign / destination.GetChannels()) : 1;
        done = CatchFileError([&] { MovePieces(walk, from, to, destination, mode, bytesPerSample, progress); }, &local);
    } catch (CMemoryException* error) {
        error->Delete();
        local = SoundFailure::Of(CFileException::generic, LPCSTR(destination.GetPath()));
    }
    progress.End();
    destination.EndUndo();
    destination.m_bLimitUndo = 0;
    // What was written stands in a consistent file, unless the sound went back to its saved file.
    if (!destination.WasReverted() && !destination.CommitTarget() && done) {
        done = false;
        local = destination.GetLastFailure();
    }
    if (!done && failure)
        *failure = local;
    return done;
}
