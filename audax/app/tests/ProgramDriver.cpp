/*
 * Drives the editor from outside as a separate process: starts it, finds its windows, sends the
 * messages that menus, mouse and toolbar would cause, and reads back pane texts, button states and
 * pixels. A Session keeps the main window and the sound window and view last located by Find, so
 * Find or Open must succeed before zoom, scroll or mouse calls. Since the program runs on its own,
 * progress is judged by waiting for visible signs such as a closed dialog, an enabled button or a
 * new title. Other helpers prepare registry settings, presets, sound files and folders, some of
 * them undone by destructors.
 */
#include "ProgramDriver.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace editor_test {

// An unknown command gives the first page instead of an error, so a caller must pass a command
// that kPages holds.
const EffectPage& PageOf(int command)
{
    for (const EffectPage& p : kPages)
        if (p.command == command)
            return p;
    return kPages[0];
}

std::string EditorPath()
{
    return testkit::BinFolder() + "\\audax.exe";
}

RECT ChildRect(HWND parent, HWND child)
{
    RECT r = {};
    GetWindowRect(child, &r);
    // A RECT is laid out as two POINTs, hence the count of 2: both corners go from screen
    // coordinates to the parent's client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void DeleteTree(HKEY root, const char* path)
{
    // Deletes the subkeys as well; a plain key deletion refuses a key that still has some.
    SHDeleteKeyA(root, path);
}

bool KeyExists(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void SetValue(const std::string& path, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    // Opens the key if it exists and otherwise creates it with its missing parents, so a value can
    // be written straight after ClearSettings has removed the whole tree.
    RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void SetDword(const std::string& path, const char* name, DWORD value)
{
    SetValue(path, name, REG_DWORD, &value, sizeof value);
}

void SetString(const std::string& path, const char* name, const std::string& value)
{
    // REG_SZ data includes the terminating zero, hence the extra byte.
    SetValue(path, name, REG_SZ, value.c_str(), DWORD(value.size() + 1));
}

// The wider return type keeps -1 apart from every stored number: a DWORD of 0xFFFFFFFF comes back
// as 4294967295.
long long ReadNumber(const std::string& path, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    BYTE data[8] = {};
    DWORD size = sizeof data;
    const LONG read = RegQueryValueExA(key, name, nullptr, nullptr, data, &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS)
        return -1;
    uint32_t value = 0;
    // Shorter values are zero-extended, so the two-byte PreviewLength of 1 reads as 1. Of a value
    // of five to eight bytes only the first four count, and a longer one has already failed the
    // query.
    std::memcpy(&value, data, size < 4 ? size : 4);
    return value;
}

void ClearSettings()
{
    DeleteTree(HKEY_CURRENT_USER, kSettingsKey);
    DeleteTree(HKEY_CURRENT_USER, "Software\\Veltrix\\Veltrix Sonara");
}

void Configure(DWORD blockSize, BOOL workCopy, BOOL background)
{
    // Must come first: a value left by an earlier test and not written below would otherwise still
    // apply.
    ClearSettings();
    const std::string key = kSettingsKey;
    SetString(key + "\\Settings", "Default Dialog", "");
    SetDword(key + "\\Performance", "BlockSize", blockSize);
    SetDword(key + "\\Performance", "EnableWorkCopy", workCopy);
    SetDword(key + "\\Performance", "BackgroundProcessing", background);
    // This setting is stored as two raw bytes, so it goes through SetValue rather than SetDword.
    const uint16_t seconds = 1;
    SetValue(key + "\\Performance", "PreviewLength", REG_BINARY, &seconds, sizeof seconds);
}

// A failing command marks the test as failed but does not stop it; a caller that needs the result
// must look at the returned exit code.
int Judge(const std::string& command)
{
    const testkit::JudgeResult result = testkit::RunJudge(command, 120);
    EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.output;
    return result.exitCode;
}

void MakeSound(const std::string& path, const std::string& format, const std::string& effect)
{
    // The format on both sides: a length in samples counts at the rate of the file made.
    Judge("sox " + format + " -n " + format + " " + testkit::Quote(testkit::HostPath(path)) + " " + effect);
}

// The raw file lies beside the wave, "a.wav" giving "a.wav.raw", and stays there. Without the
// header, two sounds can be compared by their samples alone.
std::string RawOf(const std::string& wave)
{
    const std::string raw = wave + ".raw";
    Judge("sox " + testkit::Quote(testkit::HostPath(wave)) + " -t raw " + testkit::Quote(testkit::HostPath(raw)));
    return raw;
}

std::string SamplesOf(const std::string& wave)
{
    return testkit::ReadFile(RawOf(wave));
}

std::vector<int16_t> Samples16(const std::string& raw)
{
    const std::string bytes = testkit::ReadFile(raw);
    // An odd last byte is dropped: 7 bytes give 3 samples.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

namespace {

// Writes the lowest byte first, as RIFF needs: 0x0102 in two bytes becomes 02 01. At most four
// bytes may be asked for, since a shift by 32 is undefined.
void Put(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

uint32_t Get(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}

} // namespace

std::string WaveFile(const SampleFormat& f, const std::vector<uint8_t>& data)
{
    std::string out = "RIFF";
    // The RIFF size counts what follows its own field: 36 bytes of header, the data and the pad
    // byte. Three data bytes give 36 + 3 + 1 = 40, while the data chunk's own size stays 3.
    Put(out, uint32_t(36 + data.size() + (data.size() & 1)), 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    // Format tag 1 is plain PCM, which goes with the 16-byte format chunk announced above.
    Put(out, 1, 2);
    Put(out, f.channels, 2);
    Put(out, f.rate, 4);
    Put(out, f.rate * f.FrameSize(), 4);
    Put(out, f.FrameSize(), 2);
    Put(out, 8 * f.bytesPerSample, 2);
    out += "data";
    Put(out, uint32_t(data.size()), 4);
    out.append(data.begin(), data.end());
    if (data.size() & 1)
        out.push_back('\0');
    return out;
}

// Walks the chunks, skipping those it does not know, and stops at the first data chunk. The format
// chunk has to come before it, or nothing is returned.
std::optional<Wave> ReadWave(const std::string& path)
{
    const std::string b = testkit::ReadFile(path);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    Wave wave;
    bool format = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = Get(b, at + 4, 4);
        if (b.compare(at, 4, "fmt ") == 0 && at + 24 <= b.size()) {
            // Offsets count from the chunk's id, so its fields start 8 bytes on: channels at 10,
            // rate at 12, bits per sample at 22. Bits become bytes, 24 giving 3.
            wave.format = {Get(b, at + 12, 4), uint16_t(Get(b, at + 22, 2) / 8), uint16_t(Get(b, at + 10, 2))};
            format = true;
        } else if (b.compare(at, 4, "data") == 0) {
            // A data size larger than the file is cut to the bytes present, so a truncated file
            // yields what it has.
            const size_t end = std::min<size_t>(b.size(), at + 8 + size_t(size));
            wave.data.assign(b.begin() + std::ptrdiff_t(at + 8), b.begin() + std::ptrdiff_t(end));
            return format ? std::optional<Wave>(wave) : std::nullopt;
        }
        // Chunks start at even offsets: a chunk of 3 bytes takes 8 + 3 + 1 = 12.
        at += 8 + size_t(size) + (size & 1);
    }
    return std::nullopt;
}

// Writes the data in pieces of one megabyte, so that a very long sound never has to fit in memory.
bool WriteLongWave(const std::string& path, const SampleFormat& f, uint64_t dataBytes)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    std::string header = WaveFile(f, {});
    // The header's size fields have 32 bits; they are exact for up to 4294967258 data bytes,
    // beyond which the RIFF size would wrap.
    const uint32_t size = uint32_t(dataBytes);
    const uint32_t riff = 36 + size + (size & 1);
    // The header was built for empty data, so both sizes are patched in place: the RIFF size at
    // offset 4 and the data size at 40, the last field of the 44 bytes.
    std::memcpy(&header[4], &riff, 4);
    std::memcpy(&header[40], &size, 4);
    bool whole = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    std::vector<uint8_t> piece(1 << 20);
    // The seed of a xorshift generator. It must not be zero, as zero would only produce zeros;
    // being fixed, it gives files of the same format and length the same contents.
    uint32_t state = 2463534242u;
    for (uint64_t left = dataBytes; whole && left;) {
        for (uint8_t& byte : piece) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = uint8_t(state >> 24);
        }
        // The minimum is taken in 64 bits before narrowing, so a large remainder is not cut off.
        // The last piece is usually shorter than the buffer.
        const size_t n = size_t(std::min<uint64_t>(left, piece.size()));
        whole = std::fwrite(piece.data(), 1, n, out) == n;
        left -= n;
    }
    // fputc returns the byte it wrote, so 0 is success here and EOF is failure.
    if (whole && (dataBytes & 1))
        whole = std::fputc(0, out) == 0;
    // The file is closed even after a failed write, and the close counts too, because buffered
    // bytes may only reach the disk then.
    return std::fclose(out) == 0 && whole;
}

long long BytesRead(const std::string& token)
{
    // The shell that looks holds the token on its own command line too: it is the one naming cmdline.
    // Processes that end meanwhile are passed over quietly.
    const testkit::JudgeResult found
        = testkit::RunJudge("for p in /proc/[0-9]*; do c=$( { tr '\\0' ' ' <$p/cmdline; } 2>/dev/null); case \"$c\" in "
                            "*cmdline*) ;; *"
            + testkit::Quote(token) + "*) grep '^rchar' $p/io 2>/dev/null;; esac; done; true");
    // Should several processes match, the first one's number is taken. The 6 below is the length
    // of "rchar:", and atoll skips the blank after it.
    const size_t at = found.output.find("rchar:");
    if (found.exitCode != 0 || at == std::string::npos)
        return -1;
    return std::atoll(found.output.c_str() + at + 6);
}

namespace {
// Watches a folder for reads through the kernel's inotify and writes the name of each file read
// as a line; "ready" once it watches.
constexpr const char* kReadWatcher = R"(import ctypes, os, struct, sys
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init()
if fd < 0 or libc.inotify_add_watch(fd, sys.argv[1].encode(), 0x1) < 0:
    sys.exit(1)
out = open(sys.argv[2], 'a', buffering=1)
out.write('ready\n')
while True:
    buf = os.read(fd, 65536)
    i = 0
    while i < len(buf):
        _, _, _, n = struct.unpack_from('iIII', buf, i)
        name = buf[i + 16:i + 16 + n].rstrip(b'\0').decode(errors='replace')
        if name:
            out.write(name + '\n')
        i += 16 + n
)";

// The file's bytes, or nothing while it does not exist yet.
std::string QuietlyRead(const std::string& path)
{
    std::string bytes;
    // A file that cannot be opened yields an empty string, so a caller that is waiting can simply
    // ask again.
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char piece[4096];
        for (size_t n; (n = std::fread(piece, 1, sizeof piece, in)) > 0;)
            bytes.append(piece, n);
        std::fclose(in);
    }
    return bytes;
}

// Counts whole lines only: a match must start the text or follow a line break, and must end in
// one. So "read mark 1" is not found in "read mark 12", and a last line still being written does
// not count.
int LinesOf(const std::string& text, const std::string& line)
{
    int count = 0;
    for (size_t at = 0; (at = text.find(line + "\n", at)) != std::string::npos; at += line.size() + 1)
        if (at == 0 || text[at - 1] == '\n')
            ++count;
    return count;
}
} // namespace

// Writes the watcher script, starts it in the background through the shell and waits for its
// "ready" line. m_pid is set only after that; if any step fails it stays empty and Count returns
// -1. The process id and tick count in the log's name keep runs from sharing a log.
FolderReads::FolderReads(const std::string& folder)
    : m_folder(folder)
    , m_log(testkit::TestFolder() + "\\reads " + std::to_string(GetCurrentProcessId()) + " "
          + std::to_string(GetTickCount()) + ".log")
{
    const std::string script = m_log + ".py";
    {
        std::FILE* out = std::fopen(script.c_str(), "wb");
        if (!out)
            return;
        std::fputs(kReadWatcher, out);
        std::fclose(out);
    }
    const testkit::JudgeResult started
        = testkit::RunJudge("nohup /usr/bin/python3 " + testkit::Quote(testkit::HostPath(script)) + " "
            + testkit::Quote(testkit::HostPath(folder)) + " " + testkit::Quote(testkit::HostPath(m_log))
            + " >/dev/null 2>" + testkit::Quote(testkit::HostPath(m_log + ".err")) + " & echo $!");
    if (started.exitCode != 0)
        return;
    // The shell echoes the process id and a line break: "4711\n" is cut to "4711". Output that
    // does not begin with a digit leaves the id empty.
    const std::string pid = started.output.substr(0, started.output.find_first_not_of("0123456789"));
    if (!pid.empty() && testkit::WaitFor([&] { return LinesOf(QuietlyRead(m_log), "ready") > 0; }))
        m_pid = pid;
    else
        std::printf(
            "the read watcher did not start (%s): %s\n", started.output.c_str(), QuietlyRead(m_log + ".err").c_str());
    // A watcher that started but never reported ready has to be stopped here, since the destructor
    // only knows m_pid.
    if (m_pid.empty() && !pid.empty())
        testkit::RunJudge("kill " + pid);
}

FolderReads::~FolderReads()
{
    // The watcher holds the log open, so it is told to stop before the files are deleted.
    if (!m_pid.empty())
        testkit::RunJudge("kill " + m_pid);
    DeleteFileA(m_log.c_str());
    DeleteFileA((m_log + ".py").c_str());
    DeleteFileA((m_log + ".err").c_str());
}

// Gives the total since the watcher started, not since the last call, so a test compares two
// counts. The kernel may merge identical events that follow each other unread, so the number shows
// that reads happened rather than how many calls were made.
long long FolderReads::Count()
{
    if (m_pid.empty())
        return -1;
    // A read of a mark file of our own comes after every read made before it, in the kernel's
    // order: once the watcher has written it, it has written all of those.
    const std::string mark = "read mark " + std::to_string(++m_marks);
    const std::string path = m_folder + "\\" + mark;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return -1;
    // The mark needs contents: a read that returns no bytes raises no access event. Closing the
    // file flushes them before it is read back.
    std::fputs("mark", file);
    std::fclose(file);
    QuietlyRead(path);
    std::string log;
    // The text in which the mark was seen is kept in log, so the cut below works on that same copy
    // and surely finds the mark.
    const bool seen = testkit::WaitFor([&] { return LinesOf(log = QuietlyRead(m_log), mark) > 0; });
    DeleteFileA(path.c_str());
    if (!seen)
        return -1;
    log.resize(log.find(mark + "\n"));
    // Neither the watcher's first line nor the reads of the marks count.
    long long reads = 0;
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        reads += line != "ready" && line.rfind("read mark ", 0) != 0;
        at = end == std::string::npos ? log.size() : end + 1;
    }
    return reads;
}

// Copies the pixels from the screen itself, so what lies on top of the window would be copied too.
// Hence the window is first raised, without taking the focus, and repainted. An empty result means
// an empty client area or a failed copy.
Pixels ClientPixels(HWND window)
{
    Pixels p;
    const HWND top = GetAncestor(window, GA_ROOT);
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // RDW_UPDATENOW has the windows painted before the call returns; without it the copy could
    // catch an old or half-erased picture.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client {};
    GetClientRect(window, &client);
    POINT origin {0, 0};
    ClientToScreen(window, &origin);
    p.width = client.right;
    p.height = client.bottom;
    if (p.width <= 0 || p.height <= 0)
        return {};
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.width;
    // A negative height makes the bitmap top-down: pixel (x, y) is at y * width + x. Rows of
    // 32-bit pixels need no padding, so they can be copied as one block.
    info.bmiHeader.biHeight = -p.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const bool copied = BitBlt(memory, 0, 0, p.width, p.height, screen, origin.x, origin.y, SRCCOPY);
    // GDI may batch its calls, so the copy has to be flushed before the bits are read directly.
    GdiFlush();
    if (copied && bits) {
        const auto* row = static_cast<const uint32_t*>(bits);
        p.rgb.assign(row, row + size_t(p.width) * size_t(p.height));
        for (uint32_t& v : p.rgb)
            v &= 0xFFFFFF;
    }
    // A bitmap must be taken out of its device context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!copied)
        return {};
    return p;
}

Presets::~Presets()
{
    for (const std::string& path : m_written)
        DeleteFileA(path.c_str());
}

// Replaces a file of the same name in the program's folder, and the destructor deletes it again.
bool Presets::Write(const char* file, const std::vector<int32_t>& values)
{
    // The preset file: its signature, the record size, its version line, the record count, then the
    // record: a name of 30 blank-padded characters and the page's values.
    std::string b = "\xAC\x1E\x0F\x72";
    // The record size has two bytes: 5 values give 30 + 20 = 50, and at most 16376 values fit.
    Put(b, uint32_t(30 + 4 * values.size()), 2);
    b += "01\n";
    Put(b, 1, 2);
    std::string name = "Proof";
    name.resize(30, ' ');
    b += name;
    for (int32_t v : values)
        Put(b, uint32_t(v), 4);
    const std::string path = testkit::BinFolder() + "\\" + file;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    // Noted before anything is written, so that a partly written file is removed as well.
    m_written.push_back(path);
    const bool whole = std::fwrite(b.data(), 1, b.size(), out) == b.size();
    return std::fclose(out) == 0 && whole;
}

// True means that the dialog has closed, not that the program could use the file; callers check
// that by the window's title.
bool AnswerFileDialog(DWORD processId, const std::string& title, const std::string& path)
{
    const HWND box = testkit::FindTopWindow(processId, title);
    if (!box)
        return false;
    // The control with id 1148 is preferred, and 1152 is tried only where that one is absent.
    HWND name = testkit::FindControl(box, 1148);
    if (!name)
        name = testkit::FindControl(box, 1152);
    if (!name)
        return false;
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    // The text was sent and is therefore in place before the button's command arrives. The command
    // is posted, so that the test is not held up by whatever the dialog does on closing.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    return testkit::WaitFor([&] { return !IsWindow(box); });
}

// Sends a message whose LPARAM points at `size` bytes, to a window of another process: the bytes
// must lie in that process. They are copied into `out` afterwards.
bool SendWithRemoteBuffer(HWND window, UINT message, WPARAM wParam, void* out, size_t size)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return false;
    // Fresh memory is all zeros, so a text shorter than the buffer arrives terminated.
    void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    DWORD_PTR answer = 0;
    // Each step runs only if the one before succeeded, so the bytes are read back only after the
    // window has answered.
    const bool sent = remote
        && SendMessageTimeoutA(
            window, message, wParam, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000, &answer)
        && ReadProcessMemory(process, remote, out, size, nullptr);
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return sent;
}

std::string PaneText(HWND bar, int index)
{
    char text[256] = {};
    // One byte less than the array is copied, so the last stays zero and the text is terminated
    // even when the rest is full.
    if (!SendWithRemoteBuffer(bar, SB_GETTEXTA, WPARAM(index), text, sizeof text - 1))
        return "(no text)";
    return text;
}

bool ShowSheetTab(HWND sheet, int index)
{
    const HWND tab = testkit::FindControl(sheet, 301);
    RECT item {};
    if (!tab || !SendWithRemoteBuffer(tab, TCM_GETITEMRECT, WPARAM(index), &item, sizeof item))
        return false;
    // The item's rectangle is in the tab control's own coordinates; the click goes to its middle,
    // so edges of 2 and 60 give x = 31.
    return testkit::Click(tab, POINT {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
}

// False also covers a command found on neither bar and a program that does not answer, so a wait
// for a disabled button can be met by these too.
bool ButtonEnabled(HWND main, int command)
{
    // One question a call, of the bar that holds the command first: tests ask this in tight loops
    // while the program plays, and every question waits for the program's one thread.
    const bool transport = command == kPlay || command == kRecord || command == kPause || command == kStop
        || command == kRewindCursor || command == kCursorToEnd;
    const int bars[2] = {transport ? kTransportBarId : kStandardBarId, transport ? kStandardBarId : kTransportBarId};
    for (int id : bars) {
        const HWND bar = GetDlgItem(main, id);
        DWORD_PTR state = 0;
        // The toolbar answers -1 for a command it does not hold; the other bar is asked then.
        if (!bar || !SendMessageTimeoutA(bar, TB_GETSTATE, command, 0, SMTO_ABORTIFHUNG, 5000, &state)
            || LRESULT(state) == -1)
            continue;
        return (state & TBSTATE_ENABLED) != 0;
    }
    return false;
}

bool WaitForButton(HWND main, int command, bool enabled, testkit::Millis timeout)
{
    return testkit::WaitFor([&] { return ButtonEnabled(main, command) == enabled; }, timeout);
}

// For a program with no question to ask on closing, as no message box is answered here. WM_CLOSE
// is repeated up to five times, two seconds apart.
void CloseEditor(HWND main, testkit::Process& process)
{
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        PostMessageA(main, WM_CLOSE, 0, 0);
        ended = process.WaitForExit(testkit::Millis(2000)).has_value();
    }
    EXPECT_TRUE(ended);
}

void CloseEditorDiscarding(Session& editor)
{
    EXPECT_TRUE(editor.Close());
}

// Both paths are quoted because they may hold blanks. Without a title nothing is looked up, and
// Find or Open must be called before the view is used.
Session::Session(const std::string& file, const std::string& title)
    : process("\"" + EditorPath() + "\"" + (file.empty() ? "" : " \"" + file + "\""))
{
    main = testkit::FindTopWindow(process.Id(), "Sonara");
    // Until the first idle update the toolbar shows every button enabled; a sound just opened offers
    // neither Undo nor Save once that has run, so that either offered later means a change.
    if (main && !title.empty() && Find(title))
        testkit::WaitFor([&] { return !ButtonEnabled(main, kUndo) && !ButtonEnabled(main, kSave); });
}

Session::~Session()
{
    Close();
}

// May be called again, as the destructor does: once the program has ended the loop is not entered.
// Changes are discarded, because every box is answered with No. The waits add up to about 20
// seconds, 5 attempts of 10 rounds of 400 milliseconds.
bool Session::Close()
{
    if (!process.Started())
        return true;
    bool ended = process.WaitForExit(testkit::Millis(0)).has_value();
    for (int attempt = 0; attempt < 5 && main && !ended; ++attempt) {
        PostMessageA(main, WM_CLOSE, 0, 0);
        // Each question is answered as it comes, until the program has ended or asks no more.
        for (int wait = 0; wait < 10 && !ended; ++wait) {
            ended = process.WaitForExit(testkit::Millis(200)).has_value();
            if (const auto box = ended ? std::nullopt : testkit::WaitForMessageBox(process.Id(), testkit::Millis(200)))
                testkit::AnswerMessageBox(*box, IDNO);
        }
    }
    return ended;
}

// Play and Record both being enabled is taken as the sign that no operation or playback is
// running.
bool Session::WaitUntilIdle(testkit::Millis timeout) const
{
    return testkit::WaitFor([&] { return Enabled(kPlay) && Enabled(kRecord); }, timeout);
}

bool Session::Find(const std::string& title)
{
    // Cleared first, so that a failed search leaves no handles of the sound found before.
    child = nullptr;
    view = nullptr;
    testkit::WaitFor([&] { return (child = testkit::FindControlByText(main, title)) != nullptr; });
    view = child ? testkit::FindControl(child, kViewId) : nullptr;
    return view != nullptr;
}

HWND Session::ChildStatus() const
{
    return child ? testkit::FindControl(child, kStatusBarId) : nullptr;
}

unsigned Session::Zoom() const
{
    std::string text;
    // The pane reads its sizing text "1:XXXXX" until the view has shown its zoom.
    auto shown = [&] {
        return text.rfind("1:", 0) == 0 && text.size() > 2 && std::isdigit(static_cast<unsigned char>(text[2]));
    };
    testkit::WaitFor([&] {
        text = PaneText(ChildStatus(), 6);
        return shown();
    });
    // Skips "1:", so "1:64" gives 64. Zero means that no zoom appeared in time.
    return shown() ? unsigned(std::strtoul(text.c_str() + 2, nullptr, 10)) : 0;
}

namespace {
HWND ZoomSlider(HWND childStatus)
{
    return childStatus ? FindWindowExA(childStatus, nullptr, "msctls_trackbar32", nullptr) : nullptr;
}
} // namespace

unsigned Session::MaxZoom() const
{
    DWORD_PTR top = 0;
    const HWND slider = ZoomSlider(ChildStatus());
    // The slider's position is the exponent of the zoom: a maximum of 10 means 1 << 10 = 1024. The
    // mask keeps the shift within 32 bits.
    return slider && SendMessageTimeoutA(slider, TBM_GETRANGEMAX, 0, 0, SMTO_ABORTIFHUNG, 5000, &top) ? 1u << (top & 31)
                                                                                                      : 0;
}

// The zoom must be a power of two: 8 gives position 3, but 100 would give 7, which is 128, and the
// final wait for 100 would fail.
bool Session::SetZoom(unsigned zoom)
{
    const HWND bar = ChildStatus();
    const HWND slider = ZoomSlider(bar);
    if (!slider)
        return false;
    int pos = 0;
    while ((1u << pos) < zoom)
        ++pos;
    DWORD_PTR answer = 0;
    // The slider's own notifications of a drag: its new position, then the end of the drag.
    const bool sent = SendMessageTimeoutA(slider, TBM_SETPOS, TRUE, pos, SMTO_ABORTIFHUNG, 5000, &answer)
        && SendMessageTimeoutA(
            bar, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos), LPARAM(slider), SMTO_ABORTIFHUNG, 5000, &answer)
        && SendMessageTimeoutA(
            bar, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(slider), SMTO_ABORTIFHUNG, 60000, &answer);
    return sent && testkit::WaitFor([&] { return Zoom() == zoom; });
}

bool Session::Scroll(int code, int position)
{
    DWORD_PTR answer = 0;
    // The position travels in the upper 16 bits of WPARAM, so it cannot exceed 65535.
    return SendMessageTimeoutA(view, WM_HSCROLL, MAKEWPARAM(code, position), 0, SMTO_ABORTIFHUNG, 60000, &answer) != 0;
}

// Only posts the command, so it suits commands that open a dialog. True does not mean that the
// command has been carried out.
bool Session::Command(int command)
{
    return testkit::PostCommand(main, command);
}

// Returns once the command has been handled. A command that opens a modal dialog would hold the
// call until the timeout, so those go through Command.
bool Session::Run(int command)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(main, WM_COMMAND, MAKEWPARAM(command, 0), 0, SMTO_ABORTIFHUNG, 60000, &answer) != 0;
}

// Sent straight to the view at half its height, without moving the real pointer. x is in the
// view's client coordinates.
bool Session::Mouse(UINT message, int x, WPARAM keys)
{
    RECT client = {};
    GetClientRect(view, &client);
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(view, message, keys, MAKELPARAM(x, client.bottom / 2), SMTO_ABORTIFHUNG, 20000, &answer)
        != 0;
}

bool Session::Select(int x0, int x1)
{
    bool sent = Mouse(WM_LBUTTONDOWN, x0, MK_LBUTTON);
    // Eight moves make it a drag: from 100 to 300 they go 125, 150 and so on. Multiplying before
    // dividing makes the last one land exactly on x1, and a drag to the left works the same way.
    for (int step = 1; step <= 8; ++step)
        sent = sent && Mouse(WM_MOUSEMOVE, x0 + (x1 - x0) * step / 8, MK_LBUTTON);
    return sent && Mouse(WM_LBUTTONUP, x1, 0);
}

bool Session::ClickAt(int x)
{
    return Mouse(WM_LBUTTONDOWN, x, MK_LBUTTON) && Mouse(WM_LBUTTONUP, x, 0);
}

bool Session::SelectAll()
{
    return Mouse(WM_LBUTTONDBLCLK, 10, MK_LBUTTON);
}

bool Session::Open(const std::string& file, const std::string& title)
{
    if (!Command(kOpen) || !AnswerFileDialog(process.Id(), "Open", file))
        return false;
    // The title proves that the file was opened, and child and view now belong to the new sound.
    return Find(title);
}

void Session::ReportScreen(const std::string& what)
{
    // What the user would see: a message box, if one shows, and the screen.
    std::string said;
    if (const auto box = testkit::WaitForMessageBox(process.Id(), testkit::Millis(1000)))
        said = " (a box says: " + box->text + ")";
    testkit::Screenshot(testkit::TestFolder() + "\\audax_failure.png");
    ADD_FAILURE() << what << said;
}

bool Session::SaveAs(const std::string& path, const std::string& newTitle)
{
    if (!CommandForWindow(kSaveAs, "Save As")) {
        ReportScreen("no Save As dialog");
        return false;
    }
    if (!AnswerFileDialog(process.Id(), "Save As", path)) {
        ReportScreen("the Save As dialog could not be answered");
        return false;
    }
    // The new title is the proof of saving, and looking for it also renews child and view.
    if (Find(newTitle))
        return true;
    ReportScreen("the window did not take the name " + newTitle);
    return false;
}

bool Session::SaveAs(const std::string& path)
{
    // Takes the file name as the title: "C:\\t\\new.wav" gives "new.wav". Without a backslash,
    // npos + 1 is 0 and the whole path is used.
    return SaveAs(path, path.substr(path.find_last_of('\\') + 1));
}

// Expects the program to ask before it overwrites; no question, or another one, is a failure. True
// means that the question was answered, not that the file is already written.
bool Session::Save()
{
    if (!Command(kSave))
        return false;
    const auto question = testkit::WaitForMessageBox(process.Id());
    if (!question || question->text.find("Save changes to ") == std::string::npos)
        return false;
    return testkit::AnswerMessageBox(*question, IDOK);
}

// Accepts the sheet with the values it opens with. It returns when the sheet is gone, so a test
// that needs the changed sound has to wait for that separately.
bool Session::RunEffect(int command, const std::string& sheetTitle)
{
    if (!Command(command))
        return false;
    const HWND sheet = testkit::FindTopWindow(process.Id(), sheetTitle);
    if (!sheet)
        return false;
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, IDOK)));
    return testkit::WaitFor([&] { return !IsWindow(sheet); });
}

HWND Session::CommandForWindow(int command, const std::string& title)
{
    // While an operation runs (its Stop button shows) the frame refuses commands, and one may
    // begin just after the test looked; so the command is posted again when its window does not
    // come, but only after long enough that a slow window is not followed by a second one.
    const HWND stop = testkit::FindControl(main, kStopProcessing);
    for (int attempt = 0; attempt < 4; ++attempt) {
        // A missing Stop button counts as idle, so the command is still posted.
        testkit::WaitFor([&] { return !stop || !IsWindowVisible(stop); });
        Command(command);
        if (HWND window = testkit::FindTopWindow(process.Id(), title, nullptr, testkit::Millis(10000)))
            return window;
    }
    return nullptr;
}

HWND Session::OpenSheet(int command)
{
    return CommandForWindow(command, PageOf(command).caption);
}

bool Session::ChooseProof(HWND sheet, int presetBox)
{
    HWND box = testkit::FindControl(sheet, presetBox);
    // Exactly two entries are required, so that index 1 is the one preset the test has written and
    // not some other.
    if (!box || SendMessageA(box, CB_GETCOUNT, 0, 0) != 2)
        return false;
    SendMessageA(box, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand; otherwise
    // the page would not learn of the choice.
    SendMessageA(GetParent(box), WM_COMMAND, MAKEWPARAM(presetBox, CBN_SELCHANGE), LPARAM(box));
    return true;
}

bool Session::Preview(HWND sheet)
{
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(kPreview, BN_CLICKED), 0);
    HWND button = testkit::FindControl(sheet, kPreview);
    // The caption has to turn to Stop first. Waiting for Preview alone would succeed at once,
    // before the playback had begun.
    if (!testkit::WaitFor([&] { return testkit::WindowText(button) == "&Stop"; }, testkit::Millis(5000)))
        return false;
    return testkit::WaitFor([&] { return testkit::WindowText(button) == "&Preview"; }, testkit::Millis(15000));
}

bool Session::Ok(HWND sheet)
{
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(sheet, IDOK)));
    return testkit::WaitFor([&] { return !IsWindow(sheet); });
}

// The preset must have been written beforehand. The sound should be unmodified at the start,
// because the result is judged by Save becoming available, which is already so after an earlier
// change.
bool Session::RunProof(int command, int previews, const std::string& screenshot)
{
    HWND sheet = OpenSheet(command);
    if (!sheet || !ChooseProof(sheet, PageOf(command).presetBox))
        return false;
    if (!screenshot.empty()) {
        RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testkit::Screenshot(screenshot);
    }
    for (int i = 0; i < previews; ++i)
        if (!Preview(sheet))
            return false;
    return Ok(sheet) && WaitModified();
}

bool Session::SaveOffered() const
{
    return ButtonEnabled(main, kSave);
}

bool Session::WaitModified(testkit::Millis timeout)
{
    return WaitForButton(main, kSave, true, timeout);
}

// Mounts a memory file system of limited size on the folder, so that a test can fill it up. A
// failed mount does not throw; it is kept in m_bMounted with the command's output.
SmallDisk::SmallDisk(const std::string& folder, const std::string& size)
    : m_folder(folder)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    const testkit::JudgeResult mounted
        = testkit::RunJudge("mount -t tmpfs -o size=" + size + " tmpfs " + testkit::Quote(testkit::HostPath(folder)));
    m_bMounted = mounted.exitCode == 0;
    m_output = mounted.output;
}

SmallDisk::~SmallDisk()
{
    // Unmounts only what was mounted here; the folder itself is left in place.
    if (m_bMounted)
        testkit::RunJudge("umount " + testkit::Quote(testkit::HostPath(m_folder)));
}

void EditorFixture::SetUp()
{
    // Runs before the test body, so a Session started there finds these settings from its first
    // moment.
    Configure(32768);
}

void EditorFixture::TearDown()
{
    ClearSettings();
}

} // namespace editor_test
