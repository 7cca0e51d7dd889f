// The audio sequence, case by case: block addressing, the cache, undo, Save and its files.
#include "SequenceHelpers.h"
#include "WaveFixtures.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace fixtures;
using testkit::FileExists;
using testkit::ReadFile;

namespace {

// Small enough that a handful of blocks makes a whole sound. The same 64 bytes hold 64 frames in
// the 8-bit mono cases.
constexpr unsigned kBlock = 64; // 16 frames of 16-bit stereo

// A data size with the last block index expected at 131072 bytes a block. 300000 bytes fill blocks
// 0 and 1 and part of 2; 262144 bytes are exactly two blocks, so the last is 1; an empty sound has
// no last block and answers 0xFFFFFFFF.
struct Blocks {
    uint32_t bytes;
    unsigned last;
};

// A progress that asks to stop once it has counted a given number of steps. Built with 2,
// ShouldContinue is true at the start and after one Step, and false from the second Step on.
class NoisyProgress : public CQuietProgress {
public:
    explicit NoisyProgress(int stopAfter)
        : m_left(stopAfter)
    {
    }
    void Step() override { --m_left; }
    bool ShouldContinue() const override { return m_left > 0; }

private:
    int m_left;
};

} // namespace

TEST(AudioSequence, AddressesBlocksAndReadsNothingPastTheEnd)
{
    SequenceBench bench;
    // The same file name is written again for each size, which is why the sequence is closed at
    // the end of each pass.
    for (Blocks c : {Blocks {300000, 2}, Blocks {262144, 1}, Blocks {0, 0xFFFFFFFFu}}) {
        // Chunks after "data" must never be read as sound.
        std::string path = bench.dir.Write(
            "a.wav", Riff({{"fmt ", Format(1, 2, 44100, 16)}, {"data", Noise(c.bytes, 1)}, {"LIST", Noise(300, 2)}}));
        auto sequence = bench.Open(path, 131072, 16, true);
        ASSERT_TRUE(sequence);
        EXPECT_EQ(sequence->GetLastBlockIndex(), c.last) << c.bytes;
        // One past the last block. For the empty sound 0xFFFFFFFF + 1 wraps to 0, so its very
        // first block is the one past the end.
        CDataBlock block(c.last + 1, CBlockFormat(), 131072, nullptr);
        // Filled with a value that is not silence, so a zero found afterwards proves that
        // ReadBlock cleared the buffer even though it read nothing.
        std::memset(block.buffer, 0x5A, block.capacity);
        EXPECT_EQ(sequence->ReadBlock(&block), 0);
        EXPECT_EQ(block.length, 0u);
        EXPECT_EQ(block.buffer[0], 0) << "the buffer past the length is silence";
        // A read past the end must not take up a place in the cache, or a later lookup would find
        // a block that the sound does not have.
        EXPECT_FALSE(sequence->FindCached(c.last + 1));
        if (c.bytes == 300000) {
            block.index = 2;
            EXPECT_EQ(sequence->ReadBlock(&block), 1);
            // 300000 - 2 * 131072 = 37856 bytes are left for the last block; the byte right behind
            // them must already be silence.
            EXPECT_EQ(block.length, 37856u);
            EXPECT_EQ(block.buffer[37856], 0);
        }
        // Noise gives the same bytes for the same size and seed, so the expected sound is simply
        // made again. The "LIST" chunk uses another seed and would show up as a difference.
        EXPECT_EQ(ReadSound(*sequence), Noise(c.bytes, 1));
        sequence->CloseAuxFile(kWorkCopy);
        sequence->Close();
    }
}

// With room for three blocks, reads of 0, 1 and 2 fill the cache; 3 and 4 must then push out 2 and
// 1 and leave block 0 alone. Evicting the oldest block first would have kept 2, 3 and 4 instead.
TEST(AudioSequence, EvictsTheFirstFillingNewestFirst)
{
    SequenceBench bench;
    std::string path = bench.dir.Write("a.wav", Pcm(2, 44100, 16, Noise(kBlock * 6, 3)));
    auto sequence = bench.Open(path, kBlock, 3, false);
    CDataBlock block(0, CBlockFormat(), kBlock, nullptr);
    for (unsigned k = 0; k < 5; ++k) {
        block.index = k;
        sequence->ReadBlock(&block);
    }
    EXPECT_TRUE(sequence->FindCached(4) && sequence->FindCached(3) && sequence->FindCached(0));
    EXPECT_FALSE(sequence->FindCached(1) || sequence->FindCached(2));
}

// Each case runs one operation that changes, fills up and lengthens the sound, then expects a
// single Undo to restore both the bytes and the old length.
TEST(AudioSequence, UndoBringsBackTheBytesAndTheLengthOfEveryCase)
{
    // The sizes are 192, 141 and 148 bytes: three full blocks, then two full blocks with 13 or 20
    // bytes in a third. Without a working copy the edits land in the user's file, so Undo must
    // also shorten that file again.
    struct Case {
        const char* name;
        uint16_t bits;
        uint32_t bytes;
        bool workCopy;
    } cases[] = {
        {"a paste at the end of a sound of whole blocks", 16, kBlock * 3, true},
        {"odd length, 8-bit mono", 8, kBlock * 2 + 13, true},
        {"straight into the user's file", 16, kBlock * 2 + 20, false},
    };
    for (const Case& c : cases) {
        SequenceBench bench;
        const uint16_t channels = c.bits == 8 ? 1 : 2;
        std::string original = Noise(c.bytes, 5);
        std::string path = bench.dir.Write("u.wav", Pcm(channels, 22050, c.bits, original));
        auto sequence = bench.Open(path, kBlock, 2, c.workCopy);
        ASSERT_TRUE(sequence) << c.name;
        // An operation: change block 0 (read twice, the second time already changed), append two
        // blocks past the end, commit the longer sound.
        sequence->BeginUndo();
        CDataBlock block(0, CBlockFormat(), kBlock, nullptr);
        sequence->ReadBlock(&block);
        std::memset(block.buffer, 0x11, block.length);
        sequence->WriteBlock(&block);
        // This read sees the 0x11 bytes. What Undo brings back must still be the block as it was
        // before the operation, not this later state.
        sequence->ReadBlock(&block);
        // The last block is 2 in all three cases. The first write below fills block 2 to its full
        // 64 bytes and the second adds block 3, so the sound grows to 256 bytes.
        const unsigned end = sequence->GetLastBlockIndex();
        WriteBytes(*sequence, end, Noise(kBlock, 8));
        WriteBytes(*sequence, end + 1, Noise(kBlock, 9));
        CWaveFile* target = sequence->GetTargetFile();
        target->SeekData(target->GetDataLength());
        // Committed before EndUndo, so the longer length belongs to the operation and has to be
        // taken back with it.
        ASSERT_TRUE(sequence->CommitFile(target));
        sequence->EndUndo();
        // Without a real change here, the comparison with the original after Undo would prove
        // nothing.
        ASSERT_NE(ReadSound(*sequence), original);

        CQuietProgress progress;
        EXPECT_EQ(sequence->Undo(progress), UndoResult::Done) << c.name;
        EXPECT_EQ(sequence->GetDataLength(), c.bytes) << c.name;
        EXPECT_EQ(ReadSound(*sequence), original) << c.name;
        // A finished Undo drops its file; only a stopped one keeps it for another try.
        EXPECT_FALSE(sequence->m_pUndoFile) << c.name;
    }
}

// An undo that holds no blocks still answers Done, but it must leave the sound as it stood at
// BeginUndo and not fall back to the bytes of the user's file.
TEST(AudioSequence, AnOperationThatSavedNothingUndoesNothingElse)
{
    SequenceBench bench;
    std::string path = bench.dir.Write("n.wav", Pcm(2, 22050, 16, Noise(kBlock * 3, 4)));
    auto sequence = bench.Open(path, kBlock, 2, true);
    WriteBytes(*sequence, 1, std::string(kBlock, '\x22')); // an earlier edit, not under undo
    // Taken after the earlier edit: this state, not the sound first opened, is what Undo has to
    // preserve.
    std::string edited = ReadSound(*sequence);
    sequence->BeginUndo();
    sequence->EndUndo(); // stopped before its first block
    CQuietProgress progress;
    EXPECT_EQ(sequence->Undo(progress), UndoResult::Done);
    EXPECT_EQ(ReadSound(*sequence), edited);
}

// First an Undo is stopped halfway and run again to the end, then an Undo finds its file deleted.
// The sound must end up wholly restored in the first case and wholly untouched in the second.
TEST(AudioSequence, UndoKeepsItsFileWhenStoppedAndChangesNothingWhenTheFileIsGone)
{
    SequenceBench bench;
    std::string original = Noise(kBlock * 4, 6);
    std::string path = bench.dir.Write("s.wav", Pcm(2, 22050, 16, original));
    auto sequence = bench.Open(path, kBlock, 2, true);
    // Fills the four blocks with 'a', 'b', 'c' and 'd' under undo, so a block left unrestored or
    // put in the wrong place shows in the comparison.
    auto change = [&] {
        sequence->BeginUndo();
        for (unsigned k = 0; k < 4; ++k)
            WriteBytes(*sequence, k, std::string(kBlock, char('a' + k)));
        sequence->EndUndo();
    };
    change();
    // Two steps are too few to bring back four blocks, so this Undo ends as Stopped with part of
    // its work undone.
    NoisyProgress stopAfterTwo(2);
    EXPECT_EQ(sequence->Undo(stopAfterTwo), UndoResult::Stopped);
    ASSERT_TRUE(sequence->m_pUndoFile);
    CQuietProgress progress;
    // The second run starts from a half-restored sound and must reach the original all the same,
    // which it can only do because the undo file survived the stop.
    EXPECT_EQ(sequence->Undo(progress), UndoResult::Done);
    EXPECT_EQ(ReadSound(*sequence), original);

    change();
    std::string changed = ReadSound(*sequence);
    // Asserted because the rest depends on it: Windows refuses to delete a file that is held open
    // without delete sharing, and Undo would then still find its data.
    ASSERT_TRUE(DeleteFileA(sequence->m_pUndoFile->GetPath()));
    EXPECT_EQ(sequence->Undo(progress), UndoResult::UndoFileLost);
    EXPECT_EQ(ReadSound(*sequence), changed);
    // With its data gone the undo is given up as well, so the sequence no longer points to a file
    // that does not exist.
    EXPECT_FALSE(sequence->m_pUndoFile);
}

// Block 2 goes into a working copy that holds nothing yet, so the write starts beyond the copy's
// end. The copy must survive this, and reads must combine it with the user's file: blocks 0 and 1
// from the file, block 2 from the copy.
TEST(AudioSequence, WritesPastAFreshWorkingCopysEndWithoutDroppingIt)
{
    SequenceBench bench;
    std::string path = bench.dir.Write("g.wav", Pcm(2, 22050, 16, Noise(kBlock * 3, 2)));
    auto sequence = bench.Open(path, kBlock, 1, true);
    WriteBytes(*sequence, 2, std::string(kBlock, '\x44')); // never read, beyond the copy's end
    EXPECT_TRUE(sequence->m_pWorkCopy);
    // Relies on a shorter Noise with the same seed being the beginning of a longer one.
    std::string expected = Noise(kBlock * 2, 2) + std::string(kBlock, '\x44');
    EXPECT_EQ(ReadSound(*sequence), expected);
    // The samples start at byte 44 in a plain file: 12 bytes of RIFF header, 24 of "fmt " and 8 of
    // "data" header.
    EXPECT_EQ(ReadFile(path).substr(44), Noise(kBlock * 3, 2)) << "the user's file changed before Save";
    CQuietProgress progress;
    ASSERT_TRUE(sequence->Save(progress));
    // sox decodes the saved file, so the result does not rest on the code under test reading back
    // its own output.
    EXPECT_EQ(DecodedBySox(path), expected);
}

TEST(AudioSequence, SaveKeepsUnreadBlocksThePadByteAndAFormatBehindTheData)
{
    SequenceBench bench;
    // 199 bytes make blocks 0 to 3, the last with 7 bytes. Only block 0 is edited, so Save has to
    // leave or fetch the other three from the user's file. The odd length calls for a pad byte
    // before the chunk that follows.
    std::string samples = Noise(kBlock * 3 + 7, 12); // 8-bit mono, odd
    std::string path
        = bench.dir.Write("f.wav", Riff({{"data", samples}, {"fmt ", Format(1, 1, 8000, 8)}, {"LIST", Noise(20, 1)}}));
    auto sequence = bench.Open(path, kBlock, 2, true);
    WriteBytes(*sequence, 0, std::string(kBlock, '\x01'));
    CQuietProgress progress;
    ASSERT_TRUE(sequence->Save(progress));
    EXPECT_TRUE(sequence->EqualsSavedFile());
    // The "LIST" chunk is not part of the expected file: after Save it ends with the "fmt " chunk
    // that was behind the data.
    std::string expected = std::string(kBlock, '\x01') + samples.substr(kBlock);
    // sox reads no "fmt " behind the data: the bytes themselves judge this layout.
    EXPECT_EQ(ReadFile(path), Riff({{"data", expected}, {"fmt ", Format(1, 1, 8000, 8)}}));
    EXPECT_EQ(ReadSound(*sequence), expected);
}

// A 24-bit stereo frame takes 6 bytes, and 64 is no multiple of 6, so the block size asked for has
// to be adjusted or frames would be split between two blocks. Such a sound can be read in full,
// but both Save and a block write are refused.
TEST(AudioSequence, OpensOtherFormatsReadOnlyWithWholeFramesInABlock)
{
    SequenceBench bench;
    std::string path = bench.dir.Write("w.wav", Pcm(2, 48000, 24, Noise(600, 1)));
    auto sequence = bench.Open(path, kBlock, 2, false);
    ASSERT_TRUE(sequence);
    EXPECT_FALSE(sequence->IsEditable());
    EXPECT_EQ(sequence->m_nBlockSize % 6, 0u);
    CQuietProgress progress;
    EXPECT_FALSE(sequence->Save(progress));
    bool refused = false;
    try {
        WriteBytes(*sequence, 0, "abcdef");
    } catch (CFileException* error) {
        refused = true;
        // MFC throws exceptions by pointer, and whoever catches one without passing it on has to
        // delete it.
        error->Delete();
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(ReadSound(*sequence), Noise(600, 1));
}

// Two sounds with the same file name in different folders are open at once, next to a stranger's
// "Take.WRK". Each working copy and undo file needs a name of its own, an entry in the temporary
// list while it lives, and removal together with its document.
TEST(AudioSequence, TemporaryFilesGetTheirOwnNamesAndGoWithTheDocument)
{
    SequenceBench bench;
    std::string unrelated = bench.dir.Write("Take.WRK", "somebody else's file");
    std::string first = bench.dir.Write("one\\Take.wav", Pcm(1, 8000, 8, "abcd"));
    std::string second = bench.dir.Write("two\\Take.wav", Pcm(1, 8000, 8, "efgh"));
    auto a = bench.Open(first, kBlock, 2, true);
    auto b = bench.Open(second, kBlock, 2, true);
    ASSERT_TRUE(a->m_pWorkCopy && b->m_pWorkCopy);
    EXPECT_NE(a->m_pWorkCopy->GetPath(), b->m_pWorkCopy->GetPath());
    EXPECT_EQ(ReadFile(unrelated), "somebody else's file");
    a->BeginUndo();
    b->BeginUndo();
    ASSERT_TRUE(a->m_pUndoFile && b->m_pUndoFile);
    EXPECT_NE(a->m_pUndoFile->GetPath(), b->m_pUndoFile->GetPath());
    const CTempFileList& list = bench.settings.GetTempFiles();
    // The paths are copied into strings because the objects that hold them are gone by the time
    // the checks below run.
    std::string files[] = {std::string(a->m_pWorkCopy->GetPath()), std::string(a->m_pUndoFile->GetPath())};
    for (const std::string& file : files)
        EXPECT_TRUE(list.Contains(file.c_str())) << file;
    // The undo is ended and the working copy closed before the document itself; only after the
    // reset are the files and their list entries expected to be gone.
    a->EndUndo();
    a->CloseAuxFile(kWorkCopy);
    a->Close();
    a.reset();
    for (const std::string& file : files) {
        EXPECT_FALSE(list.Contains(file.c_str())) << file;
        EXPECT_FALSE(FileExists(file)) << file;
    }
    EXPECT_TRUE(FileExists(first));
}

// Save As writes the edited sound to another path and then works on that file. The old file must
// keep every byte, including its "LIST" chunk, both now and after a later Save.
TEST(AudioSequence, SaveAsWritesTheSoundAsItIsAndMovesOntoTheNewFile)
{
    SequenceBench bench;
    std::string samples = Noise(kBlock * 3 + 20, 31);
    // Chunks after "data" must not come along as samples.
    std::string old = Riff({{"fmt ", Format(1, 2, 22050, 16)}, {"data", samples}, {"LIST", Noise(500, 3)}});
    std::string oldPath = bench.dir.Write("old.wav", old);
    auto sequence = bench.Open(oldPath, kBlock, 2, true);
    WriteBytes(*sequence, 1, std::string(kBlock, '\x5C'));
    std::string edited = ReadSound(*sequence);
    std::string newPath = bench.dir.Write("new.wav", "somebody's old take"); // confirmed overwrite
    CQuietProgress progress;
    ASSERT_TRUE(sequence->SaveAs(newPath.c_str(), progress));
    EXPECT_EQ(std::string(sequence->GetPath()), newPath);
    EXPECT_EQ(ReadFile(oldPath), old);
    EXPECT_EQ(DecodedBySox(newPath), edited);
    // The sound has 3 * 64 + 20 = 212 bytes, so the new file has 256: a plain 44-byte header, the
    // samples and nothing behind them.
    EXPECT_EQ(ReadFile(newPath).size(), 44 + edited.size());
    EXPECT_TRUE(RiffSizeFits(newPath));
    EXPECT_TRUE(sequence->EqualsSavedFile());
    // A further edit and Save show which file the sequence now belongs to: the new one changes,
    // the old one does not.
    WriteBytes(*sequence, 0, std::string(kBlock, '\x3A'));
    ASSERT_TRUE(sequence->Save(progress));
    EXPECT_EQ(DecodedBySox(newPath).substr(0, kBlock), std::string(kBlock, '\x3A'));
    EXPECT_EQ(ReadFile(oldPath), old);
    // The new file is built under a ".part" name first, and neither the plain nor the numbered
    // name may be left behind.
    for (const std::string& name : {std::string("new.part"), std::string("new (2).part")})
        EXPECT_FALSE(FileExists(bench.dir.File(name)));
}

// One Save As fails on a missing folder, another on a target that cannot be replaced. After both,
// the sequence must still have its old path, its unsaved edit and a working Save.
TEST(AudioSequence, SaveAsThatFailsRemovesItsCopyAndStaysOnTheOldFile)
{
    SequenceBench bench;
    std::string samples = Noise(kBlock * 2, 32);
    std::string oldPath = bench.dir.Write("keep.wav", Pcm(2, 22050, 16, samples));
    auto sequence = bench.Open(oldPath, kBlock, 2, true);
    WriteBytes(*sequence, 0, std::string(kBlock, '\x66'));
    std::string edited = ReadSound(*sequence);
    CQuietProgress progress;
    EXPECT_FALSE(sequence->SaveAs(bench.dir.File("no such folder\\new.wav").c_str(), progress));
    // A document open elsewhere denies writing: the copy cannot take its place.
    std::string lockedPath = bench.dir.Write("locked.wav", "held");
    // Sharing only reading makes Windows refuse others who want to write or delete the file while
    // this handle is open.
    HANDLE held = CreateFileA(lockedPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(sequence->SaveAs(lockedPath.c_str(), progress));
    CloseHandle(held);
    EXPECT_EQ(ReadFile(lockedPath), "held");
    EXPECT_FALSE(FileExists(bench.dir.File("locked.part")));
    EXPECT_EQ(std::string(sequence->GetPath()), oldPath);
    EXPECT_EQ(ReadSound(*sequence), edited);
    // The edit is in no saved file yet, so a failed Save As must not let the sound count as saved.
    EXPECT_FALSE(sequence->EqualsSavedFile());
    ASSERT_TRUE(sequence->Save(progress));
    EXPECT_EQ(DecodedBySox(oldPath), edited);
}

// The target names the sequence's own file in another way. Treating it as a different file would
// mean replacing a file with a copy of itself, and keeping it on the temporary list would delete
// it on closing.
TEST(AudioSequence, SaveAsOntoAnotherSpellingOfItsOwnFileSavesInPlaceAndKeepsIt)
{
    SequenceBench bench;
    // An untitled sound lives in the working directory as a temporary file.
    std::string path = bench.dir.File("Untitled Wave 1.wav");
    auto sequence = std::make_unique<CAudioSequence>(path.c_str(), kBlock, 2, bench.settings);
    // Marks the file as temporary, a state that the later Save As has to end.
    sequence->AddTempFile(path.c_str());
    ASSERT_TRUE(sequence->New());
    WriteBytes(*sequence, 0, Noise(kBlock, 4));
    CWaveFile* target = sequence->GetTargetFile();
    target->SeekData(target->GetDataLength());
    ASSERT_TRUE(sequence->CommitFile(target));
    CQuietProgress progress;
    // An extra "\.\" and capitals change the text but not the file, as Windows paths ignore both.
    // Comparing the strings as they are would miss the match.
    std::string otherSpelling = bench.dir.Path() + "\\.\\UNTITLED WAVE 1.WAV";
    ASSERT_TRUE(sequence->SaveAs(otherSpelling.c_str(), progress));
    EXPECT_EQ(std::string(sequence->GetPath()), path);
    sequence->Close();
    ASSERT_TRUE(FileExists(path)) << "closing deleted the file the user saved to";
    EXPECT_EQ(DecodedBySox(path), Noise(kBlock, 4));
}

TEST(AudioSequence, AConvertedSoundSavesAsWithItsNewFormat)
{
    for (bool saveAs : {false, true}) {
        SequenceBench bench;
        std::string stereo = Noise(kBlock * 3, 40); // 16-bit stereo
        std::string path = bench.dir.Write("c.wav", Pcm(2, 22050, 16, stereo));
        auto sequence = bench.Open(path, kBlock, 2, true);
        // Stereo to mono the way the conversion runs: the left channel of each frame, block by
        // block into the working copy, then the new format in memory and in the copy's header.
        sequence->m_pWorkCopy->m_bWholeCopy = 1;
        sequence->m_pWorkCopy->m_bNoGaps = 0;
        std::string mono;
        for (size_t frame = 0; frame < stereo.size() / 4; ++frame)
            mono += stereo.substr(frame * 4, 2);
        // The three fields go together: a 16-bit mono frame has 2 bytes instead of 4, so a second
        // takes 22050 * 2 = 44100 bytes.
        sequence->SetChannels(1);
        sequence->SetBlockAlign(2);
        sequence->SetAvgBytesPerSec(22050 * 2);
        // 48 stereo frames give 96 bytes of mono: block 0 takes 64 and block 1 the other 32, where
        // substr stops at the end by itself.
        for (unsigned k = 0; k * kBlock < mono.size(); ++k)
            WriteBytes(*sequence, k, mono.substr(k * kBlock, kBlock));
        // The sound shrinks from 192 to 96 bytes. Committing an ordinary edit never shortens it,
        // so the new length is set explicitly.
        sequence->SetLength(0, unsigned(mono.size()));
        CWaveFile* target = sequence->GetTargetFile();
        target->WriteFormat(sequence->m_pFormat);
        ASSERT_TRUE(sequence->CommitFile(target));
        // Blocks carry a format of their own, so those already in the cache have to follow the
        // change.
        sequence->UpdateCachedFormats();
        ASSERT_EQ(ReadSound(*sequence), mono);

        CQuietProgress progress;
        std::string saved = saveAs ? bench.dir.File("mono.wav") : path;
        ASSERT_TRUE(saveAs ? sequence->SaveAs(saved.c_str(), progress) : sequence->Save(progress)) << saveAs;
        EXPECT_EQ(DecodedBySox(saved), mono) << saveAs;
        EXPECT_TRUE(RiffSizeFits(saved)) << saveAs;
        // soxi -c prints the number of channels from the saved header, which shows that the file
        // itself has the new format, not just the sequence in memory.
        testkit::JudgeResult channels = testkit::RunJudge("soxi -c " + testkit::Quote(testkit::HostPath(saved)));
        EXPECT_EQ(channels.output, "1\n") << saveAs;
        EXPECT_EQ(ReadSound(*sequence), mono) << saveAs;
    }
}

// After the edit the copy holds 64 bytes of a 384-byte sound. The commit must keep the length of
// the sound, not take that of the copy, and blocks 1 to 5 must still come from the user's file.
TEST(AudioSequence, CommittingAnEditNeverShortensTheSound)
{
    SequenceBench bench;
    std::string samples = Noise(kBlock * 6, 50);
    std::string path = bench.dir.Write("long.wav", Pcm(2, 22050, 16, samples));
    auto sequence = bench.Open(path, kBlock, 2, true);
    // A short paste near the start: the working copy holds one block of a six-block sound.
    WriteBytes(*sequence, 0, std::string(kBlock, '\x10'));
    ASSERT_TRUE(sequence->CommitTarget());
    EXPECT_EQ(sequence->GetDataLength(), samples.size());
    std::string expected = std::string(kBlock, '\x10') + samples.substr(kBlock);
    EXPECT_EQ(ReadSound(*sequence), expected);
    CQuietProgress progress;
    ASSERT_TRUE(sequence->Save(progress));
    EXPECT_EQ(DecodedBySox(path), expected);
}

// A read-only attribute and another program's handle both prevent writing. Opening must still
// succeed, with m_bReadOnly set, and Save must refuse.
TEST(AudioSequence, OpensReadOnlyWhatItMayNotWrite)
{
    SequenceBench bench;
    std::string flagged = bench.dir.Write("flagged.wav", Pcm(1, 8000, 8, "abcd"));
    SetFileAttributesA(flagged.c_str(), FILE_ATTRIBUTE_READONLY);
    std::string held = bench.dir.Write("held.wav", Pcm(1, 8000, 8, "efgh"));
    // Another program reading it and denying writers.
    HANDLE other = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    for (const std::string& path : {flagged, held}) {
        auto sequence = bench.Open(path, kBlock, 2, false);
        ASSERT_TRUE(sequence) << path;
        EXPECT_TRUE(sequence->m_bReadOnly) << path;
        CQuietProgress progress;
        EXPECT_FALSE(sequence->Save(progress)) << path;
    }
    CloseHandle(other);
    // Windows does not delete a file with the read-only attribute, so it is cleared to let the
    // test folder be removed.
    SetFileAttributesA(flagged.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFile(held), Pcm(1, 8000, 8, "efgh"));
}
