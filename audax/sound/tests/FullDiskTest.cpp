// A real full disk: a small memory file system as working directory or as the user's folder.
#include "SequenceHelpers.h"
#include "WaveFixtures.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"

#include <gtest/gtest.h>

using namespace fixtures;
using testkit::Quote;
using testkit::ReadFile;

namespace {

constexpr unsigned kBlock = 32768;

// Turns a failed block write into a return value. diskFull is set only when a CFileException
// arrives, so callers start it at false; the cause has to be read before Delete() releases the
// exception. Other exceptions pass through.
bool WriteFails(CAudioSequence& sequence, unsigned index, const std::string& bytes, bool* diskFull)
{
    try {
        WriteBytes(sequence, index, bytes);
    } catch (CFileException* error) {
        *diskFull = error->m_cause == CFileException::diskFull;
        error->Delete();
        return true;
    }
    return false;
}

// The samples as a CD-format WAVE file on the small disk.
bool WriteSong(const std::string& path, const std::string& samples)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const std::string bytes = Pcm(2, 44100, 16, samples);
    DWORD written = 0;
    const bool whole = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    // CloseHandle stands first so that the handle is closed even after a short write; && would
    // skip it the other way round.
    return CloseHandle(file) && whole;
}

} // namespace

TEST(FullDisk, AFullWorkingCopyReturnsTheSoundToTheSavedFile)
{
    SequenceBench bench;
    // 96 KB is exactly three blocks of 32 KB, and a file's header needs room too, so five edited
    // blocks cannot fit.
    SmallDisk disk(bench.dir, "small", 96);
    ASSERT_TRUE(disk.Mounted());
    // This has to precede bench.Open, which reserves the working copy's name in the working
    // directory.
    bench.settings.m_strWorkingDirectory = disk.Folder().c_str();
    std::string original = Noise(kBlock * 5, 21);
    std::string path = bench.dir.Write("song.wav", Pcm(2, 44100, 16, original));
    auto sequence = bench.Open(path, kBlock, 2, true);
    ASSERT_TRUE(sequence && sequence->m_pWorkCopy);
    sequence->BeginUndo();
    bool failed = false, diskFull = false;
    for (unsigned k = 0; k < 5 && !failed; ++k)
        failed = WriteFails(*sequence, k, std::string(kBlock, char('A' + k)), &diskFull);
    ASSERT_TRUE(failed) << "five blocks fitted on a 96 KB disk";
    EXPECT_TRUE(diskFull);
    sequence->EndUndo();
    // The blocks written before the failure are given up as well: the sound falls back to the
    // saved file as a whole, not to a mix of old and new blocks.
    EXPECT_FALSE(sequence->m_pWorkCopy);
    EXPECT_FALSE(sequence->m_pUndoFile);
    EXPECT_TRUE(sequence->WasReverted());
    EXPECT_TRUE(sequence->EqualsSavedFile());
    EXPECT_EQ(ReadSound(*sequence), original);
    // The fixture's header takes 44 bytes; the samples follow it.
    EXPECT_EQ(ReadFile(path).substr(44), original);
}

TEST(FullDisk, SaveOnAFullDiskFailsAndKeepsEveryChange)
{
    SequenceBench bench;
    // 160 KB holds the original 64 KB song, but not the 192 KB it has grown to after four more
    // blocks.
    SmallDisk disk(bench.dir, "small", 160);
    ASSERT_TRUE(disk.Mounted());
    std::string original = Noise(kBlock * 2, 22);
    std::string path = disk.Folder() + "song.wav";
    ASSERT_TRUE(WriteSong(path, original));
    auto sequence = bench.Open(path, kBlock, 2, true); // the working copy lies on the big disk
    ASSERT_TRUE(sequence && sequence->m_pWorkCopy);
    std::string grown = original;
    for (unsigned k = 2; k < 6; ++k) {
        std::string bytes(kBlock, char('a' + k));
        WriteBytes(*sequence, k, bytes);
        grown += bytes;
    }
    CWaveFile* target = sequence->GetTargetFile();
    target->SeekData(target->GetDataLength());
    ASSERT_TRUE(sequence->CommitFile(target));

    CQuietProgress progress;
    EXPECT_FALSE(sequence->Save(progress));
    EXPECT_TRUE(sequence->GetLastFailure().IsDiskFull());
    // After the failed save the working copy is the one place that still holds the added blocks,
    // so it must stay open and readable.
    EXPECT_TRUE(sequence->m_pWorkCopy);
    EXPECT_FALSE(sequence->EqualsSavedFile());
    EXPECT_EQ(ReadSound(*sequence), grown);
}

TEST(FullDisk, AFailedWriteIntoTheUsersFileKeepsItsHeaderConsistent)
{
    SequenceBench bench;
    SmallDisk disk(bench.dir, "small", 96);
    ASSERT_TRUE(disk.Mounted());
    std::string original = Noise(kBlock, 23);
    std::string path = disk.Folder() + "song.wav";
    ASSERT_TRUE(WriteSong(path, original));
    // Without a working copy the edits go straight into the user's file on the small disk.
    auto sequence = bench.Open(path, kBlock, 2, false);
    ASSERT_TRUE(sequence);
    bool failed = false, diskFull = false;
    // Counts the block already there plus every attempted write, the failing one included, because
    // the loop's increment runs before its condition is tested. If k = 2 fails, written is 3, and
    // the data must be shorter than 3 * 32768 bytes.
    unsigned written = 1;
    for (unsigned k = 1; k < 6 && !failed; ++k, ++written)
        failed = WriteFails(*sequence, k, std::string(kBlock, char('a' + k)), &diskFull);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(diskFull);
    // The sequence lets go of the file first, so the check below reads the header from the disk
    // through a separate object.
    sequence->Close();
    sequence.reset();
    CWaveFile reopened(path.c_str(), nullptr);
    ASSERT_TRUE(reopened.OpenFile()) << "the file no longer opens";
    EXPECT_EQ(reopened.GetDataLength() % kBlock, 0u);
    EXPECT_LT(reopened.GetDataLength(), written * kBlock);
}

TEST(FullDisk, AnEditGoesOnWithoutUndoWhenTheUndoFileHasNoRoom)
{
    SequenceBench bench;
    SmallDisk disk(bench.dir, "small", 64);
    ASSERT_TRUE(disk.Mounted());
    std::string path = bench.dir.Write("song.wav", Pcm(2, 44100, 16, Noise(kBlock * 5, 24)));
    auto sequence = bench.Open(path, kBlock, 2, true); // the working copy on the big disk
    bench.settings.m_strWorkingDirectory = disk.Folder().c_str(); // the undo file on the small one
    // 64 KB cannot hold the old contents of five 32 KB blocks. The writes below have no handler,
    // so a full undo file must not surface as an exception from them.
    sequence->BeginUndo();
    ASSERT_TRUE(sequence->m_pUndoFile);
    std::string edited;
    for (unsigned k = 0; k < 5; ++k) {
        std::string bytes(kBlock, char('k' + k));
        WriteBytes(*sequence, k, bytes);
        edited += bytes;
    }
    sequence->EndUndo();
    // An undo file with only some of the old blocks would restore a mixture, so it is dropped
    // whole and Undo reports that there is nothing to do.
    EXPECT_FALSE(sequence->m_pUndoFile) << "an undo file that lacks blocks was kept";
    EXPECT_TRUE(sequence->m_pWorkCopy);
    EXPECT_EQ(ReadSound(*sequence), edited);
    CQuietProgress progress;
    EXPECT_EQ(sequence->Undo(progress), UndoResult::NothingToUndo);
}
