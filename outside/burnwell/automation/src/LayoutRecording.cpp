#include "CallLog.h"
#include "LayoutImage.h"
#include "Recording.h"

#include <windows.h>

namespace burnwell {

namespace {

// The layout's files take the sizes their sources have now; the caller's may be 0 or stale. A
// source that is gone is named in the reason.
bool RereadSizes(LayoutFolder& folder, const std::string& path, std::string* error)
{
    for (LayoutFile& f : folder.files) {
        WIN32_FILE_ATTRIBUTE_DATA data {};
        if (!GetFileAttributesExA(f.source.c_str(), GetFileExInfoStandard, &data)
            || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            *error = "The source of " + path + f.name + " cannot be found: " + f.source;
            return false;
        }
        if (data.nFileSizeHigh || data.nFileSizeLow > 0x7FFFFFFFu) {
            *error = "The source of " + path + f.name + " is too large for a disc: " + f.source;
            return false;
        }
        f.size = long(data.nFileSizeLow);
    }
    for (auto& sub : folder.folders)
        if (!RereadSizes(*sub, path + sub->name + "\\", error))
            return false;
    return true;
}

} // namespace

bool RecordLayoutImage(DocumentState& document, const RecordingTarget& target)
{
    std::string error;
    if (!RereadSizes(document.layout.Root(), "\\", &error)) {
        TellUser(document, error, true);
        return false;
    }
    if (document.layout.SpaceRemaining() < 0) {
        TellUser(document, "The layout does not fit on a disc.", true);
        return false;
    }
    const auto options = document.fileSystemOptions.find(document.fileSystem);
    const FileSystemOptionsState fs
        = options == document.fileSystemOptions.end() ? FileSystemOptionsState {} : options->second;
    const std::string label = fs.volumeLabel.empty() ? "Disc" : fs.volumeLabel;
    std::vector<std::string> discs;
    const bool simulateOnly = target.options.simulate && !target.options.recordAfterSimulate;
    for (int n = 0; !simulateOnly && n < target.options.copies; ++n) {
        std::string image;
        if (!WriteLayoutImage(document.layout, fs, target.recorder.output, label, &image, &error)) {
            TellUser(document, error, true);
            return false;
        }
        CallLog::Write(
            "wrote disc " + std::to_string(n + 1) + " of " + std::to_string(target.options.copies) + ": " + image);
        discs.push_back(image);
        if (!document.jewelCase.Objects().empty()) {
            const std::string page = image.substr(0, image.size() - 4) + " jewel case.bmp";
            if (!document.jewelCase.WritePage(page, &error)) {
                TellUser(document, error, true);
                return false;
            }
            CallLog::Write("wrote the jewel case page: " + page);
            discs.push_back(page);
        }
    }
    std::string text = simulateOnly ? "The simulated recording succeeded. No disc was written." : "Burnwell wrote";
    for (const std::string& d : discs)
        text += "\r\n" + d;
    TellUser(document, text, false);
    return true;
}

} // namespace burnwell
