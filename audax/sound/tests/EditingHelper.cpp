// A stand-in for an editor in the middle of its work, for the test that ends it by its id:
//     audax_sound_editing_helper SETTINGS_KEY FOLDER SOUND READY
// It opens SOUND with a working copy, starts an undo recording and changes blocks, creates an
// untitled sound in FOLDER, then writes READY and waits to be ended.
#include "sound/AudioSequence.h"
#include "sound/TempNames.h"

#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    CAppSettings settings(argv[1]);
    settings.m_strWorkingDirectory = (std::string(argv[2]) + "\\").c_str();
    CAudioSequence sound(argv[3], 32768, 4, settings);
    if (!sound.Open()
        || !sound.OpenAuxFile(
            ReserveTempName(settings.GetWorkingDirectory(), argv[3], "WRK"), kWorkCopy, sound.m_pFormat))
        return 3;
    sound.BeginUndo();
    CDataBlock block(0, CBlockFormat(), sound.m_nBlockSize, nullptr);
    for (unsigned k = 0; k < 3; ++k) {
        block.index = k;
        sound.ReadBlock(&block);
        std::memset(block.buffer, 0x77, block.length);
        sound.WriteBlock(&block);
    }
    const std::string untitledPath = std::string(settings.GetWorkingDirectory()) + "Untitled Wave 1.wav";
    CAudioSequence untitled(untitledPath.c_str(), 32768, 4, settings);
    untitled.AddTempFile(untitledPath.c_str());
    if (!untitled.New())
        return 4;
    HANDLE ready = CreateFileA(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(ready);
    Sleep(INFINITE);
    return 0;
}
