#include "Recording.h"

#include "CallLog.h"
#include "DiscCopy.h"
#include "DiscOutput.h"

#include <imagefile/CueExtract.h>
#include <imagefile/ImageReader.h>

#include <windows.h>

#include <algorithm>
#include <vector>

namespace burnwell {

namespace {

// The speed a recording runs at: the code put, or the recorder's own when none was put. A code the
// recorder does not have is a failure the user is told about.
bool CheckSpeed(const DocumentState& document, const RecordingTarget& target)
{
    const long code = target.options.speedCode ? target.options.speedCode : target.recorder.defaultSpeed;
    const auto& speeds = target.recorder.speeds;
    if (std::find(speeds.begin(), speeds.end(), short(code)) != speeds.end())
        return true;
    TellUser(document, target.recorder.name + " cannot record at speed code " + std::to_string(code) + ".", true);
    return false;
}

bool SimulateOnly(const RecordOptionsState& options)
{
    return options.simulate && !options.recordAfterSimulate;
}

bool TellWritten(const DocumentState& document, const std::vector<std::string>& discs, bool simulated)
{
    if (discs.empty()) {
        TellUser(document,
            simulated ? "The simulated recording succeeded. No disc was written." : "No disc was written.", false);
        return true;
    }
    std::string text = discs.size() == 1 ? "Burnwell wrote the disc to\r\n" : "Burnwell wrote the discs to\r\n";
    for (const std::string& d : discs)
        text += "\r\n" + d;
    TellUser(document, text, false);
    return true;
}

// Reads every stored frame of the image, as a simulated recording of it would.
bool SimulateImage(imagefile::ImageReader& image, std::string* error)
{
    std::vector<uint8_t> buffer;
    for (size_t i = 0; i < image.Tracks().size(); ++i) {
        const imagefile::TrackRecord& t = image.Tracks()[i].record;
        buffer.resize(size_t(t.sectorSize) * 64);
        for (uint32_t frame = t.pregapStart; frame < t.end;) {
            const uint32_t count = std::min<uint32_t>(64, t.end - frame);
            if (!image.ReadFrames(i, frame, count, buffer.data())) {
                *error = "Burnwell could not read track " + std::to_string(t.number) + " of the image file.";
                return false;
            }
            frame += count;
        }
    }
    return true;
}

uint64_t FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string StemOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

bool RecordDiscCopy(
    const DocumentState& document, const RecordingTarget& target, char letter, const std::string& discName)
{
    if (!CheckSpeed(document, target))
        return false;
    CopyRequest request;
    request.letter = letter;
    request.discName = discName;
    request.outputFolder = target.recorder.output;
    request.copies = target.options.copies;
    request.simulate = target.options.simulate;
    request.record = !SimulateOnly(target.options);
    std::vector<DiscFiles> written;
    std::string error;
    const bool ok = CopyDisc(request, &written, &error);
    std::vector<std::string> discs;
    for (const DiscFiles& f : written)
        discs.push_back(f.cue);
    if (!ok) {
        std::string text = error;
        if (!discs.empty()) {
            text += "\r\n\r\nThe discs written before the failure:";
            for (const std::string& d : discs)
                text += "\r\n" + d;
        }
        TellUser(document, text, true);
        return false;
    }
    return TellWritten(document, discs, target.options.simulate);
}

bool RecordImageFile(const DocumentState& document, const RecordingTarget& target, const std::string& imagePath)
{
    if (!CheckSpeed(document, target))
        return false;
    imagefile::ImageReader image;
    std::string error;
    if (!image.Open(imagePath, &error)) {
        TellUser(document, "Burnwell cannot record the image file " + imagePath + ": " + error, true);
        return false;
    }
    if (target.options.simulate && !SimulateImage(image, &error)) {
        TellUser(document, error, true);
        return false;
    }
    std::vector<std::string> discs;
    if (!SimulateOnly(target.options)) {
        for (int n = 0; n < target.options.copies; ++n) {
            DiscFiles files;
            if (!ReserveDisc(target.recorder.output, DiscStem(StemOfPath(imagePath)), &files, &error)
                || !imagefile::ExtractCueSheet(image, files.cue, &error)) {
                if (!files.cue.empty())
                    DiscardDisc(files);
                TellUser(document, "Burnwell could not record the image file " + imagePath + ": " + error, true);
                return false;
            }
            // An image of tracks stored in frames of several sizes is unpacked into one BIN a track;
            // the BIN reserved beside the cue sheet then stays empty.
            if (FileSize(files.bin) == 0)
                DeleteFileA(files.bin.c_str());
            CallLog::Write("wrote disc " + std::to_string(n + 1) + " of " + std::to_string(target.options.copies) + ": "
                + files.cue);
            discs.push_back(files.cue);
        }
    } else {
        CallLog::Write("simulated recording " + imagePath);
    }
    return TellWritten(document, discs, target.options.simulate);
}

} // namespace burnwell
