#pragma once
// The stand-in's view of the machine's CD-ROM letters: per letter the settings, the disc layout
// being served and whether a disc is in, kept per process and brought up to date from the settings
// file; and the state that every process shares (play position, channels, locks) in one named
// section behind one named mutex. Windows only.
#include "DiscLayout.h"
#include "DriveSettings.h"
#include "optidrv/StandInState.h"

#include <windows.h>

#include <array>
#include <string>

namespace optidrv {

struct Letter {
    bool cdrom = false; // the system calls it a CD-ROM drive
    DriveSettings settings;
    bool present = false;
    DiscLayout layout;
    std::string error; // why the assigned image cannot be served
    unsigned generation = 1; // counts disc changes seen by this process
    std::string identity; // what the generation was counted from
    DWORD checkedTick = 0; // last look at a volume without image
};

class Drives {
public:
    static Drives& Instance();

    // Looks at the settings file again when a writer has announced a change in the shared section,
    // or a quarter second after the last look (for edits by hand); at volumes without an image once
    // a second. Cheap when nothing changed.
    void Refresh();
    Letter& At(int letterIndex) { return m_letters[size_t(letterIndex)]; }
    // The letter index of the CD ordinal (NT drive number), or -1.
    int LetterOfOrdinal(uint32_t ordinal) const;
    // Number of NT devices: one more than the highest host adapter of a CD-ROM letter.
    int DeviceCount() const;

    // The shared state, locked for as long as the guard lives.
    class Guard {
    public:
        explicit Guard(Drives& d);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        SharedLetter& operator[](int letterIndex) { return m_state->letters[letterIndex]; }

    private:
        HANDLE m_mutex;
        SharedState* m_state;
    };

    // Writes a value into the letter's section of the settings file.
    void WriteSetting(int letterIndex, const char* key, const char* value);
    // Appends one line to the request log, when one is set.
    void Log(const std::string& line);

private:
    Drives();
    void ReadSettings();
    void LookAtVolume(int letterIndex, Letter& letter);
    void LookAtVolumes(DWORD now);

    std::string m_iniPath;
    uint32_t m_seenSerial = ~0u; // the settings serial at the last look at the file
    DWORD m_statTick = 0;
    FILETIME m_iniTime {};
    DWORD m_iniSize = ~0u;
    std::array<Letter, 26> m_letters;
    std::array<int, 26> m_ordinals {}; // letter index of each CD ordinal
    int m_ordinalCount = 0;
    std::string m_logPath;
    HANDLE m_mapping = nullptr;
    HANDLE m_mutex = nullptr;
    SharedState* m_state = nullptr;
};

} // namespace optidrv
