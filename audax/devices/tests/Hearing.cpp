#include "Hearing.h"

WAVEFORMATEX CdFormat()
{
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    return format;
}

namespace {

// The sound server rewinds its mix when a stream starts or pauses, so its monitor can miss the
// first milliseconds of what plays, or hear a few twice around a pause: up to this many frames.
constexpr size_t kLeadInFrames = 1024;
// The server hands a buffer back once it has taken it, not once it has played it, so a stream
// closed right after its last buffer came back may lose what was still queued: on a loaded machine
// up to some 50 ms. Allowed at the end: up to this many frames, under half of the editor's
// 32 KB block, so that a block left unplayed is still caught.
constexpr size_t kTailFrames = 3072;
// A stretch is found by its first frames, this many where it is that long.
constexpr size_t kPieceFrames = 16;

bool IsSilentFrame(const std::string& bytes, size_t at)
{
    return bytes.compare(at, kFrame, std::string(kFrame, '\0')) == 0;
}

// Where `piece` first lies in `bytes` on a frame boundary, or npos.
size_t FindFrame(const std::string& bytes, const std::string& piece)
{
    size_t found = bytes.find(piece);
    while (found != std::string::npos && found % kFrame != 0)
        found = bytes.find(piece, found + 1);
    return found;
}

} // namespace

testing::AssertionResult HeardInOrder(const std::string& heard, const std::string& sound)
{
    size_t next = 0; // the sound's next byte to hear
    for (size_t at = 0; at + kFrame <= heard.size();) {
        if (IsSilentFrame(heard, at)) {
            at += kFrame;
            continue;
        }
        if (next >= sound.size())
            return testing::AssertionFailure() << "sound heard after the end, at heard byte " << at;
        // A resume may also start a little before where the monitor stopped hearing: pausing
        // takes back what the server had mixed ahead.
        const size_t from = next > kLeadInFrames * kFrame ? next - kLeadInFrames * kFrame : 0;
        const std::string window = sound.substr(from, next - from + (kLeadInFrames + kPieceFrames) * kFrame);
        // Pausing can also let a frame or two through between silences: the piece looked up
        // ends at the next silent frame.
        size_t length = kFrame;
        while (length < kPieceFrames * kFrame && at + length + kFrame <= heard.size()
            && !IsSilentFrame(heard, at + length))
            length += kFrame;
        const std::string piece = heard.substr(at, length);
        const size_t found = FindFrame(window, piece);
        if (found == std::string::npos) {
            const size_t anywhere = FindFrame(sound, piece);
            auto failure = testing::AssertionFailure()
                << "heard byte " << at << " is not the sound near byte " << next << ": ";
            if (anywhere == std::string::npos)
                return failure << "it is nowhere in the sound";
            return failure << "it is the sound's byte " << anywhere << ", " << (anywhere > next ? "ahead" : "back")
                           << " by " << (anywhere > next ? anywhere - next : next - anywhere) << " bytes";
        }
        next = from + found;
        // The stretch runs while the heard frames follow the sound; a jump starts the next one.
        while (at + kFrame <= heard.size() && next < sound.size() && !IsSilentFrame(heard, at)
            && heard.compare(at, kFrame, sound, next, kFrame) == 0) {
            at += kFrame;
            next += kFrame;
        }
    }
    if (next + kTailFrames * kFrame < sound.size())
        return testing::AssertionFailure() << "heard up to byte " << next << " of " << sound.size();
    return testing::AssertionSuccess();
}
