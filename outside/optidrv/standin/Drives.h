#pragma once
// The stand-in's view of the machine's CD-ROM letters: per letter the settings, the disc layout
// being served and whether a disc is in, kept per process and brought up to date from the settings
// file; and the state that every process shares (play position, channels, locks) in one named
// section behind one named mutex. Windows only.
#include "DiscLayout.h"
#include "DriveSettings.h"

#include <windows.h>

#include <array>
#include <string>

namespace optidrv {

// Play and door state of one letter, shared between processes.
struct SharedLetter {
    uint32_t playState; // 0 stopped, 1 playing, 2 paused
    uint32_t playFrom, playTo; // absolute frames of the play in progress
    uint32_t playTick; // GetTickCount at the start of the play in progress
    uint32_t pausedAt; // absolute frame
    uint32_t head; // absolute frame where the head rests when nothing plays
    uint32_t lastStart, lastEnd; // logical frames of the last play asked for
    uint8_t input0, volume0, input1, volume1;
    uint32_t channelsSet;
    int32_t locks; // door and drive locks held by open handles
};

struct SharedState {
    uint32_t version;
    SharedLetter letters[26];
};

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

    // Looks at the settings file again when it has changed, and at volumes without an image once a
    // second. Cheap when nothing changed.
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

    std::string m_iniPath;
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
