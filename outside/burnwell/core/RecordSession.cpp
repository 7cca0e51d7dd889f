/*
 * Records a folder into a disc image, as a new image or as a further session of an existing one.
 * RecordFolder checks the options, loads the plug-in, sets up the database and the file system,
 * imports the earlier session when appending, adds the folder and runs the generation. The
 * generation leaves the file-system area in a scratch file and the tracks in the target;
 * WriteImage then joins the old image, that area and the track files in a second scratch file and
 * renames it over the image. Failing steps put a reason into the report's error and end the run.
 */
#include "RecordSession.h"

#include "FolderReader.h"
#include "Generation.h"
#include "ImageDevice.h"
#include "ImageWriteTarget.h"
#include "ImportProgressWindow.h"

#include <volbuild/FileSystem.h>

#include <burnwell/CVBTPrefs.h>
#include <burnwell/CVur.h>
#include <database/Database.h>
#include <database/FileParams.h>

#include <windows.h>

#include <cstring>
#include <memory>

namespace {

using InitializeFileSystemFn = IsoFileSys* (*)(Database*, void**, WORD, int);

// The file-system plug-in, loaded once for the process.
InitializeFileSystemFn LoadPlugin(std::string& error)
{
    // The static is initialised by the first call only, so a failed load is remembered too: later
    // calls in the process return the same error without trying again. The module is never freed,
    // which keeps the returned function pointer valid.
    static HMODULE module = LoadLibraryA("joliet.dll");
    if (!module) {
        error = "cannot load the Joliet plug-in joliet.dll";
        return nullptr;
    }
    InitializeFileSystemFn fn = nullptr;
    const FARPROC found = GetProcAddress(module, "InitializeFileSystem");
    static_assert(sizeof fn == sizeof found);
    // The bytes are copied because FARPROC and the plug-in's function type are unrelated; the
    // assertion above ensures that both pointers have one size. A null address stays null and is
    // reported below.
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
    // A result without a case of its own keeps its number in the text.
    default:
        return "the recording failed (" + std::to_string(result) + ")";
    }
}

std::string FullPath(const std::string& path)
{
    char full[MAX_PATH * 2];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; in
    // both cases the path is used as it was given.
    return n && n < sizeof full ? std::string(full, n) : path;
}

// Appends all of `from` at the current position of `to` in pieces of 1 MiB. The caller keeps
// ownership of `to`, which stays open on success and failure alike.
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
        // A successful read of zero bytes marks the end of the file.
        if (!got)
            break;
        // A write that succeeds but takes fewer bytes than asked also counts as a failure.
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
    // Deleted on each way out of the owner's scope; a path that no longer exists makes DeleteFileA
    // fail, and that result is ignored.
    std::vector<std::string> paths;
    ~Scratch()
    {
        for (const std::string& p : paths)
            DeleteFileA(p.c_str());
    }
};

// The folder exists and the block size and mode go together.
bool CheckOptions(const RecordOptions& options, const std::string& folder, std::string& error)
{
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "the folder " + options.folder + " does not exist";
        return false;
    }
    if (options.blockSize != 512 && options.blockSize != 1024 && options.blockSize != 2048) {
        error = "the block size must be 512, 1024 or 2048";
        return false;
    }
    if (options.xa && options.blockSize != 2048) {
        error = "Mode 2 XA needs the block size 2048";
        return false;
    }
    return true;
}

// Reads the earlier session's Joliet volume into the layout, which then takes that session's
// block size; the device is closed, as the image is replaced as a whole at the end.
bool ImportEarlierSession(const RecordOptions& options, ImageDevice& device, DWORD lastSession, IsoFileSys& fs,
    Database& db, std::string& error)
{
    ImportProgressWindow window;
    const bool shown = window.CreateProgress(TRUE) != 0;
    const int imported = fs.ImportFileSystem(shown ? &window : nullptr, lastSession, &device);
    if (shown)
        window.DestroyWindow();
    device.Close();
    if (imported != ISO_OK) {
        error = "the image " + options.image + " cannot be appended to: its last session has no readable Joliet volume";
        return false;
    }
    // CheckOptions tested the block size of the options, but the import replaces it with the
    // earlier session's, so the XA rule has to be tested again on the size now in force.
    if (options.xa && fs.GetLogicalBlockSize() != 2048) {
        error = "Mode 2 XA needs the block size 2048, and the earlier session has another";
        return false;
    }
    // The database, the file system's properties and the global mode are set again after the
    // import, so that all three agree on the imported block size and the mode of the new session.
    db.SetBlockSize(int(fs.GetLogicalBlockSize()));
    static_cast<IsoPropertyContainer*>(fs.GetFileSystemProperties())->SetDataMode(options.xa ? DM_XA_FORM1 : DM_MODE1);
    Database::SetGlobalDataMode(options.xa ? DM_XA_FORM1 : DM_MODE1);
    return true;
}

// Writes the earlier sessions (when appending) and the new one into `part`, then puts it in the
// image's place. The image is untouched unless every byte reached the disk.
bool WriteImage(const RecordOptions& options, const std::string& image, const std::string& part,
    const std::string& area, IsoFileSys& fs, int tracks, Database& db, std::string& error)
{
    HANDLE out = CreateFileA(
        part.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        error = "cannot create the image " + options.image;
        return false;
    }
    // Once `whole` is false the remaining steps are skipped, but the handle is still flushed and
    // closed. The `&& whole` tests below keep a late failure from overwriting the first error.
    bool whole = true;
    if (options.append)
        whole = CopyWhole(image, out, error);
    whole = whole
        && WriteSession(out, area, options.xa, fs.GetStartLBN(), fs.GetLogicalBlockSize(), fs.GetVolumeSpaceSize(),
            tracks, db, error);
    // Flushing and closing come before the rename, so a write error that shows up only here still
    // leaves the old image in place.
    if (!FlushFileBuffers(out) && whole) {
        error = "cannot write the image (is the disk full?)";
        whole = false;
    }
    if (!CloseHandle(out) && whole) {
        error = "cannot write the image (is the disk full?)";
        whole = false;
    }
    // `part` is the image's name with a suffix, hence in the same directory, and the move is a
    // rename rather than a copy.
    if (whole && !MoveFileExA(part.c_str(), image.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        error = "cannot replace the image " + options.image;
        whole = false;
    }
    if (!whole && error.empty())
        error = "cannot write the image (is the disk full?)";
    return whole;
}

} // namespace

bool RecordFolder(const RecordOptions& options, RecordReport& report, const RecordCallbacks& callbacks)
{
    // Clears what an earlier run left in the report, so an error or count found in it afterwards
    // belongs to this call.
    report = RecordReport();
    const std::string folder = FullPath(options.folder);
    const std::string image = FullPath(options.image);
    if (!CheckOptions(options, folder, report.error))
        return false;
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
        // The new session begins right behind the existing sectors: an image of 5000 sectors gives
        // start 5000. Without appending, start and sessions stay 0.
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
    // The file system works on the raw database pointer. Being declared after `db`, it is
    // destroyed before it.
    std::unique_ptr<IsoFileSys> fs(initialize(db.get(), &slot, 2048, 19));
    if (!fs) {
        report.error = "the Joliet plug-in cannot make a file system";
        return false;
    }
    auto* settings = static_cast<IsoPropertyContainer*>(fs->GetFileSystemProperties());
    settings->SetDataMode(options.xa ? DM_XA_FORM1 : DM_MODE1);
    settings->SetLogicalBlockSize(WORD(options.blockSize));
    settings->SetSpecificDateType(UD_ORIGINAL);

    // Runs after the settings above, whose block size it may replace, and before the folder is
    // added, so that reading.merge has the earlier session's tree to merge into.
    if (options.append && !ImportEarlierSession(options, device, lastSession, *fs, *db, report.error))
        return false;
    // With no label given, the last part of the folder's full path is used in capitals:
    // C:\Data\Photos gives PHOTOS. A given label keeps its case. When appending without one, no
    // label is set here.
    size_t slash = folder.find_last_of("\\/");
    CString label(std::string_view(
        options.label.empty() ? folder.substr(slash == std::string::npos ? 0 : slash + 1) : options.label));
    if (options.label.empty())
        label.MakeUpper();
    if (!options.append || !options.label.empty())
        settings->SetVolumeLabelA(label);

    FolderReading reading;
    reading.merge = options.append;
    if (!AddFolderToLayout(*fs, db->GetRootNode(), folder, reading, report, callbacks))
        return false;
    db->SetFamilyIsOKToUpdate(0);
    db->ClearTrackLists();
    if (fs->CheckIdentifierFiles()) {
        report.error = "a file named in the volume's identifiers is missing from the root";
        return false;
    }

    // Declared before the generation starts, so both files are removed on each return below. After
    // a successful rename the .part name is gone and only the area file is left to delete.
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
            // Only the first dialog's text is kept; it later takes the place of the general text
            // for the result.
            if (dialogText.empty())
                dialogText = text;
            return IDOK;
        };
    }
    // Has to finish before WriteImage, which needs the area file it writes, the volume size and
    // the tracks collected in `target`.
    report.generationResult = RunGeneration(*fs, worker, area, observer);
    if (report.generationResult != ISO_OK) {
        report.error = dialogText.empty() ? ErrorText(report.generationResult, area) : dialogText;
        return false;
    }

    if (!WriteImage(options, image, part, area, *fs, int(target.Tracks().size()), *db, report.error))
        return false;
    report.sessionStart = start;
    // `sessions` counts the earlier ones, so an image that held 2 reports 3 and a new image
    // reports 1.
    report.sessions = sessions + 1;
    report.volumeSpaceSize = fs->GetVolumeSpaceSize();
    return true;
}
