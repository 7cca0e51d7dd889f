// CFile and CMemFile: what they read and write, and that every failure to write is reported.
#include <windows.h>

#include <classlib/core.h>

#include "ArchiveHelpers.h"

#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/TempDir.h>

#include <gtest/gtest.h>

// Runs CFile against real files in a temporary directory and CMemFile against memory, checking
// contents, positions, lengths and the cause that a failure carries. A FileCause call runs one
// lambda, and its result is compared with a CFileException code. Two cases put a CArchive on top
// of a file, so that a refused write surfaces when the archive closes. Each test sets up its own
// files or buffers and needs nothing from the others.
TEST(File, WritesWhatANativeToolReadsBack)
{
    testkit::TempDir dir;
    const std::string path = dir.File("data.bin");
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        file.Write("0123456789", 10);
        // Going back to 2 and writing two bytes leaves the position at 2 + 2 = 4, while the length
        // stays 10: bytes are replaced, not inserted.
        file.Seek(2, CFile::begin);
        file.Write("ab", 2);
        EXPECT_EQ(file.GetPosition(), 4u);
        EXPECT_EQ(file.GetLength(), 10u);
        file.Close();
        EXPECT_EQ(file.m_hFile, static_cast<UINT>(CFile::hFileNull));
    }
    // The exit code of cmp is 0 only when content and length both match. The exclusive handle has
    // to be closed by now, or another process could not open the file.
    const auto judged = testkit::RunJudge("printf 01ab456789 | cmp - " + testkit::Quote(testkit::HostPath(path)));
    EXPECT_EQ(judged.exitCode, 0) << judged.output;

    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    // Opening again lets the first handle go: an exclusive open would fail while it were held.
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeReadWrite | CFile::modeNoTruncate | CFile::modeCreate));
    char buffer[16] = {};
    // All ten bytes are still there because modeNoTruncate keeps what modeCreate alone would
    // empty. The zeroed buffer is longer than the text, so the comparison below finds a
    // terminator.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 10u);
    EXPECT_STREQ(buffer, "01ab456789");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.SetLength(4);
    EXPECT_EQ(file.Seek(0, CFile::end), 4);
    CFileStatus status;
    EXPECT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 4);
    EXPECT_GT(status.m_mtime.GetYear(), 2000);
    EXPECT_STREQ(file.GetFileName(), "data.bin");
    file.Close();

    EXPECT_TRUE(CFile::GetStatus(path.c_str(), status));
    const std::string moved = dir.File("moved.bin");
    CFile::Rename(path.c_str(), moved.c_str());
    EXPECT_FALSE(CFile::GetStatus(path.c_str(), status));
    CFile::Remove(moved.c_str());
    EXPECT_EQ(FileCause([&] { CFile::Remove(moved.c_str()); }), CFileException::fileNotFound);
}

TEST(File, FailuresCarryTheirCause)
{
    testkit::TempDir dir;
    CFileException error;
    CFile file;
    EXPECT_FALSE(file.Open(dir.File("missing.bin").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    char text[200];
    EXPECT_TRUE(error.GetErrorMessage(text, sizeof text));
    EXPECT_NE(std::string(text).find("missing.bin"), std::string::npos) << text;
    EXPECT_EQ(
        FileCause([&] { CFile(dir.File("no\\such\\folder\\x").c_str(), CFile::modeRead); }), CFileException::badPath);

    // Writing through a handle opened for reading fails, and says so.
    const std::string path = dir.Write("readonly.bin", "abc");
    CFile reader(path.c_str(), CFile::modeRead);
    EXPECT_EQ(FileCause([&] { reader.Write("x", 1); }), CFileException::accessDenied);
}

TEST(File, AnArchiveThatCannotBeWrittenThrowsOnClose)
{
    testkit::TempDir dir;
    const std::string path = dir.Write("readonly.bin", "abc");
    CFile reader(path.c_str(), CFile::modeRead);
    CArchive ar(&reader, CArchive::store);
    // The insertion does not throw: the four bytes wait in the archive's buffer, and only Close
    // pushes them to the file that refuses them.
    ar << static_cast<DWORD>(1);
    EXPECT_EQ(FileCause([&] { ar.Close(); }), CFileException::accessDenied);
}

TEST(MemFile, AFixedBufferThatIsFullActsAsAFullDisk)
{
    BYTE buffer[8] = {};
    CMemFile fixed(buffer, sizeof buffer);
    // Emptying the file sets its length to 0 but keeps the eight bytes of room, so the next write
    // fits exactly and the ninth byte has nowhere to go.
    fixed.SetLength(0);
    fixed.Write("12345678", 8);
    EXPECT_EQ(FileCause([&] { fixed.Write("9", 1); }), CFileException::diskFull);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), "12345678");

    CMemFile small(buffer, 4);
    small.SetLength(0);
    CArchive ar(&small, CArchive::store);
    // 4 + 2 = 6 bytes for a buffer of four. The shortage shows at Close, not at either insertion.
    ar << static_cast<DWORD>(1) << static_cast<WORD>(2);
    EXPECT_EQ(FileCause([&] { ar.Close(); }), CFileException::diskFull);
}

TEST(MemFile, GrowsSeeksAndFillsGapsWithZeros)
{
    CMemFile file(16);
    file.Write("abc", 3);
    file.Seek(6, CFile::begin);
    // Writing one byte at 6 makes the length 7, and the skipped bytes 3 to 5 become zeros.
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 7u);
    EXPECT_EQ(file.GetBytes(), std::vector<BYTE>({'a', 'b', 'c', 0, 0, 0, 'z'}));
    file.Seek(0, CFile::begin);
    char got[8] = {};
    EXPECT_EQ(file.Read(got, 8), 7u);
    EXPECT_EQ(file.Seek(-2, CFile::end), 5);
    EXPECT_EQ(FileCause([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);
    // The refused seek leaves the position at 5, where the one before it went (7 - 2). The write
    // therefore ends at 5 + 100000 = 100005.
    std::string big(100000, 'x');
    file.Write(big.data(), static_cast<UINT>(big.size()));
    EXPECT_EQ(file.GetLength(), 100005u);
}
