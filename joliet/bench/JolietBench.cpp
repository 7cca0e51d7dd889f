// Speed and memory of the Joliet plug-in on 20,000 files of up to 30 KB in 200 folders: layout and
// generation against genisoimage's size pass, the whole record command against a bare copy loop,
// the per-file cost of generation and import at 50,000 files against 5,000 (in 200 folders and in
// one), and the record command's peak memory with large files against small ones.
#include "plugin/JolietFileSys.h"

#include <FolderReader.h>
#include <Generation.h>
#include <ImageDevice.h>
#include <ImageWriteTarget.h>
#include <RecordSession.h>

#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/ProcessMemory.h"
#include "testkit/TempDir.h"

#include <burnwell/CVBTPrefs.h>
#include <classlib/CTime.h>
#include <classlib/CWinApp.h>
#include <database/DNode.h>
#include <database/Database.h>
#include <database/FileParams.h>

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using testkit::HostPath;
using testkit::Quote;
using testkit::RunJudge;

namespace {

// GenerateFileSystem reads a setting through AfxGetApp(), so the process needs this object before
// a generation runs in it.
CWinApp g_app("JolietBench");
int g_missed = 0;

double Now()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(f.QuadPart);
}

// Prints ours against the yardstick and counts a miss when ours / yardstick is above the goal: 2 s
// against 5 s is 0.40 and meets a goal of 0.5. A yardstick of zero or less makes the ratio 1e9, a
// miss at the goals used here, rather than a division by zero.
void Row(const std::string& measure, double ours, double yardstick, double goal, const char* unit)
{
    const double ratio = yardstick > 0 ? ours / yardstick : 1e9;
    const bool met = ratio <= goal;
    if (!met)
        ++g_missed;
    std::printf("%-40s %12.3f%-2s %12.3f%-2s %8.2f %9s%.2f%s\n", measure.c_str(), ours, unit, yardstick, unit, ratio,
        "<= ", goal, met ? "" : "  MISSED");
    std::fflush(stdout);
}

// A fresh, empty layout with its Joliet plug-in object. The database and the plug-in are given the
// addresses of prefs and slot, so a Layout must stay where it was built. fs is declared last and
// therefore destroyed first, before the database it works on.
struct Layout {
    std::unique_ptr<Database> db;
    CVBTPrefs prefs;
    void* slot = nullptr;
    std::unique_ptr<JolietFileSys> fs;
    Layout()
    {
        CString name("bench.lay");
        int ok = 0;
        db = std::make_unique<Database>(name, ok, 1);
        db->SetVURPrefsPtr(&prefs);
        Database::SetGlobalDataMode(DM_MODE1);
        fs = std::make_unique<JolietFileSys>(db.get(), &slot, 2048, 19);
    }
};

// The layout of a folder as the record command builds it, but with the sources marked as on
// removable media: the generation then does not look at them.
bool AddFolder(Layout& l, const std::string& folder)
{
    FolderReading reading;
    reading.removableMedia = true;
    RecordReport report;
    if (AddFolderToLayout(*l.fs, l.db->GetRootNode(), folder, reading, report, RecordCallbacks()))
        return true;
    std::fprintf(stderr, "the folder cannot be laid out: %s\n", report.error.c_str());
    return false;
}

// A layout of `files` files without sources, in `folders` folders (0: all in the root).
void Synthetic(Layout& l, int files, int folders)
{
    std::vector<DNode*> dirs;
    for (int i = 0; i < folders; ++i) {
        CString name(std::string_view("folder " + std::to_string(i)));
        DNode* d = nullptr;
        l.db->GetRootNode()->AddNode(name, &d, 1262304000);
        dirs.push_back(d);
    }
    for (int i = 0; i < files; ++i) {
        FileParams p;
        p.name = CString(std::string_view("file number " + std::to_string(i) + ".dat"));
        // Sizes run from 1000 to 29999 and depend on i alone, so each run gets the same layout: i
        // = 1 gives 8919, i = 4 gives 1000 + 31676 % 29000 = 3676.
        p.size = 1000 + (i * 7919) % 29000;
        p.time = 1262304000;
        p.sourcePath = "Z:\\nowhere";
        // There is no source to compare with: without this flag the first pass would look for the
        // file and prompt about it as missing.
        p.onRemovableMedia = TRUE;
        p.dataMode = DM_GLOBAL;
        (folders ? dirs[size_t(i % folders)] : l.db->GetRootNode())->AddFile(&p, 0, nullptr, nullptr);
    }
}

// Times RunGeneration alone; the target and worker are set up before the clock starts. The file it
// leaves at `area` is what Import reads afterwards.
double Generate(Layout& l, const std::string& area)
{
    ImageWriteTarget target(0, 0);
    CVur worker;
    worker.SetTarget(&target);
    l.db->SetFamilyIsOKToUpdate(0);
    const double t0 = Now();
    const int r = RunGeneration(*l.fs, worker, area, GenerationObserver());
    const double t = Now() - t0;
    if (r != ISO_OK)
        std::fprintf(stderr, "generation failed with %d\n", r);
    return t;
}

// Reads a generated area into a new, empty layout. Opening the device is left out of the time.
double Import(const std::string& area)
{
    Layout l;
    ImageDevice device;
    device.Open(area);
    const double t0 = Now();
    const int r = l.fs->ImportFileSystem(nullptr, 0, &device);
    const double t = Now() - t0;
    if (r != ISO_OK)
        std::fprintf(stderr, "import failed with %d\n", r);
    return t;
}

// Drops the file name and then its folder: C:\out\bench\x.exe leads to C:\out\bin\burnwell.exe.
std::string ProgramPath()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string dir(self);
    dir = dir.substr(0, dir.find_last_of('\\'));
    return dir.substr(0, dir.find_last_of('\\')) + "\\bin\\burnwell.exe";
}

// Runs burnwell record; its wall time and peak memory.
double Record(const std::string& folder, const std::string& iso)
{
    std::string line = "\"" + ProgramPath() + "\" record \"" + folder + "\" \"" + iso + "\"";
    STARTUPINFOA si {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // A handle opened without security attributes is not inherited; the child gets it only through
    // this flag together with the TRUE for inheritance in CreateProcessA.
    SetHandleInformation(nul, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi {};
    const double t0 = Now();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return 0;
    // The exit code is final only after the wait; before it the call would give STILL_ACTIVE.
    WaitForSingleObject(pi.hProcess, INFINITE);
    const double t = Now() - t0;
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    if (code)
        std::fprintf(stderr, "burnwell record exited with %lu\n", code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(nul);
    return t;
}

// The yardstick of the record command: every file read and written once, nothing else.
void CopyAll(const std::string& folder, HANDLE out, std::vector<char>& buffer)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // Following either of these would recurse without end.
        if (!strcmp(found.cFileName, ".") || !strcmp(found.cFileName, ".."))
            continue;
        const std::string path = folder + "\\" + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CopyAll(path, out, buffer);
            continue;
        }
        HANDLE in = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD got = 0, put = 0;
        while (ReadFile(in, buffer.data(), DWORD(buffer.size()), &got, nullptr) && got)
            WriteFile(out, buffer.data(), got, &put, nullptr);
        CloseHandle(in);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

double CopyLoop(const std::string& folder, const std::string& to)
{
    // Allocated before the clock starts and shared by the whole recursion; creating and closing
    // the output file do count.
    std::vector<char> buffer(1 << 20);
    const double t0 = Now();
    HANDLE out = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CopyAll(folder, out, buffer);
    CloseHandle(out);
    return Now() - t0;
}

double Seconds(const std::string& command)
{
    // The clock runs inside the Python process, so Python's own start is not in the result, while
    // the shell that runs the command is.
    const std::string timer = "import subprocess, sys, time\nt = time.time()\n"
                              "subprocess.run(sys.argv[1], shell=True, stdout=subprocess.DEVNULL, "
                              "stderr=subprocess.DEVNULL)\nprint(time.time() - t)\n";
    auto r = RunJudge("/usr/bin/python3 -c " + Quote(timer) + " " + Quote(command), 600);
    return std::atof(r.output.c_str());
}

} // namespace

// Returns 1 when the test tree cannot be made or laid out or when a row missed its goal, else 0.
int main()
{
    testkit::TempDir dir;
    const std::string tree = dir.File("tree");
    // Writes argv[2] files round-robin into argv[3] folders. The seed fixes the sizes, 0 to
    // argv[4] bytes inclusive, while the contents are random bytes that differ from run to run.
    // The first call makes 100 files in each of 200 folders, about 307 MB in all.
    const std::string make = R"PY(
import os, random, sys
random.seed(4)
root = sys.argv[1]; count = int(sys.argv[2]); folders = int(sys.argv[3]); top = int(sys.argv[4])
for i in range(count):
    d = os.path.join(root, 'folder %03d' % (i % folders))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, 'file number %05d.dat' % i), 'wb') as f:
        f.write(os.urandom(random.randint(0, top)))
)PY";
    auto made = RunJudge("/usr/bin/python3 -c " + Quote(make) + " " + Quote(HostPath(tree)) + " 20000 200 30720", 600);
    if (made.exitCode != 0) {
        std::fprintf(stderr, "%s\n", made.output.c_str());
        return 1;
    }

    // Layout and generation, without touching the sources, against genisoimage's size pass.
    double ours = 1e9;
    // The fastest of three runs counts, as a disturbance can only slow a run down. Each run needs
    // a new Layout: a second AddFolder into the same one would meet the files of the first.
    for (int run = 0; run < 3; ++run) {
        Layout l;
        const double t0 = Now();
        if (!AddFolder(l, tree))
            return 1;
        const double built = Now() - t0;
        ours = std::min(ours, built + Generate(l, dir.File("area")));
    }
    double yard = 1e9;
    for (int run = 0; run < 3; ++run)
        yard = std::min(yard, Seconds("genisoimage -quiet -J -print-size " + Quote(HostPath(tree))));
    Row("layout + generation, 20k files / -print-size", ours, yard, 0.5, "s");

    // The whole command against a loop that only copies the files.
    double record = 1e9, copy = 1e9;
    for (int run = 0; run < 2; ++run) {
        copy = std::min(copy, CopyLoop(tree, dir.File("copy.bin")));
        record = std::min(record, Record(tree, dir.File("bench.iso")));
    }
    DeleteFileA(dir.File("copy.bin").c_str());
    DeleteFileA(dir.File("bench.iso").c_str());
    Row("record command, 20k files / copy loop", record, copy, 1.75, "s");

    // Per-file cost at ten times the files.
    for (int folders : {200, 0}) {
        // First index: 5000 or 50000 files; second: generation or import; in microseconds per
        // file.
        double perFile[2][2];
        const int counts[2] = {5000, 50000};
        for (int k = 0; k < 2; ++k) {
            Layout l;
            Synthetic(l, counts[k], folders);
            const std::string area = dir.File("scale.area");
            // Generation comes first because Import reads the area it wrote. 0.5 s for 5000 files
            // is 100 us each; with a goal of 2.0 the cost per file may double at ten times the
            // files, where quadratic work would raise it tenfold.
            perFile[k][0] = Generate(l, area) / counts[k] * 1e6;
            perFile[k][1] = Import(area) / counts[k] * 1e6;
        }
        const std::string shape = folders ? "200 folders" : "one folder";
        Row("generation per file, 50k/5k, " + shape, perFile[1][0], perFile[0][0], 2.0, "us");
        Row("import per file, 50k/5k, " + shape, perFile[1][1], perFile[0][1], 2.0, "us");
    }

    // Peak memory of recording (the authoring core, in this process): the rise of the peak with
    // 100 files of 4 MB, after the rise with 100 of 30 KB. Files are streamed, so the large ones
    // should add nothing.
    double rise[2] = {0, 0};
    const int tops[2] = {30720, 4194304};
    // The small files must go first: a process's peak never falls, so the second rise shows only
    // what the large files need beyond the peak already reached.
    for (int k = 0; k < 2; ++k) {
        const std::string t = dir.File("mem" + std::to_string(k));
        RunJudge(
            "/usr/bin/python3 -c " + Quote(make) + " " + Quote(HostPath(t)) + " 100 4 " + std::to_string(tops[k]), 600);
        const double before = double(testkit::PeakMemory(testkit::PeakOf::Committed));
        RecordOptions options;
        options.folder = t;
        options.image = dir.File("mem.iso");
        RecordReport report;
        if (!RecordFolder(options, report, RecordCallbacks()))
            std::fprintf(stderr, "record failed: %s\n", report.error.c_str());
        rise[k] = double(testkit::PeakMemory(testkit::PeakOf::Committed)) - before;
        DeleteFileA(dir.File("mem.iso").c_str());
    }
    // One MiB is added to the first rise, so a rise of zero does not divide by zero and a small
    // excess passes: after a rise of 3 MiB the large files may add up to 4.
    Row("record peak rise, 4 MB files, after 30 KB", rise[1] / 1048576.0, (rise[0] + 1048576.0) / 1048576.0, 1.0, "MB");
    return g_missed ? 1 : 0;
}
