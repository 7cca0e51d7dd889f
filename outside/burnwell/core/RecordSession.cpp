#include "RecordSession.h"

#include "Generation.h"
#include "ImageDevice.h"
#include "ImageWriteTarget.h"
#include "ImportProgressWindow.h"

#include <volbuild/FileSystem.h>

#include <burnwell/CVBTPrefs.h>
#include <burnwell/CVur.h>
#include <classlib/CTime.h>
#include <database/DNode.h>
#include <database/Database.h>
#include <database/FNode.h>
#include <database/FileParams.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <set>

namespace {

using InitializeFileSystemFn = IsoFileSys* (*)(Database*, void**, WORD, int);

// The file-system plug-in, loaded once for the process.
InitializeFileSystemFn LoadPlugin(std::string& error)
{
    static HMODULE module = LoadLibraryA("joliet.dll");
    if (!module) {
        error = "cannot load the Joliet plug-in joliet.dll";
        return nullptr;
    }
    InitializeFileSystemFn fn = nullptr;
    const FARPROC found = GetProcAddress(module, "InitializeFileSystem");
    static_assert(sizeof fn == sizeof found);
    std::memcpy(&fn, &found, sizeof fn);
    if (!fn)
        error = "joliet.dll offers no file system";
    return fn;
}

std::string ErrorText(int result, const std::string& area)
{
    switch (result) {
    case ISO_CANCELLED:
        return "the recording was stopped";
    case ISO_FIXED_AFTER_BREAK:
        return "a file at a fixed block cannot be placed where the layout puts it";
    case ISO_INVALID_FSYS:
        return "the layout cannot be laid out as a Joliet volume";
    case ISO_TRACK_UPDATE_FAILED:
        return "a track could not be closed";
    case ISO_TOO_MANY_TRACKS:
        return "the layout needs more tracks than the disc allows";
    case ISO_NO_TEMP_SPACE:
        return "a file does not fit the temporary space";
    case ISO_TEMP_CREATE_FAILED:
        return "cannot create the temporary image " + area;
    case ISO_TEMP_WRITE_FAILED:
        return "cannot write the temporary image " + area + " (is the disk full?)";
    case ISO_TRACK_OPEN_FAILED:
        return "the recorder cannot open the first track";
    default:
        return "the recording failed (" + std::to_string(result) + ")";
    }
}

std::string Lower(std::string s)
{
    if (!s.empty())
        CharLowerBuffA(s.data(), DWORD(s.size()));
    return s;
}

class FolderReader {
public:
    FolderReader(IsoFileSys& fs, Database& db, RecordReport& report, const RecordCallbacks& callbacks, bool merge)
        : m_fs(fs)
        , m_db(db)
        , m_report(report)
        , m_callbacks(callbacks)
        , m_merge(merge)
    {
    }
    bool Add(DNode* dir, const std::string& folder);

private:
    std::string Unique(std::string name, std::set<std::string>& taken, bool directory);
    void Renamed(const std::string& source, const std::string& name)
    {
        const std::string line = "renamed " + source + " -> " + name;
        m_report.renames.push_back(line);
        if (m_callbacks.note)
            m_callbacks.note(line);
    }
    bool Fail(const std::string& error)
    {
        m_report.error = error;
        return false;
    }

    IsoFileSys& m_fs;
    Database& m_db;
    RecordReport& m_report;
    const RecordCallbacks& m_callbacks;
    bool m_merge; // the layout holds an earlier session: names may meet its entries
    uint64_t m_total = 0;
};

// Names of one folder are made unique without regard to case, as readers of the disc compare them.
std::string FolderReader::Unique(std::string name, std::set<std::string>& taken, bool directory)
{
    if (!taken.count(Lower(name))) {
        taken.insert(Lower(name));
        return name;
    }
    std::string stem = name, ext;
    const size_t dot = name.rfind('.');
    if (!directory && dot != std::string::npos && dot > 0) {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    for (int n = 1;; ++n) {
        const std::string tag = "_" + std::to_string(n);
        CString candidate(std::string_view(
            stem.substr(0, stem.size() > 60 - ext.size() ? 60 - ext.size() : stem.size()) + tag + ext));
        if (directory)
            m_fs.MakeDirNameValid(candidate);
        else
            m_fs.MakeFileNameValid(candidate);
        if (!taken.count(Lower(candidate.Str()))) {
            taken.insert(Lower(candidate.Str()));
            return candidate.Str();
        }
    }
}

bool FolderReader::Add(DNode* dir, const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return Fail("cannot read the folder " + folder);
    std::vector<WIN32_FIND_DATAA> entries;
    do {
        if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0)
            entries.push_back(found);
    } while (FindNextFileA(search, &found));
    FindClose(search);

    std::set<std::string> taken;
    // Entries already in the layout (from an earlier session) keep their names.
    for (const WIN32_FIND_DATAA& e : entries) {
        const std::string source = folder + "\\" + e.cFileName;
        const bool isDir = (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        CString name(e.cFileName);
        if (isDir)
            m_fs.MakeDirNameValid(name);
        else
            m_fs.MakeFileNameValid(name);
        const std::string fitted = Unique(name.Str(), taken, isDir);
        if (fitted != e.cFileName)
            Renamed(source, fitted);
        CString layoutName {std::string_view(fitted)};
        const long time = long(CTime(e.ftLastWriteTime).GetTime());
        AllNode* existing = m_merge ? dir->ValidateName(layoutName) : nullptr;
        if (isDir) {
            DNode* sub = nullptr;
            if (existing && existing->GetType() == 'D') {
                sub = static_cast<DNode*>(existing);
            } else {
                if (existing && !static_cast<FNode*>(existing)->RemoveFile())
                    return Fail("cannot replace " + fitted + " of the earlier session");
                if (!dir->AddNode(layoutName, &sub, time) || !sub)
                    return Fail("cannot add the folder " + source + " to the layout");
                if (e.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)
                    sub->SetAttributes(BYTE(0x10 | 0x02));
            }
            if (!Add(sub, source))
                return false;
            continue;
        }
        const uint64_t size = uint64_t(e.nFileSizeHigh) << 32 | e.nFileSizeLow;
        if (size > 0x7FFFFFFFu)
            return Fail("the source " + source + " is too large (" + std::to_string(size) + " bytes)");
        m_total += (size + 2047) / 2048 * 2048;
        if (m_total > 0x7FFFFFFFu)
            return Fail("the layout is beyond the 32-bit totals (more than 2 GiB of files)");
        // A source that cannot be read is found when it is copied into the image, which replaces
        // the old one only when whole.
        if (existing) {
            // A file of the earlier session with that name is replaced by the new one.
            if (existing->GetType() == 'D')
                return Fail("the folder " + fitted + " of the earlier session has the name of " + source);
            if (!static_cast<FNode*>(existing)->RemoveFile())
                return Fail("cannot replace " + fitted + " of the earlier session");
        }
        FileParams params;
        params.name = layoutName;
        params.size = int32_t(size);
        params.time = int32_t(time);
        params.sourcePath = CString(std::string_view(source));
        params.attributes = BYTE(e.dwFileAttributes & 0x27);
        params.dataMode = DM_GLOBAL;
        if (!dir->AddFile(&params, 0, nullptr, nullptr))
            return Fail("cannot add the file " + source + " to the layout");
    }
    return true;
}

std::string FullPath(const std::string& path)
{
    char full[MAX_PATH * 2];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return n && n < sizeof full ? std::string(full, n) : path;
}

bool CopyWhole(const std::string& from, HANDLE to, std::string& error)
{
    HANDLE in = CreateFileA(
        from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        error = "cannot read the image " + from;
        return false;
    }
    std::vector<BYTE> buffer(1 << 20);
    bool ok = true;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(in, buffer.data(), DWORD(buffer.size()), &got, nullptr)) {
            error = "cannot read the image " + from;
            ok = false;
            break;
        }
        if (!got)
            break;
        if (!WriteFile(to, buffer.data(), got, &put, nullptr) || put != got) {
            error = "cannot write the image (is the disk full?)";
            ok = false;
            break;
        }
    }
    CloseHandle(in);
    return ok;
}

// Files made on the way, removed unless kept.
struct Scratch {
    std::vector<std::string> paths;
    ~Scratch()
    {
        for (const std::string& p : paths)
            DeleteFileA(p.c_str());
    }
};

} // namespace

bool RecordFolder(const RecordOptions& options, RecordReport& report, const RecordCallbacks& callbacks)
{
    report = RecordReport();
    const std::string folder = FullPath(options.folder);
    const std::string image = FullPath(options.image);
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        report.error = "the folder " + options.folder + " does not exist";
        return false;
    }
    if (options.blockSize != 512 && options.blockSize != 1024 && options.blockSize != 2048) {
        report.error = "the block size must be 512, 1024 or 2048";
        return false;
    }
    if (options.xa && options.blockSize != 2048) {
        report.error = "Mode 2 XA needs the block size 2048";
        return false;
    }
    InitializeFileSystemFn initialize = LoadPlugin(report.error);
    if (!initialize)
        return false;

    // The earlier session, when appending.
    ImageDevice device;
    DWORD lastSession = 0, start = 0;
    int sessions = 0;
    if (options.append) {
        if (!device.Open(image) || !FindLastSession(device, lastSession, sessions)) {
            report.error = "the image " + options.image + " cannot be appended to: it holds no ISO 9660 session";
            return false;
        }
        start = device.SectorCount();
    }

    CString layoutName("record.lay");
    int ok = 0;
    auto db = std::make_unique<Database>(layoutName, ok, 1);
    if (!ok) {
        report.error = "not enough memory for the layout";
        return false;
    }
    CVBTPrefs prefs;
    db->SetVURPrefsPtr(&prefs);
    db->SetBlockSize(int(options.blockSize));
    Database::SetGlobalDataMode(options.xa ? DM_XA_FORM1 : DM_MODE1);
    void* slot = nullptr;
    std::unique_ptr<IsoFileSys> fs(initialize(db.get(), &slot, 2048, 19));
    if (!fs) {
        report.error = "the Joliet plug-in cannot make a file system";
        return false;
    }
    auto* settings = static_cast<IsoPropertyContainer*>(fs->GetFileSystemProperties());
    settings->SetDataMode(options.xa ? DM_XA_FORM1 : DM_MODE1);
    settings->SetLogicalBlockSize(WORD(options.blockSize));
    settings->SetSpecificDateType(UD_ORIGINAL);

    if (options.append) {
        ImportProgressWindow window;
        const bool shown = window.CreateProgress(TRUE) != 0;
        const int imported = fs->ImportFileSystem(shown ? &window : nullptr, lastSession, &device);
        if (shown)
            window.DestroyWindow();
        device.Close(); // the image is replaced as a whole at the end
        if (imported != ISO_OK) {
            report.error = "the image " + options.image
                + " cannot be appended to: its last session has no readable Joliet volume";
            return false;
        }
        // The new session keeps the earlier session's block size.
        if (options.xa && fs->GetLogicalBlockSize() != 2048) {
            report.error = "Mode 2 XA needs the block size 2048, and the earlier session has another";
            return false;
        }
        db->SetBlockSize(int(fs->GetLogicalBlockSize()));
        settings->SetDataMode(options.xa ? DM_XA_FORM1 : DM_MODE1);
        Database::SetGlobalDataMode(options.xa ? DM_XA_FORM1 : DM_MODE1);
    }
    size_t slash = folder.find_last_of("\\/");
    CString label(std::string_view(
        options.label.empty() ? folder.substr(slash == std::string::npos ? 0 : slash + 1) : options.label));
    if (options.label.empty())
        label.MakeUpper();
    if (!options.append || !options.label.empty())
        settings->SetVolumeLabelA(label);

    FolderReader reader(*fs, *db, report, callbacks, options.append);
    if (!reader.Add(db->GetRootNode(), folder))
        return false;
    db->SetFamilyIsOKToUpdate(0);
    db->ClearTrackLists();
    if (fs->CheckIdentifierFiles()) {
        report.error = "a file named in the volume's identifiers is missing from the root";
        return false;
    }

    Scratch scratch;
    const std::string area = image + ".area";
    const std::string part = image + ".part";
    scratch.paths = {area, part};
    ImageWriteTarget target(start, sessions);
    CVur worker;
    worker.SetTarget(&target);
    GenerationObserver observer;
    observer.progress = callbacks.progress;
    std::string dialogText;
    if (options.unattended) {
        // IDOK stops: on the questions it is "Stop", on messages the only button.
        observer.dialog = [&](const std::string& text) {
            if (dialogText.empty())
                dialogText = text;
            return IDOK;
        };
    }
    report.generationResult = RunGeneration(*fs, worker, area, observer);
    if (report.generationResult != ISO_OK) {
        report.error = dialogText.empty() ? ErrorText(report.generationResult, area) : dialogText;
        return false;
    }

    HANDLE out = CreateFileA(
        part.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        report.error = "cannot create the image " + options.image;
        return false;
    }
    bool whole = true;
    if (options.append)
        whole = CopyWhole(image, out, report.error);
    whole = whole
        && WriteSession(out, area, options.xa, fs->GetStartLBN(), fs->GetLogicalBlockSize(), fs->GetVolumeSpaceSize(),
            int(target.Tracks().size()), *db, report.error);
    if (!FlushFileBuffers(out) && whole) {
        report.error = "cannot write the image (is the disk full?)";
        whole = false;
    }
    if (!CloseHandle(out) && whole) {
        report.error = "cannot write the image (is the disk full?)";
        whole = false;
    }
    if (whole && !MoveFileExA(part.c_str(), image.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        report.error = "cannot replace the image " + options.image;
        whole = false;
    }
    if (!whole) {
        if (report.error.empty())
            report.error = "cannot write the image (is the disk full?)";
        return false;
    }
    report.sessionStart = start;
    report.sessions = sessions + 1;
    report.volumeSpaceSize = fs->GetVolumeSpaceSize();
    return true;
}
