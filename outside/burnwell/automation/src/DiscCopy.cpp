/*
 * Reads the disc through a DriveReader and writes each copy as a BIN file with a cue sheet.
 * CopyDisc optionally makes a pass that only reads, then calls RecordOne per copy, which reserves
 * the file names, streams the frames through ReadDisc and adds the cue sheet last. A failed copy
 * has its reserved files deleted before the error goes up.
 */
#include "DiscCopy.h"

#include "BackgroundWriter.h"
#include "CallLog.h"
#include "DriveReader.h"

#include <classlib/Win32Handles.h>

#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace burnwell {

namespace {

constexpr uint32_t kRawFrame = 2352;

std::string CueTime(uint32_t frames)
{
    char text[16];
    // A second has 75 frames, so a minute has 4500. 10000 frames give 2 minutes, 133 % 60 = 13
    // seconds and 25 frames: "02:13:25".
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", frames / 4500, frames / 75 % 60, frames % 75);
    return text;
}

std::string CueSheet(const std::vector<DiscTrack>& tracks, const std::string& binName)
{
    std::string cue = "FILE \"" + binName + "\" BINARY\r\n";
    // Counts frames within the BIN, not addresses on the disc, because tracks lie there back to
    // back. With tracks at 0-1000 and 12400-13000, the second starts at frame 1000, written
    // 00:13:25.
    uint32_t offset = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const DiscTrack& t = tracks[i];
        // Only a change of session is marked, so the first track gets no remark.
        if (i > 0 && t.session != tracks[i - 1].session) {
            char line[32];
            std::snprintf(line, sizeof line, "REM SESSION %02d\r\n", t.session);
            cue += line;
        }
        char line[48];
        std::snprintf(line, sizeof line, "  TRACK %02d %s\r\n", t.number, t.cueMode);
        cue += line;
        cue += "    INDEX 01 " + CueTime(offset) + "\r\n";
        offset += t.end - t.start;
    }
    return cue;
}

bool WriteAll(HANDLE file, const void* data, size_t size)
{
    DWORD written = 0;
    return WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

// Reads every track through; with `out` the frames go to that file as well, written while the
// next frames are read.
bool ReadDisc(DriveReader& drive, HANDLE out, std::string* error)
{
    const size_t bytes = size_t(drive.ChunkFrames()) * kRawFrame;
    std::vector<uint8_t> scratch;
    std::unique_ptr<BackgroundWriter> writer;
    if (out)
        writer = std::make_unique<BackgroundWriter>(out, bytes);
    else
        scratch.resize(bytes);
    bool ok = true;
    for (const DiscTrack& t : drive.Tracks()) {
        for (uint32_t frame = t.start; ok && frame < t.end;) {
            // The last read of a track is cut at its end: with chunks of 27, a track of 100 frames
            // is read as 27, 27, 27 and 19. A chunk therefore never spans two tracks.
            const uint32_t count = std::min(drive.ChunkFrames(), t.end - frame);
            // Fetched anew for each chunk, since Submit swaps the buffers and the former pointer
            // would then lead into the one being written.
            uint8_t* buffer = writer ? writer->Buffer().data() : scratch.data();
            ok = drive.ReadFrames(frame, count, buffer, error)
                && (!writer || writer->Submit(size_t(count) * kRawFrame));
            frame += count;
        }
    }
    DWORD code = 0;
    // Submit reports a failed write without a reason; Finish supplies the error code. It also has
    // to run before the caller closes the file handle.
    if (writer && !writer->Finish(&code)) {
        *error = "Burnwell could not write its disc image (error " + std::to_string(code) + ").";
        return false;
    }
    return ok;
}

bool RecordOne(DriveReader& drive, const CopyRequest& request, DiscFiles* files, std::string* error)
{
    if (!ReserveDisc(request.outputFolder, DiscStem(request.discName), files, error))
        return false;
    bool ok;
    {
        UniqueFile bin(CreateFileA(files->bin.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr));
        // No flush: a write that finds the disk full fails at once, while a flush would wait until
        // the whole image (and, on a journalling file system, every other file) reached the disk.
        ok = bin && ReadDisc(drive, bin.Get(), error);
        if (bin && !ok && error->empty())
            *error = "Burnwell could not write " + files->bin + ".";
    }
    if (ok) {
        const std::string cue = CueSheet(drive.Tracks(), files->binName);
        // The cue sheet is filled only after the BIN is complete. TRUNCATE_EXISTING opens the file
        // that ReserveDisc made and would fail if it had gone.
        UniqueFile file(CreateFileA(files->cue.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr));
        ok = file && WriteAll(file.Get(), cue.data(), cue.size());
        if (!ok)
            *error = "Burnwell could not write " + files->cue + ".";
    }
    // Both handles are closed by the ends of their blocks at this point; they were opened without
    // sharing, so an open one would block the deletion.
    if (!ok)
        DiscardDisc(*files);
    return ok;
}

} // namespace

bool CopyDisc(const CopyRequest& request, std::vector<DiscFiles>* written, std::string* error)
{
    DriveReader drive;
    if (!drive.Open(request.letter, error))
        return false;
    if (request.simulate) {
        if (!ReadDisc(drive, nullptr, error))
            return false;
        CallLog::Write("simulated a copy of drive " + std::string(1, request.letter) + ":");
    }
    if (!request.record)
        return true;
    // Each copy reads the disc again: a simulation followed by two copies makes three passes.
    for (int n = 0; n < request.copies; ++n) {
        DiscFiles files;
        if (!RecordOne(drive, request, &files, error))
            return false;
        CallLog::Write(
            "wrote disc " + std::to_string(n + 1) + " of " + std::to_string(request.copies) + ": " + files.cue);
        written->push_back(files);
    }
    return true;
}

} // namespace burnwell
