// An editor ended by its id in the middle of an edit: the user's file is as it was, and the next
// start's clean-up removes the working copy, the undo file and the untitled sound.
#include "WaveFixtures.h"
#include "sound/AppSettings.h"

#include "testkit/ScratchKey.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace fixtures;
using testkit::FileExists;
using testkit::ReadFile;

TEST(KilledEditor, LeavesTheUsersFileIntactAndItsTemporaryFilesToTheNextStart)
{
    // The helper and nextStart are both given this key. nextStart is not told the folder, so it
    // depends on what the ended process left stored under the key.
    testkit::ScratchKey key;
    testkit::TempDir dir;
    const std::string song = Pcm(2, 44100, 16, Noise(32768 * 4, 61));
    const std::string songPath = dir.Write("song.wav", song);
    const std::string folder = dir.File("work");
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string ready = dir.File("ready");

    // The order matches the helper's arguments: key, folder, sound, ready file. The quotes keep a
    // path with spaces in one piece; the helper returns 2 on a wrong count.
    std::string command = "audax_sound_editing_helper.exe \"" + key.Path() + "\" \"" + folder + "\" \"" + songPath
        + "\" \"" + ready + "\"";
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    ASSERT_TRUE(
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    CloseHandle(process.hThread);
    // Waits up to 300 * 50 ms, about 15 seconds. A helper that fails its setup exits, and the exit
    // code check then ends the wait early.
    for (int i = 0; i < 300 && !FileExists(ready); ++i) {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process.hProcess, &code);
        ASSERT_EQ(code, STILL_ACTIVE) << "the editing helper ended by itself";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(FileExists(ready));

    HANDLE byId = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process.dwProcessId);
    ASSERT_TRUE(byId);
    // Termination runs no destructors in the helper, so nothing there can tidy up its files.
    ASSERT_TRUE(TerminateProcess(byId, 9));
    // TerminateProcess only starts the ending; the files are looked at once the process is gone
    // and its handles are closed.
    WaitForSingleObject(byId, 10000);
    CloseHandle(byId);
    CloseHandle(process.hProcess);

    EXPECT_EQ(ReadFile(songPath), song);
    const std::string left[] = {folder + "\\song.WRK", folder + "\\song.UND", folder + "\\Untitled Wave 1.wav"};
    // Without this check, the clean-up test below would also pass for files that never existed.
    for (const std::string& file : left)
        ASSERT_TRUE(FileExists(file)) << file << " was never made";

    CAppSettings nextStart(key.Path().c_str());
    nextStart.Load();
    nextStart.CleanTempFiles();
    for (const std::string& file : left)
        EXPECT_FALSE(FileExists(file)) << file;
    EXPECT_EQ(ReadFile(songPath), song);
}
