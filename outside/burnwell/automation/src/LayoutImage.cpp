#include "LayoutImage.h"

#include "CallLog.h"
#include "DiscOutput.h"

#include <RecordSession.h>

#include <windows.h>

namespace burnwell {

namespace {

// The layout as a folder tree of its own: each file copied from its source under its name in the
// layout, so that the authoring core records exactly these names and files.
bool Stage(const LayoutFolder& folder, const std::string& path, std::string* error)
{
    if (!CreateDirectoryA(path.c_str(), nullptr)) {
        *error = "Burnwell cannot make its working folder " + path + ".";
        return false;
    }
    for (const LayoutFile& f : folder.files)
        if (!CopyFileA(f.source.c_str(), (path + "\\" + f.name).c_str(), TRUE)) {
            *error = "Burnwell cannot read " + f.source + " for " + f.name + ".";
            return false;
        }
    for (const auto& sub : folder.folders)
        if (!Stage(*sub, path + "\\" + sub->name, error))
            return false;
    return true;
}

void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            if (name == "." || name == "..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path + "\\" + name);
            else
                DeleteFileA((path + "\\" + name).c_str());
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

std::string WorkFolder()
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    static LONG counter = 0;
    return std::string(temp) + "Burnwell layout " + std::to_string(GetCurrentProcessId()) + "-"
        + std::to_string(InterlockedIncrement(&counter));
}

// The authoring core keeps its layout database in the current folder; it goes into the work folder.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder)
    {
        GetCurrentDirectoryA(MAX_PATH, m_previous);
        SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentFolder() { SetCurrentDirectoryA(m_previous); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    char m_previous[MAX_PATH] = {};
};

} // namespace

bool WriteLayoutImage(const LayoutModel& layout, const FileSystemOptionsState&, const std::string& folder,
    const std::string& label, std::string* imagePath, std::string* error)
{
    const std::string work = WorkFolder();
    if (!CreateDirectoryA(work.c_str(), nullptr)) {
        *error = "Burnwell cannot make its working folder " + work + ".";
        return false;
    }
    const std::string tree = work + "\\layout";
    bool ok = Stage(layout.Root(), tree, error) && ReserveFile(folder, DiscStem(label), ".iso", imagePath, error);
    if (ok) {
        RecordOptions options;
        options.folder = tree;
        options.image = *imagePath;
        options.label = label;
        RecordReport report;
        {
            CurrentFolder current(work);
            ok = RecordFolder(options, report, RecordCallbacks {});
        }
        // The layout's names are valid ones, so the core keeps them; should it not, the log says so.
        for (const std::string& line : report.renames)
            CallLog::Write(line);
        if (!ok) {
            *error = "Burnwell could not record the layout: " + report.error + ".";
            DeleteFileA(imagePath->c_str());
        }
    }
    RemoveTree(work);
    return ok;
}

} // namespace burnwell
