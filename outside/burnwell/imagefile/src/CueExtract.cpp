/*
 * Copies each track's frames from the image into BIN files while building the cue text in memory,
 * and writes the cue sheet last, once the BINs are closed. One loop serves both layouts: with a
 * shared BIN the file stays open across tracks and the index times keep growing, while with
 * separate BINs each track closes its file and the count restarts at zero. Failures after the
 * first file is created go through one lambda that removes the files listed so far.
 */
#include "imagefile/CueExtract.h"
#include "TrackRules.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace imagefile {

namespace {

constexpr uint32_t kBatchFrames = 64;

const char* CueMode(const TrackRecord& t)
{
    if (t.mode == kModeAudio)
        return "AUDIO";
    if (t.mode == kMode1)
        return t.sectorSize == 2048 ? "MODE1/2048" : "MODE1/2352";
    return t.sectorSize == 2336 ? "MODE2/2336" : "MODE2/2352";
}

std::string Msf(uint64_t frames)
{
    // A minute is 60 * 75 = 4500 frames, so 4725 frames give 01:03:00.
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(frames / 4500), unsigned(frames / 75 % 60),
        unsigned(frames % 75));
    return text;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first frame a track's BIN holds: its first stored frame, but never after index 1.
uint32_t BinFrom(const ImageTrack& track)
{
    const TrackRecord& t = track.record;
    const uint32_t stored = track.extents.empty() ? t.start : track.extents.front().firstFrame;
    // With pregapStart 1000 and start 1150, a first extent at 1000 gives 1000 and one at 1200
    // gives 1150; ReadFrames then supplies frames 1150 to 1199 as zeros.
    return std::min(std::max(t.pregapStart, stored), t.start);
}

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

// Closes with a flush first: a full disc can make a bare fclose report success.
bool Close(File& f)
{
    // release() hands the pointer over, so the deleter cannot close the file a second time. The
    // file is closed even when the flush failed.
    const bool flushed = std::fflush(f.get()) == 0;
    return std::fclose(f.release()) == 0 && flushed;
}

} // namespace

bool ExtractCueSheet(ImageReader& image, const std::string& cuePath, std::string* error)
{
    const std::vector<ImageTrack>& tracks = image.Tracks();
    if (tracks.empty())
        return Fail(error, "no image is open");
    const bool oneFile = std::all_of(tracks.begin(), tracks.end(),
        [&](const ImageTrack& t) { return t.record.sectorSize == tracks.front().record.sectorSize; });
    std::string stem = cuePath;
    const size_t dot = stem.find_last_of('.');
    // A dot counts as an extension only if no separator follows it: a/disc.cue becomes a/disc,
    // while out.d/disc stays whole.
    if (dot != std::string::npos && stem.find_first_of("/\\", dot) == std::string::npos)
        stem.resize(dot);

    std::vector<std::string> written;
    auto fail = [&](const std::string& why) {
        for (const std::string& f : written)
            std::remove(f.c_str());
        return Fail(error, why);
    };
    std::string cue;
    File bin;
    uint64_t binFrames = 0;
    std::vector<uint8_t> buffer;
    // Starting at 1 means that a disc with only session 1 gets no REM SESSION line.
    int session = 1;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const TrackRecord& t = tracks[i].record;
        // `bin` is empty for the first track and, with separate files, again after each track's
        // Close.
        if (!bin) {
            const std::string name = oneFile ? stem + ".bin" : stem + "-" + std::to_string(t.number) + ".bin";
            bin.reset(std::fopen(name.c_str(), "wb"));
            if (!bin)
                return fail("cannot create " + name);
            written.push_back(name);
            cue += "FILE \"" + BaseName(name) + "\" BINARY\n";
            binFrames = 0;
        }
        if (t.session != session) {
            session = t.session;
            char line[32];
            std::snprintf(line, sizeof line, "REM SESSION %02d\n", session);
            cue += line;
        }
        char line[48];
        std::snprintf(line, sizeof line, "  TRACK %02u %s\n", unsigned(t.number), CueMode(t));
        cue += line;
        // A partly stored pregap yields both lines. With pregapStart 1000, from 1100 and start
        // 1150 at the beginning of a BIN, PREGAP is 00:01:25, INDEX 00 is 00:00:00 and INDEX 01 is
        // 00:00:50.
        const uint32_t from = BinFrom(tracks[i]);
        if (from > t.pregapStart)
            cue += "    PREGAP " + Msf(from - t.pregapStart) + "\n";
        if (from < t.start)
            cue += "    INDEX 00 " + Msf(binFrames) + "\n";
        cue += "    INDEX 01 " + Msf(binFrames + (t.start - from)) + "\n";

        // Resized for each track, since sector sizes may differ between tracks.
        buffer.resize(size_t(kBatchFrames) * t.sectorSize);
        for (uint32_t f = from; f < t.end;) {
            const uint32_t n = std::min(kBatchFrames, t.end - f);
            if (!image.ReadFrames(i, f, n, buffer.data()))
                return fail("track " + std::to_string(t.number) + " could not be read from the image");
            if (std::fwrite(buffer.data(), t.sectorSize, n, bin.get()) != n)
                return fail("a BIN file could not be written");
            f += n;
        }
        binFrames += t.end - from;
        // Closing also empties `bin`, which makes the next track open its own file.
        if (!oneFile && !Close(bin))
            return fail("a BIN file could not be written");
    }
    if (bin && !Close(bin))
        return fail("the BIN file could not be written");
    File out(std::fopen(cuePath.c_str(), "wb"));
    if (!out)
        return fail("cannot create " + cuePath);
    written.push_back(cuePath);
    if (std::fwrite(cue.data(), 1, cue.size(), out.get()) != cue.size() || !Close(out))
        return fail("the cue sheet could not be written");
    return true;
}

} // namespace imagefile
