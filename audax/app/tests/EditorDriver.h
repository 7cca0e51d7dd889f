#pragma once
// Drives the editor program for the effect tests and benches: its settings in the registry, sound
// files written and read by their chunks, preset files beside the program with one record "Proof",
// and the program itself, started on a file and given commands, a preset, Preview, OK, Save As and
// Undo as a user would. Every wait has a time limit. Windows only.
#include "effects/Samples.h"

#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace editor_driver {

using SoundBytes = std::vector<uint8_t>;

inline constexpr const char* kSettingsKey = "Software\\Veltrix\\Sonara";
inline constexpr int kSaveAs = 57604, kUndo = 57643, kPreview = 1056, kViewId = 59648, kStandardBar = 61226;
inline constexpr int kSave = 57603;

// Effect commands and the captions of their sheets.
inline constexpr int kEcho = 32779, kFlange = 32786, kPitch = 32787, kPop = 32788, kEq = 32789, kFormat = 32790,
                     kFade = 32791, kInvert = 32796, kDcOffset = 32797, kAmplify = 32800;

struct EffectPage {
    int command;
    const char* caption;
    const char* presetFile;
    int presetBox;
};

inline const EffectPage kPages[] = {
    {kEcho, "Echo Settings", "fxecho.set", 1039},
    {kFlange, "Flange settings", "fxflange.set", 1043},
    {kPitch, "Pitch shift settings", "fxpitch.set", 1064},
    {kPop, "Pop removal settings", "fxnopop.set", 1087},
    {kEq, "Graphic EQ settings", "fxeq.set", 1087},
    {kFormat, "Audio Format Conversion", "fxformat.set", 1111},
    {kFade, "Fade settings", "fxfade.set", 1125},
    {kInvert, "Inversion settings", "fxinvert.set", 1179},
    {kDcOffset, "DC Offset Settings", "fxdcoffs.set", 1185},
    {kAmplify, "Amplification Settings", "fxamplif.set", 1196},
};

inline const EffectPage& PageOf(int command)
{
    for (const EffectPage& p : kPages)
        if (p.command == command)
            return p;
    return kPages[0];
}

inline std::string EditorPath()
{
    return testkit::BinFolder() + "\\audax.exe";
}

inline void SetValue(const std::string& section, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kSettingsKey) + "\\" + section).c_str(), 0, nullptr, 0,
        KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

// The editor's settings for a run: no start-up prompt, the block size asked for, one-second previews.
inline void Configure(DWORD blockSize, BOOL workCopy = TRUE, BOOL background = TRUE)
{
    SHDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
    SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\Veltrix\\Veltrix Sonara");
    SetValue("Settings", "Default Dialog", REG_SZ, "", 1);
    SetValue("Performance", "BlockSize", REG_DWORD, &blockSize, sizeof blockSize);
    SetValue("Performance", "EnableWorkCopy", REG_DWORD, &workCopy, sizeof workCopy);
    SetValue("Performance", "BackgroundProcessing", REG_DWORD, &background, sizeof background);
    const uint16_t seconds = 1;
    SetValue("Performance", "PreviewLength", REG_BINARY, &seconds, sizeof seconds);
}

inline void Put(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

inline std::string WaveFile(const SampleFormat& f, const SoundBytes& data)
{
    std::string out = "RIFF";
    Put(out, uint32_t(36 + data.size() + (data.size() & 1)), 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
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

struct Wave {
    SampleFormat format;
    SoundBytes data;
};

inline uint32_t Get(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}

// The format and the samples of a WAVE file, by its chunks.
inline std::optional<Wave> ReadWave(const std::string& path)
{
    const std::string b = testkit::ReadFile(path);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    Wave wave;
    bool format = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = Get(b, at + 4, 4);
        if (b.compare(at, 4, "fmt ") == 0 && at + 24 <= b.size()) {
            wave.format = {Get(b, at + 12, 4), uint16_t(Get(b, at + 22, 2) / 8), uint16_t(Get(b, at + 10, 2))};
            format = true;
        } else if (b.compare(at, 4, "data") == 0) {
            const size_t end = std::min<size_t>(b.size(), at + 8 + size_t(size));
            wave.data.assign(b.begin() + std::ptrdiff_t(at + 8), b.begin() + std::ptrdiff_t(end));
            return format ? std::optional<Wave>(wave) : std::nullopt;
        }
        at += 8 + size_t(size) + (size & 1);
    }
    return std::nullopt;
}

// Preset files beside the program, each with one record "Proof"; removed again at the end.
class Presets {
public:
    ~Presets()
    {
        for (const std::string& path : m_written)
            DeleteFileA(path.c_str());
    }
    bool Write(const char* file, const std::vector<int32_t>& values)
    {
        std::string b = "\xAC\x1E\x0F\x72";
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
        m_written.push_back(path);
        const bool whole = std::fwrite(b.data(), 1, b.size(), out) == b.size();
        return std::fclose(out) == 0 && whole;
    }

private:
    std::vector<std::string> m_written;
};

// The editor started on one file, driven by posted commands.
class Editor {
public:
    Editor(const std::string& file, const std::string& title)
        : m_process("\"" + EditorPath() + "\" \"" + file + "\"")
    {
        m_main = testkit::FindTopWindow(m_process.Id(), "Sonara");
        if (m_main)
            testkit::WaitFor([&] { return (m_child = testkit::FindControlByText(m_main, title)) != nullptr; });
        m_view = m_child ? testkit::FindControl(m_child, kViewId) : nullptr;
        // The tool bar shows every button enabled until the program's first idle update; a sound
        // just opened offers no Save once that has run, so that Save offered later means a change.
        if (m_view)
            testkit::WaitFor([&] { return !SaveOffered(); }, testkit::Millis(5000));
    }
    ~Editor()
    {
        for (int attempt = 0; attempt < 5 && m_main; ++attempt) {
            PostMessageA(m_main, WM_CLOSE, 0, 0);
            if (const auto box = testkit::WaitForMessageBox(m_process.Id(), testkit::Millis(300)))
                testkit::AnswerMessageBox(*box, IDNO);
            if (m_process.WaitForExit(testkit::Millis(2000)).has_value())
                break;
        }
    }
    bool Ready() const { return m_view != nullptr; }
    DWORD Id() const { return m_process.Id(); }
    HWND View() const { return m_view; }
    HWND Main() const { return m_main; }

    void SelectAll() { PostMessageA(m_view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10)); }
    bool DragSelect(int fromX, int toX)
    {
        RECT client {};
        GetClientRect(m_view, &client);
        return testkit::Drag(m_view, {fromX, client.bottom / 2}, {toX, client.bottom / 2});
    }

    // Opens the effect's sheet; a command that arrives while the display is still being built is
    // refused, as the user's would be, so it is asked again.
    HWND OpenSheet(int command)
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            testkit::PostCommand(m_main, command);
            if (HWND sheet
                = testkit::FindTopWindow(m_process.Id(), PageOf(command).caption, nullptr, testkit::Millis(2500)))
                return sheet;
        }
        return nullptr;
    }

    // Chooses the preset "Proof" (sorted after "(Default)") on the sheet's page.
    static bool ChooseProof(HWND sheet, int presetBox)
    {
        HWND box = testkit::FindControl(sheet, presetBox);
        if (!box)
            return false;
        const LRESULT count = SendMessageA(box, CB_GETCOUNT, 0, 0);
        if (count != 2)
            return false;
        SendMessageA(box, CB_SETCURSEL, 1, 0);
        SendMessageA(GetParent(box), WM_COMMAND, MAKEWPARAM(presetBox, CBN_SELCHANGE), LPARAM(box));
        return true;
    }

    // Plays the sheet's preview to its end.
    static bool Preview(HWND sheet)
    {
        PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(kPreview, BN_CLICKED), 0);
        HWND button = testkit::FindControl(sheet, kPreview);
        if (!testkit::WaitFor([&] { return testkit::WindowText(button) == "&Stop"; }, testkit::Millis(5000)))
            return false;
        return testkit::WaitFor([&] { return testkit::WindowText(button) == "&Preview"; }, testkit::Millis(15000));
    }

    static bool Ok(HWND sheet)
    {
        PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(sheet, IDOK)));
        return testkit::WaitFor([&] { return !IsWindow(sheet); });
    }

    // The effect with the preset "Proof", run to its end.
    // With `screenshot`, the whole screen is saved there once the preset shows, for a person to look at.
    bool Run(int command, int previews = 0, const std::string& screenshot = "")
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

    // Save is offered once a change has ended.
    bool SaveOffered() const
    {
        const HWND bar = GetDlgItem(m_main, kStandardBar);
        DWORD_PTR enabled = 0;
        return bar && SendMessageTimeoutA(bar, TB_ISBUTTONENABLED, kSave, 0, SMTO_NORMAL, 1000, &enabled) && enabled;
    }
    bool WaitModified(testkit::Millis timeout = testkit::kWindowWait)
    {
        return testkit::WaitFor([&] { return SaveOffered(); }, timeout);
    }

    // Save As under `path`; asked again while an operation still runs.
    bool SaveAs(const std::string& path)
    {
        const std::string title = path.substr(path.find_last_of('\\') + 1);
        for (int attempt = 0; attempt < 8; ++attempt) {
            testkit::PostCommand(m_main, kSaveAs);
            const HWND box = testkit::FindTopWindow(m_process.Id(), "Save As", nullptr, testkit::Millis(2500));
            if (!box)
                continue;
            HWND name = testkit::FindControl(box, 1148);
            if (!name)
                name = testkit::FindControl(box, 1152);
            if (!name)
                return false;
            SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
            PostMessageA(
                box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
            return testkit::WaitFor([&] { return !IsWindow(box); })
                && testkit::WaitFor([&] { return testkit::FindControlByText(m_main, title) != nullptr; });
        }
        return false;
    }

    void Undo() { testkit::PostCommand(m_main, kUndo); }

private:
    testkit::Process m_process;
    HWND m_main = nullptr, m_child = nullptr, m_view = nullptr;
};

} // namespace editor_driver
