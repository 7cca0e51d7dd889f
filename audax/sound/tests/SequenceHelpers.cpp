/*
 * Moves sound data between strings and a sequence one block at a time, and judges finished files
 * without the sequence code, through sox or the raw RIFF header. The small disk is a tmpfs mounted
 * over a folder of the test's directory and unmounted by its destructor. Objects with files open
 * on it must therefore go before it does, and the directory after it.
 */
#include "SequenceHelpers.h"

#include "sound/TempNames.h"

#include "testkit/HostPath.h"
#include "testkit/Judge.h"

#include <gtest/gtest.h>

#include <cstring>

CString SequenceBench::ReserveTempNameFor(const std::string& path, const char* extension)
{
    return ReserveTempName(settings.GetWorkingDirectory(), path.c_str(), extension);
}

std::string ReadSound(CAudioSequence& sequence)
{
    std::string sound;
    CDataBlock block(0, CBlockFormat(), sequence.m_nBlockSize, nullptr);
    const unsigned last = sequence.GetLastBlockIndex();
    // An empty sound has 0xFFFFFFFF as its last index; without the first condition, k <= last
    // would hold forever.
    for (unsigned k = 0; last != 0xFFFFFFFFu && k <= last; ++k) {
        block.index = k;
        sequence.ReadBlock(&block);
        sound.append(reinterpret_cast<const char*>(block.buffer), block.length);
    }
    return sound;
}

void WriteBytes(CAudioSequence& sequence, unsigned index, const std::string& bytes)
{
    CDataBlock block(index, sequence.GetBlockFormat(), sequence.m_nBlockSize, nullptr);
    // The string must not be longer than the sequence's block size, as the copy is not bounded. A
    // shorter one makes a shorter block through the length set below.
    std::memcpy(block.buffer, bytes.data(), bytes.size());
    block.length = unsigned(bytes.size());
    sequence.WriteBlock(&block);
}

std::string DecodedBySox(const std::string& path)
{
    // sox reads the header itself and writes the bare samples: what any player would hear.
    testkit::JudgeResult result
        = testkit::RunJudge("sox -V1 " + testkit::Quote(testkit::HostPath(path)) + " -t raw - | od -An -v -tx1");
    if (result.exitCode != 0)
        return "sox failed: " + result.output;
    std::string bytes;
    // Collects pairs of hex digits and steps over the blanks and line ends between them: " 0a ff"
    // gives the two bytes 0x0A and 0xFF. Writing the bound as i + 1 keeps an empty output from
    // wrapping around.
    for (size_t i = 0; i + 1 < result.output.size();) {
        if (isxdigit(uint8_t(result.output[i])) && isxdigit(uint8_t(result.output[i + 1]))) {
            bytes += char(std::stoi(result.output.substr(i, 2), nullptr, 16));
            i += 2;
        } else {
            ++i;
        }
    }
    return bytes;
}

bool RiffSizeFits(const std::string& path)
{
    const std::string bytes = testkit::ReadFile(path);
    if (bytes.size() < 8)
        return false;
    // The size is stored little-endian: a 44-byte file states 36, as 24 00 00 00. The top byte is
    // widened to unsigned before the shift, so values from 0x80 up do not land in an int's sign
    // bit.
    const uint32_t stated
        = uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8 | uint8_t(bytes[6]) << 16 | uint32_t(uint8_t(bytes[7])) << 24;
    return stated == bytes.size() - 8;
}

SmallDisk::SmallDisk(const testkit::TempDir& dir, const char* name, unsigned kilobytes)
    : m_path(dir.File(name))
{
    CreateDirectoryA(m_path.c_str(), nullptr);
    testkit::JudgeResult mounted = testkit::RunJudge(
        "mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k tmpfs " + testkit::Quote(testkit::HostPath(m_path)));
    m_mounted = mounted.exitCode == 0;
    // An ASSERT cannot return from a constructor, so the failure is only recorded here and the
    // tests ask Mounted() before going on.
    EXPECT_TRUE(m_mounted) << "a full disk needs a tmpfs mount: " << mounted.output;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        testkit::RunJudge("umount " + testkit::Quote(testkit::HostPath(m_path)));
}
