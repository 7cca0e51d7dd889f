// Settings in the registry: defaults, round trips, refused values, the temporary-file list and the
// removal of the registration.
#include "sound/AppSettings.h"
#include "sound/RegistryKey.h"

#include "testkit/ScratchKey.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

using testkit::FileExists;
using testkit::ScratchKey;
using testkit::TempDir;

// Load with nothing stored gives the defaults; Save then writes them, and a second object has to
// read back the one value changed in between.
TEST(Settings, AFirstStartTakesTheDefaultsAndAnExitWritesThemAll)
{
    ScratchKey key;
    CAppSettings settings(key.Path().c_str());
    settings.Load();
    EXPECT_EQ(settings.GetBlockSize(), 131072u);
    EXPECT_EQ(settings.GetSamplingRate(), 22050);
    std::string folder(settings.GetWorkingDirectory());
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    settings.m_nSamplingRate = 44100;
    settings.Save();

    RegistryKey defaults = RegistryKey::Open(HKEY_CURRENT_USER, key.Path() + "\\Defaults", KEY_READ);
    DWORD type = 0, size = 0;
    // Asks for type and size only, without a buffer. The rate is stored as two raw bytes, not as a
    // four-byte DWORD.
    ASSERT_EQ(RegQueryValueExA(defaults.Get(), "SamplingRate", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(size, 2u);
    // A new object, so 44100 can only come from the registry and not from memory.
    CAppSettings again(key.Path().c_str());
    again.Load();
    EXPECT_EQ(again.GetSamplingRate(), 44100);
}

// Each value is judged by itself: the bad ones fall back to their defaults while the valid
// MaxZoomOnOpen of 1024 next to them is kept.
TEST(Settings, StoredValuesOutsideTheirRangesTakeTheirDefaults)
{
    ScratchKey key;
    {
        RegistryKey performance
            = RegistryKey::Create(HKEY_CURRENT_USER, key.Path() + "\\Performance", "", KEY_ALL_ACCESS);
        performance.SetDword("BlockSize", 0);
        performance.SetDword("NumberOfBlocks", 1000);
        performance.SetDword("PreviewLength", 7); // four bytes for a two-byte field
        performance.SetDword("MaxZoomOnOpen", 1024);
        RegistryKey defaults = RegistryKey::Create(HKEY_CURRENT_USER, key.Path() + "\\Defaults", "", KEY_ALL_ACCESS);
        uint16_t zero = 0, three = 3;
        defaults.SetBinary("SamplingRate", &zero, 2);
        defaults.SetBinary("NumberOfChannels", &three, 2);
        RegistryKey folders = RegistryKey::Create(HKEY_CURRENT_USER, key.Path() + "\\Directories", "", KEY_ALL_ACCESS);
        // Stored without its terminating zero or a closing backslash.
        RegSetValueExA(folders.Get(), "WorkingDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\Sounds"), 9);
    }
    CAppSettings settings(key.Path().c_str());
    settings.Load();
    EXPECT_EQ(settings.GetBlockSize(), 131072u);
    EXPECT_EQ(settings.GetNumberOfBlocks(), 16u);
    EXPECT_EQ(settings.GetPreviewLength(), 5);
    EXPECT_EQ(settings.GetMaxZoomOnOpen(), 1024u);
    EXPECT_EQ(settings.GetSamplingRate(), 22050);
    EXPECT_EQ(settings.GetNumberOfChannels(), 2);
    EXPECT_EQ(std::string(settings.GetWorkingDirectory()), "C:\\Sounds\\");

    RegistryKey performance = RegistryKey::Open(HKEY_CURRENT_USER, key.Path() + "\\Performance", KEY_ALL_ACCESS);
    // 32772 leaves a remainder of 4 when divided by 8, so the default comes back although the size
    // itself is moderate.
    performance.SetDword("BlockSize", 32768 + 4);
    settings.Load();
    EXPECT_EQ(settings.GetBlockSize(), 131072u) << "a block size that is no multiple of 8";
}

TEST(Settings, TheTemporaryListDeletesWhatACrashedRunLeftAndKeepsOpenFiles)
{
    ScratchKey key;
    TempDir dir;
    CAppSettings settings(key.Path().c_str());
    std::string gone = dir.Write("a.WRK", "x");
    std::string held = dir.Write("b.UND", "y");
    std::string missing = dir.File("c.wav");
    const CTempFileList& list = settings.GetTempFiles();
    list.Add(gone.c_str());
    list.Add(held.c_str());
    list.Add(missing.c_str());
    // Shares only reading, so Windows refuses to delete the file until the handle is closed.
    HANDLE open = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    settings.RemoveTempFile(held.c_str());
    // Keeping the entry lets a later cleaning find the file again. An entry without a file, as
    // below, has nothing left to delete and goes at once.
    EXPECT_TRUE(list.Contains(held.c_str())) << "an entry whose file is still open stays";
    settings.RemoveTempFile(missing.c_str());
    EXPECT_FALSE(list.Contains(missing.c_str()));
    settings.CleanTempFiles();
    CloseHandle(open);
    EXPECT_FALSE(FileExists(gone));
    // The cleaning ran while the handle was open and still took the entry off the list, unlike
    // RemoveTempFile above.
    EXPECT_FALSE(list.Contains(held.c_str()));
}

// The ".wav" association is cleared only when it names this program's document type; another
// owner's stays as it was.
TEST(Settings, UnregisteringLeavesAnotherProgramsWaveAssociation)
{
    ScratchKey key;
    for (const char* owner : {"OtherPlayer.wav", "audax.Document"}) {
        RegistryKey wav = RegistryKey::Create(HKEY_CLASSES_ROOT, ".wav", nullptr, KEY_ALL_ACCESS);
        ASSERT_TRUE(wav.SetString(nullptr, owner));
        CAppSettings settings(key.Path().c_str());
        settings.Save();
        settings.Unregister();
        // Saving on exit is switched off, as it would write the removed keys again.
        EXPECT_FALSE(settings.GetSaveOnExit());
        // The "?" tells a value that is missing from one that is present but empty.
        EXPECT_EQ(wav.QueryString(nullptr).value_or("?"), std::string(owner) == "audax.Document" ? "" : owner);
        EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, key.Path(), KEY_READ));
    }
    DeleteKeyTree(HKEY_CLASSES_ROOT, ".wav");
}
