/*
 * Mirrors the settings file and the volumes into per-letter records and maps the state that
 * processes have in common. Refresh drives it: it decides whether the file needs another look,
 * ReadSettings rebuilds the records that changed, and LookAtVolumes polls letters that have no
 * image. A changed disc raises the letter's generation, which is how handles notice it later.
 * WriteSetting closes the loop by raising a shared serial that makes the next Refresh in other
 * processes look at once. Play, channel and lock state is reached through a Guard, which holds the
 * mutex.
 */
#include "Drives.h"

#include <cstdlib>
#include <cstring>

namespace optidrv {
namespace {

const char kGlobalSection[] = "Stand-in";

std::string Profile(const std::string& ini, const char* section, const char* key)
{
    char value[1024];
    // A missing key and an empty one both come back as an empty string; values longer than 1023
    // characters are cut.
    GetPrivateProfileStringA(section, key, "", value, sizeof value, ini.c_str());
    return value;
}

std::string SectionOf(int letterIndex)
{
    return std::string(1, char('A' + letterIndex)) + ":";
}

std::string Root(int letterIndex)
{
    return std::string(1, char('A' + letterIndex)) + ":\\";
}

// Bytes of the files below a folder, as the size of a data disc that holds them; the walk stops
// after a few thousand entries, which is more than a test disc holds.
uint64_t FolderBytes(const std::string& folder, int* budget)
{
    // Adding 2047 to a file's size makes the later division by 2048 cover its last partial sector:
    // a 1-byte file counts 2048 bytes, one sector.
    uint64_t total = 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        // The budget is one counter for the whole recursion, so once it runs out the outer levels
        // stop at their next entry too.
        if (--*budget < 0)
            break;
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0)
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            total += 2048 + FolderBytes(folder + found.cFileName + "\\", budget);
        else
            total += (uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow) + 2047;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return total;
}

} // namespace

Drives& Drives::Instance()
{
    static Drives drives;
    return drives;
}

Drives::Drives()
{
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    m_iniPath = std::string(windows) + "\\optidrv.ini";
    // Processes that use the same names get the same objects. A new section starts zeroed, and the
    // first Guard to find another version in it sets it up.
    m_mutex = CreateMutexA(nullptr, FALSE, kStandInMutexName);
    m_mapping
        = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(SharedState), kStandInSharedName);
    if (m_mapping)
        m_state = static_cast<SharedState*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SharedState)));
    if (!m_state) {
        // Without a shared section the state stays this process's own.
        static SharedState own;
        m_state = &own;
    }
}

Drives::Guard::Guard(Drives& d)
    : m_mutex(d.m_mutex)
    , m_state(d.m_state)
{
    // If a process dies while holding the mutex, the wait still returns with ownership, so others
    // are not blocked for good.
    if (m_mutex)
        WaitForSingleObject(m_mutex, INFINITE);
    if (m_state->version != kStandInStateVersion) {
        // The serial outlives the reset, because other processes compare it with the last value
        // they saw.
        const long serial = m_state->settingsSerial;
        std::memset(m_state, 0, sizeof *m_state);
        m_state->version = kStandInStateVersion;
        m_state->settingsSerial = serial;
    }
}

Drives::Guard::~Guard()
{
    if (m_mutex)
        ReleaseMutex(m_mutex);
}

void Drives::Refresh()
{
    const DWORD now = GetTickCount();
    const uint32_t serial = uint32_t(m_state->settingsSerial);
    // The unsigned difference stays right when the tick count wraps. The seen serial starts at all
    // ones, so a serial of 0 still triggers the first look.
    if (serial == m_seenSerial && now - m_statTick < 250) {
        LookAtVolumes(now);
        return;
    }
    m_seenSerial = serial;
    m_statTick = now;
    WIN32_FILE_ATTRIBUTE_DATA data {};
    // A missing file counts as time 0 and size 0. The remembered size starts at all ones, so the
    // settings are still read once and the defaults take effect.
    if (!GetFileAttributesExA(m_iniPath.c_str(), GetFileExInfoStandard, &data))
        data = {};
    if (CompareFileTime(&data.ftLastWriteTime, &m_iniTime) != 0 || data.nFileSizeLow != m_iniSize) {
        m_iniTime = data.ftLastWriteTime;
        m_iniSize = data.nFileSizeLow;
        ReadSettings();
    }
    LookAtVolumes(now);
}

void Drives::LookAtVolumes(DWORD now)
{
    for (int i = 0; i < 26; ++i) {
        Letter& letter = m_letters[size_t(i)];
        if (letter.cdrom && letter.settings.image.empty() && now - letter.checkedTick >= 1000)
            LookAtVolume(i, letter);
    }
}

void Drives::ReadSettings()
{
    m_logPath = Profile(m_iniPath, kGlobalSection, "Log");
    m_ordinalCount = 0;
    for (int i = 0; i < 26; ++i) {
        Letter& letter = m_letters[size_t(i)];
        letter.cdrom = GetDriveTypeA(Root(i).c_str()) == DRIVE_CDROM;
        // CD ordinals follow letter order: with CD-ROM drives D and F, ordinal 0 is D and ordinal
        // 1 is F.
        if (letter.cdrom)
            m_ordinals[size_t(m_ordinalCount++)] = i;
        const std::string section = SectionOf(i);
        DriveSettings s;
        s.image = Profile(m_iniPath, section.c_str(), "Image");
        s.trayOpen = _stricmp(Profile(m_iniPath, section.c_str(), "Tray").c_str(), "Open") == 0;
        const std::string features = Profile(m_iniPath, section.c_str(), "Features");
        if (!features.empty())
            s.features = uint16_t(std::strtoul(features.c_str(), nullptr, 0));
        // The letter has already been counted here, so the second CD-ROM letter gets target 1 by
        // default. A valid ScsiAddress replaces it; a malformed one leaves it.
        s.target = uint8_t(m_ordinalCount > 0 && letter.cdrom ? m_ordinalCount - 1 : 0);
        ParseScsiAddress(Profile(m_iniPath, section.c_str(), "ScsiAddress"), &s.adapter, &s.target, &s.lun);
        ParseSectorRanges(Profile(m_iniPath, section.c_str(), "BadSectors"), &s.badSectors);
        s.shortReply = Profile(m_iniPath, section.c_str(), "ShortReply") == "1";
        s.speed = unsigned(std::strtoul(Profile(m_iniPath, section.c_str(), "Speed").c_str(), nullptr, 0));

        // The disc is read again only when what describes it changed.
        const std::string identity = s.image + "|" + (s.trayOpen ? "open" : "closed");
        // Settings are stored before the identity test, so a new speed or bad-sector list applies
        // without counting as a disc change.
        letter.settings = s;
        if (identity == letter.identity && letter.cdrom)
            continue;
        letter.identity = identity;
        ++letter.generation;
        letter.error.clear();
        letter.layout = DiscLayout();
        letter.present = false;
        if (!letter.cdrom || s.trayOpen)
            continue;
        if (s.image.empty()) {
            LookAtVolume(i, letter);
        } else {
            letter.present = DiscLayout::FromImage(s.image, &letter.layout, &letter.error);
        }
        // A newly served disc starts with no play and the head at frame 150.
        Guard shared(*this);
        SharedLetter& state = shared[i];
        state.playState = 0;
        state.head = kFirstTrackStart;
    }
}

void Drives::LookAtVolume(int letterIndex, Letter& letter)
{
    letter.checkedTick = GetTickCount();
    if (letter.settings.trayOpen)
        return;
    const std::string root = Root(letterIndex);
    DWORD serial = 0;
    const bool readable = GetVolumeInformationA(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0);
    // Only a flip between readable and unreadable counts as a disc change; otherwise the layout is
    // kept and the folder walk is skipped.
    if (readable == letter.present)
        return;
    ++letter.generation;
    letter.present = readable;
    if (readable) {
        int budget = 5000;
        // The extra 300 sectors keep an empty volume from having size 0. One file of 1048576 bytes
        // gives 512 + 300 = 812 sectors.
        letter.layout = DiscLayout::BlankData(uint32_t(FolderBytes(root, &budget) / 2048) + 300);
    } else {
        letter.layout = DiscLayout();
    }
}

int Drives::LetterOfOrdinal(uint32_t ordinal) const
{
    return ordinal < uint32_t(m_ordinalCount) ? m_ordinals[ordinal] : -1;
}

int Drives::DeviceCount() const
{
    // Starts at 1, so device 0 exists even without a CD-ROM letter.
    int count = 1;
    for (const Letter& letter : m_letters) {
        if (letter.cdrom && letter.settings.adapter + 1 > count)
            count = letter.settings.adapter + 1;
    }
    return count;
}

void Drives::WriteSetting(int letterIndex, const char* key, const char* value)
{
    WritePrivateProfileStringA(SectionOf(letterIndex).c_str(), key, value, m_iniPath.c_str());
    // Flushes the profile cache, so that other readers see the change at once.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_iniPath.c_str());
    // Raised after the write, so that a process that sees the new serial finds the new value in
    // the file.
    InterlockedIncrement(&m_state->settingsSerial);
}

void Drives::Log(const std::string& line)
{
    if (m_logPath.empty())
        return;
    // Append access puts each write at the current end of the file, and the line goes out with its
    // break in one write, so processes can log side by side.
    HANDLE file = CreateFileA(m_logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace optidrv
